#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// What the table keeps of a row's spam judgement: the provider's trusted
// verdict and the learned score.
struct RowJudgement {
    bool providerSpam = false;
    bool dmarcFailed = false;
    std::optional<int> spamScore; // 0 to 100; none before the filter can score

    bool operator==(const RowJudgement&) const = default;

    // "Spam", "DMARC fehlgeschlagen", both joined by ", ", or empty.
    QString ProviderText() const
    {
        QStringList parts;
        if (providerSpam)
            parts << QCoreApplication::translate("RowJudgement", "Spam");
        if (dmarcFailed)
            parts << QCoreApplication::translate("RowJudgement", "DMARC fehlgeschlagen");
        return parts.join(QStringLiteral(", "));
    }
};
