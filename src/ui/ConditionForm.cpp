/*
 * Builds the mark-by-condition dialog over a MessageTable. Every edit in any field rebuilds a
 * MarkingCondition in Condition() and recounts the matching rows through CountMatching, so the
 * count label is always current. The mark button passes the same condition to MarkMatching, then
 * accepts the dialog. A field that is left empty or holds no number leaves its part of the
 * condition unset.
 */
#include "ConditionForm.h"

#include "messages/MessageTable.h"
#include "util/ProgramInfo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ConditionForm::ConditionForm(MessageTable& table, QWidget* parent)
    : QDialog(parent)
    , table_(table)
{
    setObjectName(QStringLiteral("ConditionForm"));
    setWindowTitle(tr("%1: Markieren nach Bedingung").arg(ProgramName()));

    auto* form = new QFormLayout;
    // Each label is its field's buddy, and so its accessible label.
    const auto addBox = [&](const QString& label, const QString& name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        form->addRow(label, box);
        // Any keystroke in a text box recounts the matches.
        connect(box, &QLineEdit::textChanged, this, &ConditionForm::UpdateCount);
        return box;
    };
    fromBox_ = addBox(tr("Von enthält:"), QStringLiteral("FromBox"));
    toBox_ = addBox(tr("An enthält:"), QStringLiteral("ToBox"));
    subjectBox_ = addBox(tr("Betreff enthält:"), QStringLiteral("SubjectBox"));
    sizeBox_ = addBox(tr("Größe ab (KB):"), QStringLiteral("SizeBox"));
    // Only whole numbers from 0 to 2^30 can be typed into the size box.
    sizeBox_->setValidator(new QIntValidator(0, 1 << 30, sizeBox_));

    dateBox_ = new QDateEdit(QDate::currentDate(), this);
    dateBox_->setObjectName(QStringLiteral("DateBox"));
    dateBox_->setCalendarPopup(true);
    // The date field counts only while its check box is ticked, so it stays disabled until then.
    dateBox_->setEnabled(false);
    useDate_ = new QCheckBox(tr("ver&wenden"), this);
    useDate_->setObjectName(QStringLiteral("UseDate"));
    useDate_->setAccessibleName(tr("Erhalten vor verwenden"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dateBox_, 1);
    dateRow->addWidget(useDate_);
    form->addRow(tr("Erhalten vor:"), dateRow);
    // The row holds a layout, not a widget, so the label's buddy is set here to the date field.
    // Its access key then moves focus there.
    qobject_cast<QLabel*>(form->labelForField(dateRow))->setBuddy(dateBox_);
    connect(useDate_, &QCheckBox::toggled, this, [this](bool on) {
        dateBox_->setEnabled(on);
        // Ticking or clearing the box adds or removes the date from the condition, so the count
        // changes even though the date itself did not.
        UpdateCount();
    });
    connect(dateBox_, &QDateEdit::dateChanged, this, &ConditionForm::UpdateCount);

    scoreBox_ = addBox(tr("Spam-Wert ab:"), QStringLiteral("SpamScoreBox"));
    // Scores are limited to the range 0 to 100.
    scoreBox_->setValidator(new QIntValidator(0, 100, scoreBox_));
    providerSpam_ = new QCheckBox(tr("Vom An&bieter als Spam markiert"), this);
    providerSpam_->setObjectName(QStringLiteral("ProviderSpam"));
    form->addRow(QString(), providerSpam_);
    connect(providerSpam_, &QCheckBox::toggled, this, &ConditionForm::UpdateCount);

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("CountLabel"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* mark = buttons->addButton(tr("&Markieren"), QDialogButtonBox::AcceptRole);
    mark->setObjectName(QStringLiteral("MarkButton"));
    mark->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(mark, &QPushButton::clicked, this, &ConditionForm::MarkAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(countLabel_);
    layout->addWidget(buttons);
    // Runs last, because Condition reads every field. The label therefore shows a count before the
    // first edit.
    UpdateCount();
}

MarkingCondition ConditionForm::Condition() const
{
    MarkingCondition condition;
    condition.fromContains = fromBox_->text().trimmed();
    condition.toContains = toBox_->text().trimmed();
    condition.subjectContains = subjectBox_->text().trimmed();
    bool isNumber = false;
    // Text like " 12 " trims to 12 and sets the least size. An empty box fails to convert, so the
    // least size is left unset.
    const qint64 kilobytes = sizeBox_->text().trimmed().toLongLong(&isNumber);
    if (isNumber)
        condition.minimumKilobytes = kilobytes;
    if (useDate_->isChecked())
        condition.receivedBefore = dateBox_->date();
    // The same flag is reused; toInt sets it again for the score.
    const int score = scoreBox_->text().trimmed().toInt(&isNumber);
    if (isNumber)
        condition.minimumSpamScore = score;
    condition.providerSaysSpam = providerSpam_->isChecked();
    return condition;
}

void ConditionForm::UpdateCount()
{
    countLabel_->setText(tr("Passende Nachrichten: %1").arg(CountMatching(table_, Condition())));
}

void ConditionForm::MarkAndClose()
{
    // Marks first, then closes. Cancel closes without marking.
    MarkMatching(table_, Condition());
    accept();
}
