#pragma once

#include "session/ProtocolLogStore.h"

#include <QAbstractScrollArea>
#include <QTimer>

// The coloured protocol log. It draws only the lines in view from the compact
// store, so a long run neither slows appending down nor fills memory with
// layout data. Repaints are gathered: the eye needs a few per second, not one
// per reply. Server text is drawn as plain text, control characters as symbols.
class LogView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit LogView(QWidget* parent = nullptr);

    void Append(const QString& text, LogColour colour);
    const ProtocolLogStore& Store() const { return store_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();
    void UpdateScrollBars();
    int LineHeight() const;

    ProtocolLogStore store_;
    QTimer refreshTimer_;
};
