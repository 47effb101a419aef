/*
 * Dialog for the threshold of automatic marking: a check box turns the threshold on and enables
 * the spin box that holds it, from 0 to 100. Options() returns the options the dialog was given
 * with only autoMarkFrom replaced, so every other field passes through unchanged.
 */
#include "SpamOptionsForm.h"

#include "util/ProgramInfo.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The value the spin box starts with when no threshold is set yet, so ticking the box offers 90.
constexpr int SuggestedScore = 90;

} // namespace

SpamOptionsForm::SpamOptionsForm(const SpamOptions& options, QWidget* parent)
    : QDialog(parent)
    , options_(options)
{
    setObjectName(QStringLiteral("SpamOptionsForm"));
    setWindowTitle(tr("%1: Spamfilter").arg(ProgramName()));

    autoMark_ = new QCheckBox(tr("Automatisch &markieren ab Spam-Wert:"), this);
    autoMark_->setObjectName(QStringLiteral("AutoMark"));
    // The box is ticked exactly when the options carry a threshold.
    autoMark_->setChecked(options.autoMarkFrom.has_value());
    score_ = new QSpinBox(this);
    score_->setObjectName(QStringLiteral("AutoMarkScore"));
    score_->setRange(0, 100);
    score_->setValue(options.autoMarkFrom.value_or(SuggestedScore));
    score_->setEnabled(autoMark_->isChecked());
    score_->setAccessibleName(tr("Spam-Wert"));
    // Keeps the spin box enabled only while the box is ticked, also after the user toggles it.
    connect(autoMark_, &QCheckBox::toggled, score_, &QWidget::setEnabled);

    auto* note = new QLabel(tr("Markiert wird nur; gelöscht wird erst nach Ihrer Bestätigung."), this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    // Enter accepts the dialog.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(autoMark_);
    row->addWidget(score_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

SpamOptions SpamOptionsForm::Options() const
{
    SpamOptions options = options_;
    // An unticked box gives no threshold even though the spin box keeps its number: with 75 shown
    // and the box unticked, autoMarkFrom is empty.
    options.autoMarkFrom = autoMark_->isChecked() ? std::optional<int>(score_->value()) : std::nullopt;
    return options;
}
