#pragma once

#include <QLabel>

// A picture stretched to its size that reports clicks.
class Picture : public QLabel
{
    Q_OBJECT

public:
    Picture(const QString& resource, QWidget* parent);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
