#pragma once

#include <QList>
#include <QWidget>

// Lays KPI cards out in rows of equal columns, 10 pixels apart both ways:
// as many columns as cards (1 to 5) from 980 pixels of width, 3 from 640,
// else 2. The cards fill the rows in their order.
class FinanceKpiGrid : public QWidget {
    Q_OBJECT
public:
    explicit FinanceKpiGrid(const QList<QWidget*>& cards, QWidget* parent = nullptr);

    int columns() const { return columnsAt(width()); }
    int columnsAt(int width) const;
    const QList<QWidget*>& cards() const { return _cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kGap = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Height of each row at the width, and the card width.
    QList<int> _rowHeights(int width, int* cardWidth) const;
    void _place();

    QList<QWidget*> _cards;
};
