#pragma once

#include <QDateTime>
#include <QWidget>

// The live clock's face: ring, sixty ticks and the three hands, in the
// theme's colours, as large a disc as the widget allows.
class AnalogClockWidget : public QWidget {
    Q_OBJECT
public:
    explicit AnalogClockWidget(QWidget* parent = nullptr);
    void setTime(const QDateTime& time);
    QSize sizeHint() const override { return {260, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDateTime _time;
};
