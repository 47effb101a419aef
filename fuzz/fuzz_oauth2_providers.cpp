// oauth2-providers.ini as anyone could have written it. Whatever it holds, no
// address in the clear is taken (its refusal is told instead), the redirect
// stays on this machine, what a provider holds comes from the file or the
// built-in table, reading costs in proportion to the file, and no client
// secret reaches a log.
#include "SignInFuzzCheck.h"
#include "signin/OAuth2Provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir* folder = nullptr;

QList<OAuth2Provider> Read(const QByteArray& text)
{
    QFile file(QDir(folder->path()).filePath(QLatin1String(OAuth2Providers::FileName)));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file cannot be written");
    file.write(text);
    file.close();
    return OAuth2Providers({folder->path()}).All();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir dir;
    folder = &dir;
    signin_fuzz::InstallLogCatcher();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    signin_fuzz::LoggedTexts().clear();
    const QList<OAuth2Provider> providers = Read(text);
    const OAuth2Providers reader({folder->path()});
    FUZZ_CHECK(providers.size() >= BuiltInProviders().size(), "a built-in provider lost");
    FUZZ_CHECK(providers.size() <= BuiltInProviders().size() + qsizetype(size), "more providers than bytes");
    for (const OAuth2Provider& provider : providers) {
        for (const QString* address : {&provider.AuthorizationUrl, &provider.TokenUrl})
            FUZZ_CHECK(address->isEmpty() || IsSafeEndpoint(*address), "an address in the clear taken");
        FUZZ_CHECK(provider.RedirectHost == QLatin1String("127.0.0.1") || provider.RedirectHost == QLatin1String("localhost"),
                   "a redirect that leaves the machine");
        FUZZ_CHECK(provider.Mechanism == provider.Mechanism.toUpper(), "mechanism not in capitals");
        if (!provider.Refused.isEmpty() && provider.TokenCommand.isEmpty())
            FUZZ_CHECK(!reader.UnusableText(provider).isEmpty(), "a refused address not told");
        FUZZ_CHECK(provider.TokenCommand.size() <= qsizetype(size), "a command longer than the file");
        signin_fuzz::CheckNotLogged(provider.ClientSecret, "a client secret in the log");
    }
    signin_fuzz::CheckLinearCost(text, 64 * 1024, [](const QByteArray& large) { Read(large); });
    return 0;
}
