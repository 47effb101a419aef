#pragma once

#include "util/MessageBox.h"

class QWidget;

// The production answer to the message box seam: a modal QMessageBox that
// shows its text as plain text, never as markup.
MessageBoxSeam WidgetMessageBox(QWidget* owner);
