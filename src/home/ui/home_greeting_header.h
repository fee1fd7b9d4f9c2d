#pragma once

#include "reports/dashboard_kpi_period.h"
#include "reports/dashboard_figures.h"
#include "home/home_money_format.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

class QLabel;
class QToolButton;

// The greeting band over the figures: the greeting of the hour with the
// store name, the net of the selected period (sales less purchases less
// expenses) with its change chip, the period chooser and a close button
// that hides the band until the preference is switched on again.
class HomeGreetingHeader : public QWidget {
    Q_OBJECT
public:
    explicit HomeGreetingHeader(QWidget* parent = nullptr);

    void setState(const QString& storeName, const std::optional<DashboardFigures>& current,
                  const std::optional<DashboardFigures>& previous, DashboardKpiPeriod period, const QDateTime& now,
                  const HomeMoneyFormat& money, bool compact, bool laptop = false);

    QString greetingLine() const;
    QString netLine() const;
    // Empty when the nets are equal.
    QString changeChipText() const;
    QString contextLine() const;
    QToolButton* periodButton() const { return _period; }

    // The first line: greeting first in a right-to-left layout, the store
    // name first in a left-to-right one, joined by a three-per-em space.
    static QString greetingText(const QString& greeting, const QString& storeName, bool rightToLeft);
    // The change chip of the net; empty when the nets are equal. A missing
    // previous figure takes the current one.
    static QString netChangeText(const std::optional<DashboardFigures>& current, const std::optional<DashboardFigures>& previous);

Q_SIGNALS:
    void periodChosen(DashboardKpiPeriod period);
    void dismissed();

private:
    void rebuild();

    QLabel* _greeting = nullptr;
    QLabel* _net = nullptr;
    QLabel* _change = nullptr;
    QLabel* _context = nullptr;
    QToolButton* _period = nullptr;
    QToolButton* _close = nullptr;

    QString _storeName;
    QString _greetingText;
    std::optional<DashboardFigures> _current;
    std::optional<DashboardFigures> _previous;
    DashboardKpiPeriod _selected = DashboardKpiPeriod::allTime;
    QDateTime _now;
    HomeMoneyFormat _money;
    bool _compact = false;
    bool _laptop = false;
};
