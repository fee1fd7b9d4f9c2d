#pragma once

#include "reports/dashboard_figures.h"
#include "home/home_money_format.h"

#include <QHash>
#include <QWidget>
#include <optional>

class QFrame;
class FittedValueLabel;
class QLabel;
class QHBoxLayout;

// The row of five figure cards under the greeting: each card shows its
// label, the amount and a chip of the change against the previous load of
// the same period (up, down, or flat when there is no previous load). The
// cards are 196 x 86, 156 x 78 in a laptop window; the row scrolls sideways
// when the window is too narrow.
class HomeKpiStrip : public QWidget {
    Q_OBJECT
public:
    explicit HomeKpiStrip(QWidget* parent = nullptr);

    void setFigures(const std::optional<DashboardFigures>& current, const std::optional<DashboardFigures>& previous,
                    const HomeMoneyFormat& money);
    void setLaptop(bool laptop, bool compact = false);

    // The texts of a card (for tests): the amount and the trend chip.
    QString amountText(const QString& key) const;
    QString trendText(const QString& key) const;
    // The chip's text for a change of one figure.
    static QString trendLabel(double current, double previous);
    static QColor accentOf(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each card as wide as its texts need at their least sizes, at least
    // the width of the row's design.
    void sizeCards();
    // The amounts' sizes from the application font.
    void sizeAmounts();
    void retranslate();
    void restyle();

    struct Card {
        QFrame* frame = nullptr;
        QLabel* icon = nullptr;
        QLabel* label = nullptr;
        FittedValueLabel* amount = nullptr;
        QLabel* trend = nullptr;
        QLabel* trendIcon = nullptr;
    };
    QHash<QString, Card> _cards;
    QString _hovered;
    bool _laptop = false;
    std::optional<DashboardFigures> _current;
    std::optional<DashboardFigures> _previous;
    HomeMoneyFormat _money;
};
