#pragma once

#include <QLabel>

// A label of one line that cuts its text with an ellipsis when the room is
// short (at the end in the reading direction); text() keeps the whole text,
// which is also the tooltip while it is cut. It sits where the layout's
// direction puts it and reads in its text's direction (right to left with an
// Arabic letter, else left to right).
class FinanceLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit FinanceLineLabel(const QString& text = QString(), QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it is drawn at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
