#pragma once

#include "reports/month_over_month.h"

#include <QList>
#include <QWidget>

class QGridLayout;

// The month comparison's body: four cards (sales, purchases, expenses, net
// cash), each with this month's value, the previous month's, two bars on
// one scale and the change chip (MonthComparisonFigures), then the legend.
// Four cards a row when the window is at least 720 wide, else two.
class MonthComparisonPanel : public QWidget {
    Q_OBJECT
public:
    explicit MonthComparisonPanel(const MonthOverMonth& figures, QWidget* parent = nullptr);

    int cardsPerRow() const { return _perRow; }
    QList<QWidget*> cards() const { return _cards; }
    // "1,250.50": the figures' number format, Western digits.
    static QString number(double value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void arrange();

    QGridLayout* _grid = nullptr;
    QList<QWidget*> _cards;
    int _perRow = 0;
};
