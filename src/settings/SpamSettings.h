#pragma once

#include <optional>

class AppSettings;

// The user's choices about the spam filter, in the settings store beside the
// account. The learned counts themselves are in the filter's database.
struct SpamOptions {
    bool learnDeletedAsSpam = false;   // the deletion question's check box
    std::optional<int> autoMarkFrom;   // mark rows from this score after a listing; off when none
};

class SpamSettings
{
public:
    explicit SpamSettings(AppSettings& store);
    SpamOptions Load() const;
    // False when the settings could not be written.
    bool Save(const SpamOptions& options);

private:
    AppSettings& store_;
};
