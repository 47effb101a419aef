#pragma once

#include "settings/SpamSettings.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

// "Automatisch markieren ab Spam-Wert:": whether the marking after each
// listing also marks rows from a learned score on, and from which.
class SpamOptionsForm : public QDialog
{
    Q_OBJECT

public:
    SpamOptionsForm(const SpamOptions& options, QWidget* parent = nullptr);

    // The options with the dialog's choice.
    SpamOptions Options() const;

private:
    SpamOptions options_;
    QCheckBox* autoMark_ = nullptr;
    QSpinBox* score_ = nullptr;
};
