#pragma once

#include <QList>
#include <QWidget>

// Account cards in rows: floor(width / 260) columns (1 to 4), fewer when
// there are fewer cards; with more than one column each card is
// (width − gaps) / columns wide but at most 280, with one it takes the
// width. Every card is 72 pixels high; cards are 10 apart both ways and
// flow in reading order.
class FinanceAccountGrid : public QWidget {
    Q_OBJECT
public:
    explicit FinanceAccountGrid(const QList<QWidget*>& cards, QWidget* parent = nullptr);

    struct Geometry {
        int columns = 1;
        int cardWidth = 0;
    };
    static Geometry geometryFor(int width, int cards);
    static constexpr int kGap = 10;
    static constexpr int kCardHeight = 72;

    const QList<QWidget*>& cards() const { return _cards; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();
    QList<QWidget*> _cards;
};
