#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

// One product of the profit report: a bar in the profit colour, the name
// with its gross profit, then chips with the quantity and the margin and
// the revenue and cost line. Not tappable. The card draws all of it itself,
// so a batch of cards is as many widgets and no style sheets.
class QueryProfitCard : public QFrame {
    Q_OBJECT
public:
    struct Figures {
        QString name;
        QString quantity;
        QString revenue;
        QString cost;
        QString profit;
        QString margin;
        bool loss = false;
    };

    QueryProfitCard(const Figures& figures, bool dense, QWidget* parent = nullptr);

    const Figures& figures() const { return _figures; }
    QColor profitColor() const;
    // The texts as the card writes them: the quantity chip and the line of
    // revenue and cost.
    QString quantityText() const { return _quantity; }
    QString revenueCostText() const { return _line; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Metrics;
    const Metrics& metrics() const;

    Figures _figures;
    QString _name;
    QString _profit;
    QString _quantity;
    QString _line;
    bool _dense;
};
