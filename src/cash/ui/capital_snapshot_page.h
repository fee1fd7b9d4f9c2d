#pragma once

#include "banking/ui/finance_table_pdf.h"
#include "cash/capital_snapshot.h"
#include "foundation/latest_request_gate.h"
#include "reports/dashboard_reload_reader.h"

#include <QString>
#include <QWidget>
#include <functional>

class AccountingService;
class ProgressRing;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class FittedValueLabel;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The read-only capital report: the working capital (cash plus stock at
// cost) with its split bar and legend, the recorded sales, purchases and
// expenses, the operating net and the zakat estimate, all-time figures of
// the branch read once per load. A progress indicator while loading; a
// failed load shows its text with a retry and hides the earlier figures.
// Each load is numbered and only the newest is applied; a load that ends
// after the page closed changes nothing. The PDF button previews the same
// figures as an eight-row table; a failure to build or show it is told in
// a snack bar. A switch of the interface language while the page is open
// turns its direction and every text to the new language.
class CapitalSnapshotPage : public QWidget {
    Q_OBJECT
public:
    CapitalSnapshotPage(AccountingService& service, QWidget* parent = nullptr);

    // Starts a numbered load: the sums are read on a worker thread (at once
    // when the file cannot be opened twice) and shown when they arrive.
    void reload();
    // Builds the PDF of the figures on the page and hands it to the sink.
    void exportPdf();
    // Where the finished document goes; the report preview by default.
    void setPdfSink(FinanceTablePdf::Sink sink) { _pdfSink = std::move(sink); }
    // Runs between a load's read and its showing, on the page's thread.
    void setAfterReadHook(std::function<void()> hook) { _afterReadHook = std::move(hook); }

    // What the page shows, for its checks.
    bool isLoading() const { return _loading; }
    QString errorText() const { return _error; }
    const CapitalSnapshot& snapshot() const { return _snapshot; }
    int appliedLoads() const { return _appliedLoads; }
    // Cards in a row for the figure cards, and whether the two insight cards
    // stand side by side, at the page's present width.
    int figureColumns() const { return _figureColumns; }
    bool insightsSideBySide() const { return _insightColumns == 2; }

    // 3 at 900 and wider, 2 at 560 and wider, else 1.
    static int figureColumnsFor(int width);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QFrame* card(const QString& objectName);
    QFrame* figureCard(const std::function<QString()>& title, QLabel** value);
    QFrame* insightCard(const std::function<QString()>& title, const std::function<QString()>& note, QLabel** value,
                        QLabel** icon);
    // The direction, the amounts' alignment and every text in the language
    // in force; run when built and after each switch.
    void followLanguage();
    void finishLoad(qint64 number, const DashboardReloadReader::Result& read, const QString& refusal);
    void render();
    void relayout();

    AccountingService& _service;
    CapitalSnapshot _snapshot;
    bool _loading = true;
    bool _loadedOnce = false;
    QString _error;
    LatestRequestGate _loads;
    int _appliedLoads = 0;
    int _figureColumns = 0;
    int _insightColumns = 0;
    FinanceTablePdf::Sink _pdfSink;
    std::function<void()> _afterReadHook;

    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _content = nullptr;
    ProgressRing* _ring = nullptr;
    QWidget* _errorBox = nullptr;
    QLabel* _errorLabel = nullptr;
    QPushButton* _retry = nullptr;
    QWidget* _body = nullptr;
    QToolButton* _refresh = nullptr;
    QToolButton* _pdf = nullptr;
    FittedValueLabel* _workingCapital = nullptr;
    QHBoxLayout* _bar = nullptr;
    QFrame* _barCash = nullptr;
    QFrame* _barStock = nullptr;
    QLabel* _legendCash = nullptr;
    QLabel* _legendStock = nullptr;
    QGridLayout* _figureGrid = nullptr;
    QFrame* _figureCards[3] = {};
    QLabel* _sales = nullptr;
    QLabel* _purchases = nullptr;
    QLabel* _expenses = nullptr;
    QGridLayout* _insightGrid = nullptr;
    QFrame* _insightCards[2] = {};
    QLabel* _net = nullptr;
    QLabel* _netIcon = nullptr;
    QLabel* _zakat = nullptr;
};
