#include "DovecotFixture.h"

#include "TestPorts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <grp.h>
#include <signal.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

struct Identity {
    QString internalUser, internalGroup, loginUser;
    uid_t mailUid;
    gid_t mailGid;
};

Identity ProcessIdentity()
{
    if (geteuid() == 0) {
        // Dovecot refuses to read mail as root; "nobody" owns the test maildir.
        const passwd* nobody = getpwnam("nobody");
        return {QStringLiteral("dovecot"), QStringLiteral("dovecot"), QStringLiteral("dovenull"),
                nobody ? nobody->pw_uid : 65534, nobody ? nobody->pw_gid : 65534};
    }
    const passwd* me = getpwuid(geteuid());
    const group* myGroup = getgrgid(getegid());
    const QString user = me ? QString::fromLocal8Bit(me->pw_name) : QString::number(geteuid());
    const QString group = myGroup ? QString::fromLocal8Bit(myGroup->gr_name) : QString::number(getegid());
    return {user, group, user, geteuid(), getegid()};
}

void ChangeOwnerRecursively(const QString& path, uid_t uid, gid_t gid)
{
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
        return;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (::chown(QFile::encodeName(entry).constData(), uid, gid) != 0)
            return;
    }
}

} // namespace

DovecotFixture::DovecotFixture() = default;

DovecotFixture::~DovecotFixture()
{
    Stop();
}

QString DovecotFixture::DovecotBinary()
{
    for (const QString& candidate : {QStringLiteral("/usr/sbin/dovecot"), QStringLiteral("/usr/bin/dovecot")}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
}

QString DovecotFixture::MaildirPath() const
{
    return root_ + QStringLiteral("/Maildir");
}

bool DovecotFixture::Start(const QList<GeneratedMessage>& messages, const QString& directory)
{
    if (DovecotBinary().isEmpty()) {
        error_ = QStringLiteral("dovecot is not installed (Debian package dovecot-pop3d)");
        return false;
    }
    if (directory.isEmpty()) {
        temporary_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mailvane-dovecot-XXXXXX"));
        root_ = temporary_->path();
    } else {
        root_ = QDir(directory).absolutePath();
        QDir().mkpath(root_);
    }
    // Dovecot's helper processes run as other users when started as root.
    QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                     | QFileDevice::ExeOther);
    if (!WriteMaildir(messages))
        return false;
    return Launch();
}

void DovecotFixture::UseTls(const QString& certificateFile, const QString& keyFile)
{
    certificateFile_ = certificateFile;
    keyFile_ = keyFile;
}

bool DovecotFixture::Restart()
{
    Stop();
    return Launch();
}

bool DovecotFixture::Launch()
{
    if (!WriteConfiguration())
        return false;
    process_.setProgram(DovecotBinary());
    process_.setArguments({QStringLiteral("-F"), QStringLiteral("-c"), root_ + QStringLiteral("/dovecot.conf")});
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start();
    if (!process_.waitForStarted(5000)) {
        error_ = QStringLiteral("dovecot did not start: ") + process_.errorString();
        return false;
    }
    return WaitUntilListening();
}

bool DovecotFixture::WriteMaildir(const QList<GeneratedMessage>& messages)
{
    const QString maildir = MaildirPath();
    for (const char* sub : {"cur", "new", "tmp"})
        QDir().mkpath(maildir + QLatin1Char('/') + QLatin1String(sub));
    QDir().mkpath(root_ + QStringLiteral("/home"));
    for (const GeneratedMessage& message : messages) {
        // Names sort in message order, so Dovecot numbers the messages 1, 2, 3 ...
        const QString name = QStringLiteral("%1.M%2P1.mailvane").arg(1700000000 + message.sequence).arg(message.sequence);
        if (!WriteFile(maildir + QStringLiteral("/new/") + name, message.raw)) {
            error_ = QStringLiteral("cannot write ") + name;
            return false;
        }
    }
    const Identity identity = ProcessIdentity();
    if (geteuid() == 0) {
        ChangeOwnerRecursively(maildir, identity.mailUid, identity.mailGid);
        ChangeOwnerRecursively(root_ + QStringLiteral("/home"), identity.mailUid, identity.mailGid);
    }
    return true;
}

bool DovecotFixture::WriteConfiguration()
{
    if (port_ == 0)
        port_ = FreeProgramPort();
    const bool tls = !certificateFile_.isEmpty();
    if (tls && tlsPort_ == 0) {
        do
            tlsPort_ = FreeProgramPort();
        while (tlsPort_ == port_);
    }
    const QString sslSettings = tls ? QStringLiteral("ssl = yes\nssl_cert = <%1\nssl_key = <%2\n")
                                          .arg(certificateFile_, keyFile_)
                                    : QStringLiteral("ssl = no\n");
    const Identity identity = ProcessIdentity();
    const QString passwd = root_ + QStringLiteral("/passwd");
    if (!WriteFile(passwd, (User() + QStringLiteral(":{PLAIN}") + Password() + QLatin1Char('\n')).toUtf8()))
        return false;
    // Tokens: Dovecot's oauth2 passdb validates JWTs itself, with the key
    // under <dict>/<azp or "default">/<alg>/<kid>.
    QString oauth2Settings;
    QString mechanisms = QStringLiteral("plain");
    if (!oauth2Key_.isEmpty()) {
        const QString keys = root_ + QStringLiteral("/keys");
        QDir().mkpath(keys + QStringLiteral("/default/HS256"));
        if (!WriteFile(keys + QStringLiteral("/default/HS256/default"), oauth2Key_.toBase64())
            || !WriteFile(root_ + QStringLiteral("/oauth2.conf.ext"),
                          QStringLiteral("introspection_mode = local\nlocal_validation_key_dict = fs:posix:prefix=%1/\n"
                                         "username_attribute = sub\n")
                              .arg(keys)
                              .toUtf8())) {
            error_ = QStringLiteral("cannot write the oauth2 settings");
            return false;
        }
        mechanisms = QStringLiteral("plain xoauth2 oauthbearer");
        oauth2Settings = QStringLiteral("passdb {\n  driver = oauth2\n  mechanisms = xoauth2 oauthbearer\n"
                                        "  args = %1/oauth2.conf.ext\n}\n")
                             .arg(root_);
    }
    const QString config = QStringLiteral(R"(# Throwaway test server
base_dir = %1/run
state_dir = %1/state
log_path = %1/dovecot.log
protocols = pop3
listen = 127.0.0.1
%8disable_plaintext_auth = no
auth_mechanisms = %10
default_internal_user = %2
default_internal_group = %3
default_login_user = %4
first_valid_uid = %5
first_valid_gid = %6
mail_location = maildir:%1/Maildir
%11passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u %1/passwd
}
userdb {
  driver = static
  args = uid=%5 gid=%6 home=%1/home
}
service pop3-login {
  chroot =
  inet_listener pop3 {
    address = 127.0.0.1
    port = %7
  }
  inet_listener pop3s {
    address = 127.0.0.1
    port = %9
  }
}
service anvil {
  chroot =
}
)")
                               .arg(root_, identity.internalUser, identity.internalGroup, identity.loginUser)
                               .arg(identity.mailUid)
                               .arg(identity.mailGid)
                               .arg(port_)
                               .arg(sslSettings)
                               .arg(tlsPort_)
                               .arg(mechanisms, oauth2Settings);
    if (!WriteFile(root_ + QStringLiteral("/dovecot.conf"), config.toUtf8())) {
        error_ = QStringLiteral("cannot write dovecot.conf");
        return false;
    }
    return true;
}

bool DovecotFixture::WaitUntilListening()
{
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (process_.state() != QProcess::Running) {
            QFile log(root_ + QStringLiteral("/dovecot.log"));
            log.open(QIODevice::ReadOnly);
            error_ = QStringLiteral("dovecot stopped: ") + QString::fromLocal8Bit(process_.readAll())
                + QString::fromLocal8Bit(log.readAll());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(500) && probe.waitForReadyRead(2000) && probe.readAll().startsWith("+OK"))
            return true;
        QThread::msleep(100);
    }
    error_ = QStringLiteral("dovecot did not answer on port %1").arg(port_);
    return false;
}

void DovecotFixture::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QList<int> DovecotFixture::RemainingSequences() const
{
    QList<int> sequences;
    for (const char* sub : {"cur", "new"}) {
        QDirIterator it(MaildirPath() + QLatin1Char('/') + QLatin1String(sub), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            while (!file.atEnd()) {
                const QByteArray line = file.readLine();
                if (line.startsWith("X-Mailvane-Seq: ")) {
                    sequences.append(line.mid(16).trimmed().toInt());
                    break;
                }
                if (line == "\n")
                    break;
            }
        }
    }
    std::sort(sequences.begin(), sequences.end());
    return sequences;
}

int DovecotFixture::EndConnections()
{
    // The POP3 processes are children of this server's master process; the
    // process table says which ones.
    const qint64 master = process_.processId();
    int ended = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QByteArray command = text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (command == "pop3" && rest.size() > 1 && rest.at(1).toLongLong() == master && kill(pid, SIGKILL) == 0)
            ++ended;
    }
    return ended;
}

QString DovecotFixture::SignedToken(const QString& user, const QDateTime& expires, int padding) const
{
    constexpr auto Base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    // As short as Dovecot takes it, so that a logon with it fits on one AUTH line.
    const QByteArray header =
        QJsonDocument(QJsonObject {{QStringLiteral("alg"), QStringLiteral("HS256")}, {QStringLiteral("typ"), QStringLiteral("JWT")}})
            .toJson(QJsonDocument::Compact);
    QJsonObject claims {{QStringLiteral("sub"), user}, {QStringLiteral("exp"), expires.toSecsSinceEpoch()}};
    if (padding > 0)
        claims.insert(QStringLiteral("pad"), QString(padding, QLatin1Char('x')));
    const QByteArray signedPart =
        header.toBase64(Base64Url) + '.' + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(Base64Url);
    const QByteArray signature = QMessageAuthenticationCode::hash(signedPart, oauth2Key_, QCryptographicHash::Sha256);
    return QString::fromLatin1(signedPart + '.' + signature.toBase64(Base64Url));
}

QString DovecotFixture::LogText() const
{
    QFile log(root_ + QStringLiteral("/dovecot.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}
