/*
 * Runs a GNU Mailutils pop3d as a throwaway test server inside a temporary folder. Start writes
 * the maildir and a virtual-domain password file, hands the mail to "nobody", then calls Launch.
 * Launch writes pop3d.conf for the chosen ports and TLS files, starts the process and waits for
 * its greeting. Restart in the base class repeats only Launch, so the maildir and the password
 * file stay as Start left them. Stop first ends the per-connection child processes and then stops
 * the server itself.
 */
#include "MailutilsFixture.h"

#include "MaildirFiles.h"
#include "ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

// "Geheim123" as crypt(3) stores it: openssl passwd -6 -salt mailvanetest Geheim123
const char* const PasswordHash =
    "$6$mailvanetest$.DF9ziNQ2.soPwQ/ern1W0rx0hGwXFG1wHmQJN5ZtfkbzCEPDEfzhQmqSW2Ttzil6SloxwPVxTS7k4eRT6Aoc.";

// The account's owner: "nobody", not root.
std::pair<uid_t, gid_t> MailOwner()
{
    // getpwnam returns null when no "nobody" entry exists; then 65534 is used for both the uid and
    // the gid.
    const passwd* nobody = getpwnam("nobody");
    return {nobody ? nobody->pw_uid : 65534, nobody ? nobody->pw_gid : 65534};
}

} // namespace

// QTemporaryDir fills in the XXXXXX part of the name, for example
// "/tmp/mailvane-mailutils-a1B2c3".
MailutilsFixture::MailutilsFixture()
    : Pop3ServerFixture(QStringLiteral("pop3d.log"), "pop3d")
    , temporary_(QDir::tempPath() + QStringLiteral("/mailvane-mailutils-XXXXXX"))
{
    // root_ is empty when the folder could not be made; Start checks isValid before it uses root_.
    root_ = temporary_.path();
}

MailutilsFixture::~MailutilsFixture()
{
    // A virtual call inside a destructor resolves to this class's own Stop, so connections are
    // ended before the base class stops the process.
    Stop();
}

QString MailutilsFixture::Pop3dBinary()
{
    const QString binary = QStringLiteral("/usr/sbin/pop3d");
    // An empty result means the server is not installed; Start reports this.
    return QFileInfo(binary).isExecutable() ? binary : QString();
}

QString MailutilsFixture::WhyUnavailable() const
{
    // The check uses the effective uid, so a process running setuid root also passes.
    if (geteuid() != 0)
        return QStringLiteral("pop3d switches to the group \"mail\" at its start, which only root may do; "
                              "the tests against Mailutils run as root (as the test command does in CI)");
    return {};
}

bool MailutilsFixture::Start(const QList<GeneratedMessage>& messages)
{
    // The checks run in this order so that a missing binary is reported before any file is
    // written.
    if (Pop3dBinary().isEmpty()) {
        error_ = QStringLiteral("pop3d is not installed (Debian package mailutils-pop3d)");
        return false;
    }
    if (!temporary_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // The account and its mail belong to "nobody", not root, should pop3d
    // take on the account's owner (the Debian build, 3.15, reads them as root).
    OpenToServerUsers(root_);
    // passwd-dir in the configuration points at this folder. It must exist before the password
    // file is written into it.
    QDir().mkpath(root_ + QStringLiteral("/domains"));
    // WriteMaildir sets error_ itself when it fails.
    if (!WriteMaildir(MaildirPath(), messages, error_))
        return false;
    const auto [uid, gid] = MailOwner();
    // The chown runs after WriteMaildir, so the message files it just wrote are covered as well.
    // Only home/ changes owner; the configuration and the domain file keep theirs.
    ChangeOwnerRecursively(root_ + QStringLiteral("/home"), uid, gid);
    // The virtual domain "mailvane.test": a passwd(5) file with the crypted password.
    const QByteArray account = "mailvane:" + QByteArray(PasswordHash) + ':' + QByteArray::number(uid) + ':'
        + QByteArray::number(gid) + ":Mailvane:" + QFile::encodeName(root_) + "/home:/bin/false\n";
    // The file is named after the domain part of User(). Its single line follows the passwd(5)
    // field order name:hash:uid:gid:gecos:home:shell, with the home folder that MaildirPath builds
    // on.
    if (!WriteFile(root_ + QStringLiteral("/domains/mailvane.test"), account)) {
        error_ = QStringLiteral("cannot write the password file");
        return false;
    }
    // Launch fills in error_ when it fails.
    return Launch();
}

bool MailutilsFixture::WriteConfiguration()
{
    const bool tls = UsesTls();
    // Ports are picked only while they are still 0, so a Restart listens on the same ports again.
    ChooseServerPorts(port_, tlsPort_, tls);
    const QString tlsBlock = QStringLiteral("  tls {\n    ssl-certificate-file \"%1\";\n    ssl-key-file \"%2\";\n  };\n")
                                 .arg(certificateFile_, keyFile_);
    // Without TLS this produces a single server block with "tls-mode false" and no tls block. With
    // TLS, the same port offers STLS.
    QString servers = QStringLiteral("server 127.0.0.1:%1 {\n  transcript yes;\n  tls-mode %2;\n%3};\n")
                          .arg(port_)
                          .arg(tls ? QStringLiteral("stls") : QStringLiteral("false"), tls ? tlsBlock : QString());
    // The second block serves TLS from the first byte on tlsPort_. It reuses the same certificate
    // and key.
    if (tls)
        servers += QStringLiteral("server 127.0.0.1:%1 {\n  transcript yes;\n  tls-mode connection;\n%2};\n")
                       .arg(tlsPort_)
                       .arg(tlsBlock);
    // arg replaces every %1 with root_, both in pidfile and in passwd-dir. %2 becomes the server
    // blocks.
    const QString config = QStringLiteral(R"(# Throwaway test server
mode daemon;
foreground yes;
pidfile "%1/pop3d.pid";
logging {
  syslog no;
};
auth {
  authorization virtdomain;
  authentication generic;
};
virtdomain {
  passwd-dir "%1/domains";
};
# No lock files in a system folder.
mandatory-locking {
  enable no;
};
# The certificates lie in a temporary folder of the test.
tls-file-checks {
  key-file none;
  cert-file none;
  ca-file none;
};
%2)")
                               .arg(root_, servers);
    if (!WriteFile(root_ + QStringLiteral("/pop3d.conf"), config.toUtf8())) {
        error_ = QStringLiteral("cannot write pop3d.conf");
        return false;
    }
    return true;
}

bool MailutilsFixture::Launch()
{
    // The configuration is rewritten on every launch, so a UseTls call made before Restart takes
    // effect.
    if (!WriteConfiguration())
        return false;
    process_.setProgram(Pop3dBinary());
    process_.setArguments({QStringLiteral("--config-file=") + root_ + QStringLiteral("/pop3d.conf")});
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The log is opened in append mode, so text from earlier runs is kept across restarts. With
    // merged channels, stderr also ends up in pop3d.log.
    process_.setStandardOutputFile(root_ + QStringLiteral("/pop3d.log"), QIODevice::Append);
    // The lambda reads the log only if pop3d exits early, so the exit output can be put into
    // error_.
    return StartAndAwaitGreeting(process_, port_, [this] { return LogText(); }, error_);
}

void MailutilsFixture::Stop()
{
    // The connection processes hold the maildir open; they end with the server.
    EndConnections();
    Pop3ServerFixture::Stop();
}
