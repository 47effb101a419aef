#include "NumberedNote.h"

NumberedNote::NumberedNote(const QString& translated)
{
    const qsizetype at = translated.indexOf(QLatin1String("%1"));
    hasPlaceholder_ = at >= 0;
    before_ = (hasPlaceholder_ ? translated.left(at) : translated).toUtf8();
    if (hasPlaceholder_)
        after_ = translated.mid(at + 2).toUtf8();
}

QByteArray NumberedNote::Text(qint64 number) const
{
    if (!hasPlaceholder_)
        return before_; // as arg() leaves a text without a placeholder
    QByteArray text;
    text.reserve(before_.size() + 20 + after_.size());
    text.append(before_).append(QByteArray::number(number)).append(after_);
    return text;
}
