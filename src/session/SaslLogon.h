#pragma once

#include "session/Authentication.h"

#include <QByteArray>
#include <QString>

struct Reply;

// AUTH (RFC 5034) with one SASL mechanism and its initial response. The
// response goes on the AUTH line only while the whole line stays within 255
// octets; otherwise AUTH names the mechanism alone and the response follows
// the server's "+ ". A "+ " after the response carries the server's error
// (base64 JSON for the OAuth2 mechanisms): it is answered as the mechanism
// requires, and the "-ERR" that follows is reported. The log never shows a
// response.
class SaslLogon : public Authentication
{
public:
    static constexpr qsizetype MaxCommandLine = 255;

    // `errorAnswer`: what the mechanism sends to a "+ " carrying an error
    // (an empty line for XOAUTH2, "AQ==" for OAUTHBEARER, "*" to cancel).
    SaslLogon(Pop3Connection& connection, SessionContext& session, const QByteArray& mechanism,
              const QByteArray& initialResponse, const QByteArray& errorAnswer);

private:
    void Begin() override;
    void HandleChallenge(const Reply& reply);
    void HandleOutcome(const Reply& reply);
    void Refused(const Reply& reply);

    QByteArray mechanism_;
    QByteArray response_;
    QByteArray errorAnswer_;
    QString serverError_; // what the "+ " of an error said, decoded
};
