#pragma once

#include "messages/MarkingRules.h"

#include <QDialog>

class MessageTable;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Mailvane: Markieren nach Bedingung": text boxes for sender, recipient and
// subject (parts of the decoded text), a least size in KB, a date before
// which the message was received, a least spam score and the provider's spam
// verdict; the count of matching rows follows every
// change. "&Markieren" adds them to the marks and closes.
class ConditionForm : public QDialog
{
    Q_OBJECT

public:
    explicit ConditionForm(MessageTable& table, QWidget* parent = nullptr);

    MarkingCondition Condition() const;

private:
    void UpdateCount();
    void MarkAndClose();

    MessageTable& table_;
    QLineEdit* fromBox_ = nullptr;
    QLineEdit* toBox_ = nullptr;
    QLineEdit* subjectBox_ = nullptr;
    QLineEdit* sizeBox_ = nullptr;
    QCheckBox* useDate_ = nullptr;
    QDateEdit* dateBox_ = nullptr;
    QLineEdit* scoreBox_ = nullptr;
    QCheckBox* providerSpam_ = nullptr;
    QLabel* countLabel_ = nullptr;
};
