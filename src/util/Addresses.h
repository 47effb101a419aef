#pragma once

#include <QString>

// The maker and the partner, in one place. Web addresses are kept bare, host
// name first, without a scheme. The values are illustrative.
inline QString MakerShortName()
{
    return QStringLiteral("Ortlund");
}

inline QString MakerHomepage()
{
    return QStringLiteral("www.example.org");
}

inline QString MakerAboutPage()
{
    return QStringLiteral("www.example.org/ueber-uns");
}

inline QString MakerSupportAddress()
{
    return QStringLiteral("support@example.org");
}

inline QString PartnerMagazineAddress()
{
    return QStringLiteral("www.example.com/mailmagazin");
}
