/*
 * Runs a private Dovecot POP3 server for tests. Start chooses the root folder (a temporary one or
 * a given one), opens it to the server's helper users and writes the main maildir and any added
 * ones. Launch then writes dovecot.conf and the passwd file, starts the binary in the foreground
 * and waits for its greeting. AddMailbox and UseOAuth2 only record their input, so they take
 * effect only when called before Start. SignedToken signs with the same key that
 * WriteConfiguration stores for the server.
 */
#include "DovecotFixture.h"

#include "MaildirFiles.h"
#include "ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Who the server runs as: the internal and login users of its services, and the uid and gid that
// own and read the mail.
struct Identity {
    QString internalUser, internalGroup, loginUser;
    uid_t mailUid;
    gid_t mailGid;
};

Identity ProcessIdentity()
{
    // As root the mail owner is nobody, falling back to uid and gid 65534 when getpwnam finds no
    // such user.
    if (geteuid() == 0) {
        // Dovecot refuses to read mail as root; "nobody" owns the test maildir.
        const passwd* nobody = getpwnam("nobody");
        return {QStringLiteral("dovecot"), QStringLiteral("dovecot"), QStringLiteral("dovenull"),
                nobody ? nobody->pw_uid : 65534, nobody ? nobody->pw_gid : 65534};
    }
    const passwd* me = getpwuid(geteuid());
    const group* myGroup = getgrgid(getegid());
    // Without a passwd or group entry, the numeric id is used as the name.
    const QString user = me ? QString::fromLocal8Bit(me->pw_name) : QString::number(geteuid());
    const QString group = myGroup ? QString::fromLocal8Bit(myGroup->gr_name) : QString::number(getegid());
    // As an ordinary user every role is that same user, so no file ownership has to change.
    return {user, group, user, geteuid(), getegid()};
}

} // namespace

DovecotFixture::DovecotFixture()
    : Pop3ServerFixture(QStringLiteral("dovecot.log"), "pop3")
{
}

DovecotFixture::~DovecotFixture()
{
    // The destructor body runs before the members are destroyed, so Stop comes before temporary_
    // removes the folder.
    Stop();
}

QString DovecotFixture::DovecotBinary()
{
    for (const QString& candidate : {QStringLiteral("/usr/sbin/dovecot"), QStringLiteral("/usr/bin/dovecot")}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    // An empty result means neither path holds an executable; Start then fails with an
    // installation hint.
    return {};
}

QString DovecotFixture::MaildirPath() const
{
    return root_ + QStringLiteral("/Maildir");
}

QString DovecotFixture::MaildirPath(const QString& user) const
{
    // The fixture's own user keeps the main maildir; every other user gets one under mailboxes/.
    if (user == User())
        return MaildirPath();
    return root_ + QStringLiteral("/mailboxes/") + user + QStringLiteral("/Maildir");
}

QList<int> DovecotFixture::RemainingSequences(const QString& user) const
{
    return ReadMaildir(MaildirPath(user)).keys();
}

void DovecotFixture::AddMailbox(const QString& user, const QString& password, const QList<GeneratedMessage>& messages)
{
    // Only recorded here; WriteMailFolders and WriteConfiguration read the list during Start.
    furtherMailboxes_.append({user, password, messages});
}

bool DovecotFixture::Start(const QList<GeneratedMessage>& messages, const QString& directory)
{
    if (DovecotBinary().isEmpty()) {
        error_ = QStringLiteral("dovecot is not installed (Debian package dovecot-pop3d)");
        return false;
    }
    if (directory.isEmpty()) {
        // This folder and its contents are deleted with the fixture, while a directory given by
        // the caller is kept.
        temporary_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mailvane-dovecot-XXXXXX"));
        root_ = temporary_->path();
    } else {
        root_ = QDir(directory).absolutePath();
        QDir().mkpath(root_);
    }
    // Dovecot's helper processes run as other users when started as root.
    OpenToServerUsers(root_);
    if (!WriteMailFolders(messages))
        return false;
    return Launch();
}

bool DovecotFixture::Launch()
{
    if (!WriteConfiguration())
        return false;
    process_.setProgram(DovecotBinary());
    // -F keeps dovecot in the foreground as the QProcess child, so its output can be read; -c
    // points at the file just written.
    process_.setArguments({QStringLiteral("-F"), QStringLiteral("-c"), root_ + QStringLiteral("/dovecot.conf")});
    // Merged channels put stderr into the same readAll, which the lambda joins with the log to
    // make the error text.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    return StartAndAwaitGreeting(
        process_, port_, [this] { return QString::fromLocal8Bit(process_.readAll()) + LogText(); }, error_);
}

bool DovecotFixture::WriteMailFolders(const QList<GeneratedMessage>& messages)
{
    QDir().mkpath(root_ + QStringLiteral("/home"));
    if (!WriteMaildir(MaildirPath(), messages, error_))
        return false;
    for (const Mailbox& mailbox : furtherMailboxes_) {
        if (!WriteMaildir(MaildirPath(mailbox.user), mailbox.messages, error_))
            return false;
    }
    const Identity identity = ProcessIdentity();
    // Only root changes owners, because as an ordinary user the files already belong to the user
    // dovecot runs as.
    if (geteuid() == 0) {
        ChangeOwnerRecursively(MaildirPath(), identity.mailUid, identity.mailGid);
        if (!furtherMailboxes_.isEmpty())
            ChangeOwnerRecursively(root_ + QStringLiteral("/mailboxes"), identity.mailUid, identity.mailGid);
        ChangeOwnerRecursively(root_ + QStringLiteral("/home"), identity.mailUid, identity.mailGid);
    }
    return true;
}

bool DovecotFixture::WriteConfiguration()
{
    const bool tls = UsesTls();
    // Ports are chosen again each time the configuration is written: port_ for the pop3 listener
    // and tlsPort_ for pop3s.
    ChooseServerPorts(port_, tlsPort_, tls);
    // In Dovecot's syntax a leading '<' makes it read the certificate and key from those files.
    const QString sslSettings = tls ? QStringLiteral("ssl = yes\nssl_cert = <%1\nssl_key = <%2\n")
                                          .arg(certificateFile_, keyFile_)
                                    : QStringLiteral("ssl = no\n");
    const Identity identity = ProcessIdentity();
    // A further user reads its own maildir: the passdb hands the userdb a
    // "mail" field (userdb_ prefix), which overrides mail_location. Tokens
    // name users this file does not know; they all reach the first maildir.
    QString users = User() + QStringLiteral(":{PLAIN}") + Password() + QLatin1Char('\n');
    for (const Mailbox& mailbox : furtherMailboxes_)
        users += QStringLiteral("%1:{PLAIN}%2::::::userdb_mail=maildir:%3\n")
                     .arg(mailbox.user, mailbox.password, MaildirPath(mailbox.user));
    const QString passwd = root_ + QStringLiteral("/passwd");
    if (!WriteFile(passwd, users.toUtf8()))
        return false;
    // Tokens: Dovecot's oauth2 passdb validates JWTs itself, with the key
    // under <dict>/<azp or "default">/<alg>/<kid>.
    QString oauth2Settings;
    QString mechanisms = QStringLiteral("plain");
    // Without a key the server offers only plain, and no oauth2 passdb is written.
    if (!oauth2Key_.isEmpty()) {
        const QString keys = root_ + QStringLiteral("/keys");
        QDir().mkpath(keys + QStringLiteral("/default/HS256"));
        // The key is stored as base64. The folders default/HS256/default fit the layout named
        // above for a token with no azp and no kid.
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
    // Each arg call fills the lowest placeholder numbers still left, so the order of the calls
    // decides where each value lands: %1-%4, then %5, %6, %7, %8 (the ssl lines, before
    // disable_plaintext_auth), %9, %10 and %11. %u has no digit and reaches Dovecot untouched.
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

// Builds header.claims from compact JSON, with each part base64url without '='. It then appends an
// HMAC-SHA256 of that text under oauth2Key_, the key the server reads from its key file.
QString DovecotFixture::SignedToken(const QString& user, const QDateTime& expires, int padding) const
{
    constexpr auto Base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    // As short as Dovecot takes it, so that a logon with it fits on one AUTH line.
    const QByteArray header =
        QJsonDocument(QJsonObject {{QStringLiteral("alg"), QStringLiteral("HS256")}, {QStringLiteral("typ"), QStringLiteral("JWT")}})
            .toJson(QJsonDocument::Compact);
    QJsonObject claims {{QStringLiteral("sub"), user}, {QStringLiteral("exp"), expires.toSecsSinceEpoch()}};
    // The pad claim only adds length: 300 characters add about 400 to the token after base64url.
    if (padding > 0)
        claims.insert(QStringLiteral("pad"), QString(padding, QLatin1Char('x')));
    const QByteArray signedPart =
        header.toBase64(Base64Url) + '.' + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(Base64Url);
    const QByteArray signature = QMessageAuthenticationCode::hash(signedPart, oauth2Key_, QCryptographicHash::Sha256);
    return QString::fromLatin1(signedPart + '.' + signature.toBase64(Base64Url));
}
