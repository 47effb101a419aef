// The token endpoint's reply body: JSON, a form, or anything else. What is
// read keeps to its bounds, a refusal is shown only as safe text, tokens come
// out only as the reply had them, and no token reaches a log.
#include "SignInFuzzCheck.h"
#include "signin/TokenOutcome.h"
#include "signin/TokenReply.h"

#include <QCoreApplication>

namespace {

bool Printable(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

void Check(const QByteArray& body)
{
    signin_fuzz::LoggedTexts().clear();
    const TokenReply reply = ReadTokenReply(body);
    FUZZ_CHECK((reply.kind == TokenReply::Kind::TooLarge) == (body.size() > TokenReply::MaxBytes),
               "the bound not kept");
    FUZZ_CHECK(reply.error.size() <= 100 && reply.description.size() <= 300, "refusal longer than its bound");
    FUZZ_CHECK(Printable(reply.error) && Printable(reply.description), "refusal with control characters");
    FUZZ_CHECK(reply.kind == TokenReply::Kind::Tokens || reply.values.isEmpty(), "values without tokens");
    FUZZ_CHECK(reply.kind == TokenReply::Kind::Refused || (reply.error.isEmpty() && reply.description.isEmpty()),
               "an error without a refusal");
    if (reply.kind == TokenReply::Kind::Tokens) {
        const QString access = reply.values.value(QStringLiteral("access_token")).toString();
        FUZZ_CHECK(!access.isEmpty(), "tokens without an access token");
        FUZZ_CHECK(reply.values.size() <= body.size(), "more values than bytes");
    }
    // What the user is told of a refusal.
    const TokenOutcome outcome {.kind = TokenOutcome::Kind::TokenRefused, .detail = reply.error};
    FUZZ_CHECK(SignInFailureText(outcome).size() <= 400, "refusal text unbounded");
    for (const char* key : {"access_token", "refresh_token", "id_token"})
        signin_fuzz::CheckNotLogged(reply.values.value(QLatin1String(key)).toString(), "a token in the log");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    signin_fuzz::InstallLogCatcher();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(body);
    signin_fuzz::CheckLinearCost(body, 256 * 1024, [](const QByteArray& large) { ReadTokenReply(large); });
    return 0;
}
