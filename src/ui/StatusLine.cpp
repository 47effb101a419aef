/*
 * Status bar with a stretching status label and two fixed-width panels for time and date. A
 * one-second timer refreshes the clock; SetText changes the status and tells assistive technology
 * of it.
 */
#include "StatusLine.h"

#include <QAccessible>
#include <QDateTime>
#include <QLabel>
#include <QTimer>

StatusLine::StatusLine(QWidget* parent)
    : QStatusBar(parent)
    , status_(new QLabel(this))
    , time_(new QLabel(this))
    , date_(new QLabel(this))
{
    setObjectName(QStringLiteral("Sbar"));
    setSizeGripEnabled(false);
    status_->setObjectName(QStringLiteral("StatusPanel"));
    // Plain text, so characters that look like markup in a status text are shown as they are.
    status_->setTextFormat(Qt::PlainText);
    // The label's text is its accessible name, announced with every status
    // text; a fixed name would hide it.
    status_->setAccessibleDescription(tr("Status"));
    time_->setObjectName(QStringLiteral("TimePanel"));
    // A fixed width keeps the panels from shifting as the digits change.
    time_->setFixedWidth(169);
    date_->setObjectName(QStringLiteral("DatePanel"));
    date_->setFixedWidth(169);
    addWidget(status_, 1);
    addPermanentWidget(time_);
    addPermanentWidget(date_);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &StatusLine::UpdateClock);
    clock->start(1000);
    // Filled once at once, so the panels are not empty during the first second.
    UpdateClock();
}

void StatusLine::SetText(const QString& text)
{
    status_->setText(text);
    // NameChanged makes screen readers announce the new text.
    QAccessibleEvent event(status_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void StatusLine::UpdateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Hours in 24-hour form, with leading zeros.
    time_->setText(now.time().toString(QStringLiteral("HH:mm")));
    date_->setText(now.date().toString(QStringLiteral("dd.MM.yyyy")));
}
