#pragma once

#include "messages/MarkingRules.h"
#include "settings/SenderListSettings.h"
#include "util/MessageBox.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

// "Mailvane: Listen bearbeiten": the block list and the trust list side by
// side; entries can be removed, and an address or a domain typed in can be
// added to either. "&OK" closes with Accepted; the caller stores Lists().

class SenderListsForm : public QDialog
{
    Q_OBJECT

public:
    SenderListsForm(const SenderLists& lists, MessageBoxSeam messageBox, QWidget* parent = nullptr);

    SenderLists Lists() const;

private:
    void Add(QListWidget* list, QListWidget* other);

    MessageBoxSeam messageBox_;
    QListWidget* blocked_ = nullptr;
    QListWidget* trusted_ = nullptr;
    QLineEdit* entryBox_ = nullptr;
};
