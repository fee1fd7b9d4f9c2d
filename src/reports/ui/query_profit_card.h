#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// One product of the profit report: a bar in the profit colour, the name
// with its gross profit, then chips with the quantity and the margin and
// the revenue and cost line. Not tappable.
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

private:
    QLabel* chip(const QString& text, const QColor& color, bool dense);

    Figures _figures;
};
