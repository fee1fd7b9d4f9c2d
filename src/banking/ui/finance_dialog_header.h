#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// The coloured band at the top of every finance dialog: a leading picture
// (a white icon well or a logo), an optional small caption above the title,
// an optional subtitle below it, the owner's trailing items and a close
// button.
class FinanceDialogHeader : public QWidget {
    Q_OBJECT
public:
    FinanceDialogHeader(const QColor& color, QWidget* leading, const QString& caption, const QString& title,
                        QWidget* parent = nullptr, bool titleWraps = false);

    // A white icon well for the leading place.
    static QWidget* whiteWell(const QString& icon, QWidget* parent);

    void setSubtitle(const QString& subtitle);
    // Placed between the titles and the close button, in order.
    void addTrailing(QWidget* widget);
    // A small caption above a bold figure (a balance), as a trailing item;
    // returns the figure's label.
    QLabel* addFigure(const QString& caption, const QString& figure);
    QColor color() const { return _color; }
    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QToolButton* closeButton() const { return _close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    QHBoxLayout* _row = nullptr;
    QVBoxLayout* _titles = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QToolButton* _close = nullptr;
};
