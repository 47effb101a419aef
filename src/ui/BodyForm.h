#pragma once

#include <QDialog>

class QPlainTextEdit;

// The preview: one message's header and first body lines as the server sent
// them, as plain text. Not modal; a further double-click updates it in place.
class BodyForm : public QDialog
{
    Q_OBJECT

public:
    explicit BodyForm(QWidget* owner);

    void ShowMessageText(const QString& caption, const QString& storedText);
    // The spam judgement below the message, as plain text; none when empty.
    void ShowJudgement(const QString& judgement);

private:
    QPlainTextEdit* text_ = nullptr;
    QPlainTextEdit* judgement_ = nullptr;
};
