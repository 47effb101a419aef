#pragma once

#include "messages/MarkingRules.h"

class AppSettings;

// The block list and the trust list in the settings store, beside the
// account: "BLOCKLIST" and "TRUSTLIST", one address or domain per line.
class SenderListSettings
{
public:
    explicit SenderListSettings(AppSettings& store);

    SenderLists Load() const;
    // False when the lists could not be written; nothing is kept then.
    bool Save(const SenderLists& lists);

    static constexpr const char* BlockListKey = "BLOCKLIST";
    static constexpr const char* TrustListKey = "TRUSTLIST";

private:
    AppSettings& store_;
};
