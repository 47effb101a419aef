#pragma once

#include <QByteArray>
#include <QString>

// A log note with one number in it, for the notes written for every message
// of a listing: the translated text is split at its "%1" once, so that each
// note costs two appends instead of a translation lookup, an argument
// substitution and a conversion to UTF-8. A translation with another kind of
// placeholder is filled by arg() for every note.
class NumberedNote
{
public:
    explicit NumberedNote(const QString& translated);

    // The note for `number` as UTF-8; the same text as translated.arg(number).
    QByteArray Text(qint64 number) const;

private:
    enum class Form { Whole, Split, ByArg };
    QString translated_;
    Form form_ = Form::ByArg;
    QByteArray before_;
    QByteArray after_;
};
