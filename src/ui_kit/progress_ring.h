#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// An indeterminate circular progress indicator: an arc turning around the
// centre while the widget is shown.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget* parent = nullptr, int diameter = 36, qreal strokeWidth = 4);

    // A page with only a ring (of the default size) in its middle: what a
    // desk's body shows while it loads.
    static QWidget* loadingPage(QWidget* parent);

    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int _diameter;
    qreal _stroke;
    int _angle = 0;
    QColor _color;
    QTimer _timer;
};
