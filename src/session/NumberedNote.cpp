#include "NumberedNote.h"

NumberedNote::NumberedNote(const QString& translated)
    : translated_(translated)
{
    // Split only where arg() would fill exactly one plain "%1"; a text with
    // more placeholders, "%L1" or "%12" is left to arg() itself.
    qsizetype placeholders = 0;
    qsizetype at = -1;
    for (qsizetype i = 0; i + 1 < translated.size(); ++i) {
        if (translated[i] == u'%' && (translated[i + 1].isDigit() || translated[i + 1] == u'L')) {
            ++placeholders;
            at = i;
        }
    }
    if (placeholders == 0) {
        form_ = Form::Whole;
        before_ = translated.toUtf8();
    } else if (placeholders == 1 && translated[at + 1] == u'1'
               && (at + 2 >= translated.size() || !translated[at + 2].isDigit())) {
        form_ = Form::Split;
        before_ = translated.left(at).toUtf8();
        after_ = translated.mid(at + 2).toUtf8();
    }
}

QByteArray NumberedNote::Text(qint64 number) const
{
    switch (form_) {
    case Form::Whole:
        return before_; // as arg() leaves a text without a placeholder
    case Form::Split:
        break;
    case Form::ByArg:
        return translated_.arg(number).toUtf8();
    }
    QByteArray text;
    text.reserve(before_.size() + 20 + after_.size());
    text.append(before_).append(QByteArray::number(number)).append(after_);
    return text;
}
