#pragma once

#include <QAbstractOAuthReplyHandler>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

// Where the browser comes back to after the sign-in: a listener on 127.0.0.1
// only, on a port chosen at run time, for exactly one redirect. It closes
// after that redirect or when the time is up. A redirect whose `state` is not
// the one this sign-in sent is refused and goes no further: no code from it
// is ever exchanged for a token.
//
// It also reads the token endpoint's answers for the flow (TokenReply.h), up
// to a bound, and reports a refusal as a value (Qt's own handler only writes
// a warning).
class RedirectListener : public QAbstractOAuthReplyHandler
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 5 * 60 * 1000;
    static constexpr int AnswerTimeoutMs = 10 * 1000; // for a browser's connection

    explicit RedirectListener(QObject* parent = nullptr);

    bool Listen(int timeoutMs = DefaultTimeoutMs);
    void Close();
    bool IsListening() const { return server_.isListening(); }
    QHostAddress Address() const { return server_.serverAddress(); }
    quint16 Port() const { return port_; }
    // The host the redirect address names ("127.0.0.1" or "localhost").
    void SetCallbackHost(const QString& host) { callbackHost_ = host; }
    // The state the redirect must carry.
    void ExpectState(const QString& state) { expectedState_ = state; }

    QString callback() const override;
    void networkReplyFinished(QNetworkReply* reply) override;
    // Every request to the token endpoint goes through here: a reply larger
    // than TokenReply::MaxBytes is aborted and reported as too large.
    static void BoundReply(QNetworkReply* reply);

signals:
    // The redirect carried the wrong state: refused, listener closed.
    void WrongState();
    // The provider sent an error instead of a code (the user declined).
    void AuthorizationRefused(const QString& error, const QString& description);
    void TimedOut();
    // The token endpoint refused (`error` as it says, e.g. "invalid_grant")
    // or could not be reached (`error` empty, `description` the reason).
    void TokenRequestFailed(const QString& error, const QString& description);

private:
    static constexpr const char* ReplyTooLargeProperty = "mailvaneTooLarge";

    void OnNewConnection();
    void OnReadable(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QByteArray& status, const QString& text);

    QTcpServer server_;
    QTimer timeout_;
    QString expectedState_;
    QString callbackHost_ = QStringLiteral("127.0.0.1");
    quint16 port_ = 0; // kept when closed: the token request names the address again
};
