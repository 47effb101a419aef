#pragma once

#include "messages/MarkingRules.h"

#include <QString>
#include <filesystem>
#include <optional>

class AppSettings;

// A list as written in the settings file, read: entries parted by line
// breaks, commas or semicolons, with or without quotes, INI escapes undone.
struct SenderListReading {
    QStringList entries;         // each once, in the order written
    bool understood = true;      // false when some part is no entry; it is left out
    bool cutByIniReader = false; // an unquoted ";", where the INI reader ends the value
};
SenderListReading ReadSenderList(const QString& written);

// The lists in the settings file that hold something that is no entry.
struct UnreadableLists {
    bool blocked = false;
    bool trusted = false;
    bool Any() const { return blocked || trusted; }
};

// The block list and the trust list in the settings store, beside the
// account: "BLOCKLIST" and "TRUSTLIST", one address or domain per line. A
// list written by hand may part its entries with commas or semicolons too.
// The lists are read once per change of the file and kept. A list that holds
// something that is no entry is used as far as it could be read and never
// overwritten, so that nothing in it is lost.
class SenderListSettings
{
public:
    explicit SenderListSettings(AppSettings& store);

    // Costs a look at the file's time stamp while the file is unchanged.
    const SenderLists& Load();
    // False when the lists could not be written, or when the change would
    // overwrite a list that was not read in full; nothing is kept then.
    bool Save(const SenderLists& lists);
    // The lists found not read in full that were not returned before: the
    // user hears of each once.
    UnreadableLists TakeUnreadableLists();
    QString FilePath() const;

    static constexpr const char* BlockListKey = "BLOCKLIST";
    static constexpr const char* TrustListKey = "TRUSTLIST";

private:
    struct FileStamp {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp CurrentStamp() const;
    void Refresh();
    void Write(const SenderLists& lists);

    AppSettings& store_;
    std::optional<FileStamp> loadedFrom_; // empty: to be read
    SenderLists lists_;
    UnreadableLists unreadable_;
    UnreadableLists told_;
};
