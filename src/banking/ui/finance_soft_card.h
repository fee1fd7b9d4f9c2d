#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QVBoxLayout;

// A full-width box of a background colour with a light border and rounded
// corners around its content; with a tap action the whole box reacts to a
// click (and to Enter or Space when it has the focus). Without a background
// colour (an invalid one) the card has the theme's card colour.
class FinanceSoftCard : public QWidget {
    Q_OBJECT
public:
    FinanceSoftCard(QWidget* content, const QColor& background = QColor(), int padding = 12,
                    std::function<void()> onTap = {}, QWidget* parent = nullptr);

    bool isTappable() const { return bool(_onTap); }
    // Runs the tap action, when there is one.
    void tap();
    QColor background() const { return _background; }
    // A border of this colour, two pixels wide, marks the card as chosen;
    // an invalid colour takes the mark off.
    void setHighlight(const QColor& color);
    QColor highlight() const { return _highlight; }

protected:
    // For cards that lay out their own content in body().
    FinanceSoftCard(const QColor& background, int padding, std::function<void()> onTap, QWidget* parent);
    QVBoxLayout* body() const { return _body; }
    // Sets the tap action of a card whose action needs the card built.
    void setTapAction(std::function<void()> onTap);
    // The colour of a narrow stripe along the start edge (none by default).
    void setStripe(const QColor& color) { _stripe = color; }

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor _background;
    QColor _stripe;
    QColor _highlight;
    std::function<void()> _onTap;
    QVBoxLayout* _body = nullptr;
};
