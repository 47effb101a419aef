/*
 * Returns the message box function used outside tests. Each call builds a modal QMessageBox for
 * the request, runs it, and maps the button clicked to a MessageAnswer.
 */
#include "WidgetMessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

MessageBoxSeam WidgetMessageBox(QWidget* owner)
{
    // QPointer turns null once the owner is destroyed, so a later call opens a box without a
    // parent instead of using a dangling pointer.
    QPointer<QWidget> parent(owner);
    return [parent](const MessageRequest& request) {
        QMessageBox box(parent);
        box.setWindowTitle(request.title);
        box.setTextFormat(Qt::PlainText);
        // Paragraphs may be separated the old way, by CR alone.
        QString text = request.text;
        // CR LF is replaced first, so "a\r\nb" gives one line break, not two.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(text);
        switch (request.icon) {
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        }
        QCheckBox* checkBox = nullptr;
        // A check box appears only with both a caption and a pointer to hold its state.
        if (!request.checkBoxText.isEmpty() && request.checked) {
            checkBox = new QCheckBox(request.checkBoxText, &box);
            checkBox->setObjectName(QStringLiteral("MessageCheckBox"));
            checkBox->setChecked(*request.checked);
            box.setCheckBox(checkBox);
            // Each toggle writes through the pointer at once, so the bool must stay alive while
            // the box is open.
            QObject::connect(checkBox, &QCheckBox::toggled, [checked = request.checked](bool on) { *checked = on; });
        }
        if (request.buttons == MessageButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Enter gives No only when the request asks for it; Yes otherwise.
            box.setDefaultButton(request.defaultAnswer == MessageAnswer::No ? QMessageBox::No : QMessageBox::Yes);
            // Escape always answers No, whatever the default.
            box.setEscapeButton(QMessageBox::No);
            box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("MessageBox", "&Ja"));
            box.button(QMessageBox::No)->setText(QCoreApplication::translate("MessageBox", "&Nein"));
            // Any result but the Yes button, closing the box included, counts as No.
            return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        // An Ok box always answers Ok.
        return MessageAnswer::Ok;
    };
}
