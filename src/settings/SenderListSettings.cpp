/*
 * Reads the block and trust lists out of the settings text and keeps them until the file changes.
 * ReadSenderList splits a stored value into items at separators, undoes INI escapes and drops
 * repeats. Refresh compares the file's modification time and size with the stamp of the last read
 * and rereads both lists only when they differ. Load, TakeUnreadableLists and Save each call
 * Refresh first, so they act on what the file holds now. A list with an unreadable part is flagged
 * in unreadable_, and Write then leaves that list out.
 */
#include "SenderListSettings.h"

#include "settings/AppSettings.h"

#include <QFile>
#include <QSet>

namespace {

// What the INI writer escapes, undone; "\n" and "\r" part entries.
constexpr struct {
    char escape;
    char16_t character;
} Escapes[] = {{'t', u'\t'}, {'a', u'\a'}, {'b', u'\b'}, {'f', u'\f'}, {'v', u'\v'}, {'0', u'\0'}};

// Lower-casing first lets 'A' to 'F' pass as hex digits as well.
bool IsHexDigit(QChar character)
{
    const char16_t code = character.toLower().unicode();
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f');
}

} // namespace

// Works in one pass, with a flag for being inside quotes. For "a.org;b.org", the unquoted ';' sets
// cutByIniReader and ends the item "a.org". The final endItem then takes "b.org", so both items go
// to SenderListEntry.
SenderListReading ReadSenderList(const QString& written)
{
    SenderListReading reading;
    QSet<QString> seen; // hashed: a long list reads in linear time
    QString item;
    // A blank item is skipped without effect. An item that SenderListEntry turns into empty text
    // clears understood and is left out. A repeat is dropped, so each entry keeps the place where
    // it first appeared.
    const auto endItem = [&] {
        if (!item.trimmed().isEmpty()) {
            const QString entry = SenderListEntry(item);
            if (entry.isEmpty())
                reading.understood = false;
            else if (!seen.contains(entry)) {
                seen.insert(entry);
                reading.entries.append(entry);
            }
        }
        item.clear();
    };
    bool quoted = false;
    for (qsizetype index = 0; index < written.size(); ++index) {
        const QChar character = written.at(index);
        // The quote marks never enter an item. A separator inside quotes still ends the item;
        // quoting only matters for cutByIniReader.
        if (character == u'"') {
            quoted = !quoted;
        } else if (character == u',' || character == u';' || character == u'\n' || character == u'\r') {
            // Only an unquoted ';' counts, since that is where the INI reader cuts the value.
            reading.cutByIniReader = reading.cutByIniReader || (character == u';' && !quoted);
            endItem();
        } else if (character == u'\\' && index + 1 < written.size()) {
            const QChar escaped = written.at(++index);
            // An escaped line break ends the item just as a real one does.
            if (escaped == u'n' || escaped == u'r') {
                endItem();
            } else if (escaped == u'x') {
                // Takes up to four hex digits. In "\x41b", the three digits "41b" give U+041B.
                // With no digit at all, the empty text converts to 0, so a NUL character is added.
                qsizetype digits = 0;
                while (digits < 4 && index + 1 + digits < written.size() && IsHexDigit(written.at(index + 1 + digits)))
                    ++digits;
                item += QChar(written.mid(index + 1, digits).toUShort(nullptr, 16));
                index += digits;
            } else {
                QChar plain = escaped;
                for (const auto& known : Escapes) {
                    if (escaped == QLatin1Char(known.escape))
                        plain = QChar(known.character);
                }
                item += plain;
            }
        } else {
            item += character;
        }
    }
    // The last item has no separator after it.
    endItem();
    return reading;
}

SenderListSettings::SenderListSettings(AppSettings& store)
    : store_(store)
{
}

QString SenderListSettings::FilePath() const
{
    return store_.FilePath();
}

SenderListSettings::FileStamp SenderListSettings::CurrentStamp() const
{
    const std::filesystem::path path(QFile::encodeName(store_.FilePath()).toStdString());
    std::error_code error;
    FileStamp stamp;
    stamp.modified = std::filesystem::last_write_time(path, error);
    // If the time cannot be read, the size is taken as 0. A missing file therefore gives the same
    // stamp on every look and is not reread until it appears.
    stamp.size = error ? 0 : std::filesystem::file_size(path, error);
    return stamp;
}

void SenderListSettings::Refresh()
{
    const FileStamp stamp = CurrentStamp();
    if (loadedFrom_ == stamp)
        return;
    const auto read = [this](const char* key) {
        // A missing key reads as empty text, which gives an empty list that counts as understood.
        return ReadSenderList(store_.WrittenAppSetting(QLatin1String(key)).value_or(QString()));
    };
    const SenderListReading blocked = read(BlockListKey);
    const SenderListReading trusted = read(TrustListKey);
    lists_ = {blocked.entries, trusted.entries};
    unreadable_ = {!blocked.understood, !trusted.understood};
    loadedFrom_ = stamp;
    // The INI reader drops what follows an unquoted ";" when it next writes
    // the file; a list read in full is written in a form it keeps.
    if ((blocked.cutByIniReader && blocked.understood) || (trusted.cutByIniReader && trusted.understood)) {
        // Write skips any unreadable list. The new stamp is taken after the flush, so this rewrite
        // is not read back as an outside change.
        Write(lists_);
        store_.Flush();
        loadedFrom_ = CurrentStamp();
    }
}

const SenderLists& SenderListSettings::Load()
{
    Refresh();
    return lists_;
}

UnreadableLists SenderListSettings::TakeUnreadableLists()
{
    Refresh();
    // Only lists not reported before are returned. told_ is never reset, so each list is reported
    // at most once for the life of this object.
    const UnreadableLists news {unreadable_.blocked && !told_.blocked, unreadable_.trusted && !told_.trusted};
    told_.blocked = told_.blocked || unreadable_.blocked;
    told_.trusted = told_.trusted || unreadable_.trusted;
    return news;
}

// Only the lists read in full: the others stay in the file as they are.
void SenderListSettings::Write(const SenderLists& lists)
{
    if (!unreadable_.blocked)
        store_.SaveAppSetting(QLatin1String(BlockListKey), lists.blocked.join(QLatin1Char('\n')));
    if (!unreadable_.trusted)
        store_.SaveAppSetting(QLatin1String(TrustListKey), lists.trusted.join(QLatin1Char('\n')));
}

bool SenderListSettings::Save(const SenderLists& lists)
{
    Refresh();
    // A change is refused only when it touches an unreadable list. Passing that list back
    // unchanged is allowed, and Write leaves it out.
    if ((unreadable_.blocked && lists.blocked != lists_.blocked)
        || (unreadable_.trusted && lists.trusted != lists_.trusted))
        return false;
    const SenderLists before = lists_;
    Write(lists);
    // Cleared so the next Refresh rereads the file whatever its stamp.
    loadedFrom_.reset();
    if (store_.Flush())
        return true;
    // After a failed flush, the previous lists are put back into the store, so memory does not
    // hold what the file lacks.
    Write(before);
    return false;
}
