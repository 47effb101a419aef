/*
 * Makes the random values for a PKCE sign-in and derives the S256 challenge from the verifier.
 */
#include "Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace {

constexpr auto Base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray RandomText()
{
    // Eight 32-bit words give 32 bytes, which base64url without padding turns into 43 characters.
    std::array<quint32, 8> words; // 32 bytes
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toBase64(Base64Url);
}

} // namespace

QByteArray NewCodeVerifier()
{
    return RandomText();
}

QByteArray CodeChallenge(const QByteArray& verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(Base64Url);
}

QByteArray NewState()
{
    return RandomText();
}
