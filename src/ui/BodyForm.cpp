/*
 * Shows a non-modal tool window with a message's stored text as plain text. Below the text it can
 * show an optional spam judgement, which shortens the text box when present. ShowMessageText fills
 * the window and brings it to the front. Because the window deletes itself on close, each later
 * preview builds a new one.
 */
#include "BodyForm.h"

#include "util/WireText.h"

#include <QPlainTextEdit>
#include <QPushButton>

BodyForm::BodyForm(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("BodyForm"));
    setAttribute(Qt::WA_DeleteOnClose); // "&OK" unloads it; the next preview loads it anew
    setModal(false);
    setFixedSize(594, 384);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("BodyText"));
    text_->setGeometry(8, 8, 577, 333);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setPlainText(tr("( - leer - )\n"));

    judgement_ = new QPlainTextEdit(this);
    judgement_->setObjectName(QStringLiteral("JudgementText"));
    judgement_->setAccessibleName(tr("Spam-Urteil"));
    // Same bottom edge as the full text box: 262 + 79 = 341 = 8 + 333. The judgement box covers
    // the text's lower part, and ShowJudgement shortens the text box to match.
    judgement_->setGeometry(8, 262, 577, 79);
    judgement_->setReadOnly(true);
    judgement_->hide();

    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(256, 352, 81, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);

    // Moves the window by the difference between the owner's centre and its own centre, so the two
    // centres meet.
    if (owner) // centred on its owner
        move(owner->geometry().center() - rect().center());
}

void BodyForm::ShowMessageText(const QString& caption, const QString& storedText)
{
    setWindowTitle(caption);
    QString text = storedText;
    // CRLF pairs are turned into newlines first, so the next step replaces only carriage returns
    // that stand alone. Each of those becomes the visible carriage-return symbol.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QChar(0x240D)); // a lone CR is shown, not obeyed
    text_->setPlainText(PrintableText(text));
    show();
    raise();
    activateWindow();
    text_->setFocus();
}

void BodyForm::ShowJudgement(const QString& judgement)
{
    judgement_->setPlainText(PrintableText(judgement));
    judgement_->setVisible(!judgement.isEmpty());
    // With a judgement, the text ends at 8 + 249 = 257, leaving a 5-pixel gap above the judgement
    // at 262. Without one, it takes the full height of 333 again.
    text_->setGeometry(8, 8, 577, judgement.isEmpty() ? 333 : 249);
}
