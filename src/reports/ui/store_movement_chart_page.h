#pragma once

#include "foundation/latest_request_gate.h"
#include "reports/query_report_spec.h"
#include "ui_kit/figure_columns.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AccountingService;
class BackgroundTask;
class QLabel;
class QPushButton;
class QStackedWidget;
class StoreMovementChartCanvas;
class StoreMovementDailyActivity;

// The daily stock-movement chart of a period: for each calendar day the sum
// of the absolute quantities of its stock movements, in a card, and under it
// a button that opens the period's detailed movement table (in place when
// the host hands a receiver for it, else in a window of its own), its rows
// read on a worker behind a progress window with a cancel. Loads when
// created and when the host changes the period's days, on a worker behind a
// progress window with a cancel; only the newest load is applied, and a
// newer load drops the older one's window at once. A failed or cancelled
// load says so and offers a retry.
class StoreMovementChartPage : public QWidget {
    Q_OBJECT
public:
    // The table's rows, and its columns measured where they were read.
    using TableReceiver = std::function<void(QueryReportSpec spec, std::optional<FigureColumns::Measured> measured)>;

    StoreMovementChartPage(AccountingService& service, const QDate& from, const QDate& to,
                           TableReceiver onTableInline = {}, QWidget* parent = nullptr);

    void setPeriod(const QDate& from, const QDate& to);
    void load();
    // Starts reading the table (nothing while a read of it runs).
    void openTableReport();
    bool isReadingTable() const { return _readingTable; }

    bool isLoading() const { return _loading; }
    // Whether the user cancelled the newest load (no chart is shown then).
    bool isCancelled() const { return _cancelled; }
    // The progress window's object name (tests find it by it).
    static QString progressWindowName();
    std::optional<QString> errorText() const { return _error; }
    const QList<QDate>& days() const { return _days; }
    const QList<double>& values() const { return _values; }
    int loadsStarted() const { return _loadsStarted; }
    QLabel* messageLabel() const { return _message; }
    QLabel* captionLabel() const { return _caption; }
    QPushButton* tableButton() const { return _tableButton; }
    QPushButton* retryButton() const { return _retry; }
    StoreMovementChartCanvas* canvas() const { return _canvas; }

private:
    void loadEnded(qint64 ticket, StoreMovementDailyActivity* activity, const QString& failure, bool cancelled);
    void showTable(QueryReportSpec spec, std::optional<FigureColumns::Measured> measured);
    void showState();

    AccountingService& _service;
    QDate _from;
    QDate _to;
    TableReceiver _onTableInline;
    bool _loading = true;
    bool _cancelled = false;
    std::optional<QString> _error;
    QList<QDate> _days;
    QList<double> _values;
    LatestRequestGate _loads;
    // The newest load's task while it runs: a newer load drops it.
    QPointer<BackgroundTask> _loadTask;
    int _loadsStarted = 0;
    bool _readingTable = false;
    QStackedWidget* _card = nullptr;
    QWidget* _busy = nullptr;
    QWidget* _failed = nullptr;
    QWidget* _chart = nullptr;
    QLabel* _message = nullptr;
    QLabel* _empty = nullptr;
    QLabel* _caption = nullptr;
    QPushButton* _retry = nullptr;
    QPushButton* _tableButton = nullptr;
    StoreMovementChartCanvas* _canvas = nullptr;
};
