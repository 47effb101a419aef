// The request the browser sends to the one-shot listener after the sign-in,
// as bytes from the socket. Only a GET of "/" with the expected state gives a
// code; a refusal is shown only as safe text; nothing from the request
// reaches a log.
#include "SignInFuzzCheck.h"
#include "signin/RedirectRequest.h"

#include <QCoreApplication>

namespace {

const QString ExpectedState = QStringLiteral("state-4711");

bool Printable(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

void Check(const QByteArray& request)
{
    using Kind = RedirectRequest::Kind;
    signin_fuzz::LoggedTexts().clear();
    const RedirectRequest redirect = ReadRedirectRequest(request, ExpectedState);
    FUZZ_CHECK((redirect.kind == Kind::TooLarge) == (request.size() > RedirectRequest::MaxRequestBytes),
               "the bound not kept");
    if (redirect.kind != Kind::TooLarge)
        FUZZ_CHECK((redirect.kind == Kind::Incomplete) == !request.contains("\r\n\r\n"), "incomplete misjudged");
    if (redirect.kind == Kind::Code || redirect.kind == Kind::Refused || redirect.kind == Kind::WrongState)
        FUZZ_CHECK(request.startsWith("GET "), "a redirect that is no GET");
    FUZZ_CHECK(redirect.kind == Kind::Code || redirect.values.isEmpty(), "values without a code");
    if (redirect.kind == Kind::Code) {
        FUZZ_CHECK(redirect.values.value(QStringLiteral("state")).toString() == ExpectedState,
                   "a code with another state");
        FUZZ_CHECK(!redirect.values.value(QStringLiteral("code")).toString().isEmpty(), "a redirect without a code");
    }
    FUZZ_CHECK(redirect.error.size() <= 100 && redirect.description.size() <= 300, "refusal longer than its bound");
    FUZZ_CHECK(Printable(redirect.error) && Printable(redirect.description), "refusal with control characters");
    // Without an expected state every redirect is wrong.
    const RedirectRequest unexpected = ReadRedirectRequest(request, QString());
    FUZZ_CHECK(unexpected.kind != Kind::Code && unexpected.kind != Kind::Refused, "a redirect without a state taken");
    signin_fuzz::CheckNotLogged(redirect.values.value(QStringLiteral("code")).toString(), "the code in the log");
    signin_fuzz::CheckNotLogged(ExpectedState, "the state in the log");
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
    const QByteArray request(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(request);
    // Also as one request with the header's end after the input.
    Check(request + "\r\n\r\n");
    signin_fuzz::CheckLinearCost(request, RedirectRequest::MaxRequestBytes - 4, [](const QByteArray& large) {
        ReadRedirectRequest(large + "\r\n\r\n", ExpectedState);
    });
    return 0;
}
