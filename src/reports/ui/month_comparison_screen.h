#pragma once

#include "reports/month_over_month.h"

#include <QDialog>

class MonthComparisonPanel;
class QToolButton;

// This month against the previous one, as the reports hub opens it: a
// full-window page (a back button first in its header) when the window is
// narrower than 900, else a dialog of at most 920 × 660 (a close button
// last). The figures are those handed over; nothing is read here.
class MonthComparisonScreen : public QDialog {
    Q_OBJECT
public:
    MonthComparisonScreen(const MonthOverMonth& figures, bool asPage, QWidget* parent = nullptr);

    // showMonthComparisonScreen: chooses the form from the caller's window
    // and shows it over that window; returns at once.
    static QDialog* open(QWidget* caller, const MonthOverMonth& figures);

    bool isPage() const { return _asPage; }
    MonthComparisonPanel* panel() const { return _panel; }
    QToolButton* closeButton() const { return _close; }

private:
    bool _asPage;
    MonthComparisonPanel* _panel = nullptr;
    QToolButton* _close = nullptr;
};
