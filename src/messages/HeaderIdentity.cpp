#include "HeaderIdentity.h"

#include "messages/HeaderExtraction.h"

QString HeaderIdentityKey(QStringView topReply)
{
    const HeaderFields fields = ReadHeaderFields(topReply);
    if (!fields.messageId || fields.messageId->isEmpty())
        return {};
    // Each value after its length: no choice of values makes two different
    // headers give the same text.
    QString key;
    for (const std::optional<QString>& value : {fields.messageId, fields.from, fields.date, fields.subject}) {
        const QString text = value.value_or(QString());
        key += QString::number(text.size()) + QLatin1Char(':') + text;
    }
    return key;
}
