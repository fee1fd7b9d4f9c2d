#pragma once

#include "foundation/report_id.h"
#include "reports/month_over_month.h"
#include "reports/queries_embedded_chrome.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class AccountingService;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StoreMovementChartPage;
class StoreMovementSummaryPage;

// The reports hub "إدارة الاستعلامات": one report period for the whole
// screen (today at first), the sales menu of 9 and the purchases menu of 4
// titles (Arabic in both languages), and the month-comparison, cheques and
// chart chips. Its body shows the store-movement dashboard of the period
// (the chart chip puts the daily stock chart there, whose table opens in
// place); a menu title or a dashboard figure opens in the smart report
// dialog. Changing a date returns the body to the dashboard.
class QueriesScreen : public QDialog {
    Q_OBJECT
public:
    struct Inputs {
        double taxPercent = 0;
        QString currencyCode{};
        bool openClassicReportsOnStart = false;
        // What a tap on an invoice of the invoice browser opens.
        std::function<void(const QString& invoiceId)> onOpenSaleInvoice{};
        std::function<void(const QString& invoiceId)> onOpenPurchaseInvoice{};
    };
    using ReportOpener = std::function<void(ReportId report, const QDate& from, const QDate& to)>;
    // Asks for a day over the parent; `picked` runs only when one was chosen.
    using DayPicker = std::function<void(QWidget*, const QDate& current, std::function<void(const QDate&)> picked)>;
    // Where the month comparison's figures go (its screen by default).
    using MonthComparisonShower = std::function<void(QWidget*, const MonthOverMonth&)>;

    QueriesScreen(AccountingService& service, Inputs inputs, QWidget* parent = nullptr);

    // Opens the hub over the parent's window and returns at once; `closed`
    // runs once the hub has closed.
    static QDialog* open(AccountingService& service, const Inputs& inputs, QWidget* parent,
                         std::function<void()> closed = {});

    QDate from() const { return _from; }
    QDate to() const { return _to; }
    QString appBarTitle() const;
    QLabel* titleLabel() const { return _title; }
    QToolButton* salesMenuButton() const { return _sales; }
    QToolButton* purchasesMenuButton() const { return _purchases; }
    QMenu* salesMenu() const;
    QMenu* purchasesMenu() const;
    QPushButton* fromPill() const { return _fromPill; }
    QPushButton* toPill() const { return _toPill; }
    QToolButton* pdfButton() const { return _pdf; }
    QWidget* bodyView() const { return _bodyView; }
    bool isCompact() const { return _compact; }

    // Where a chosen report goes (the smart report dialog by default).
    void setReportOpener(ReportOpener opener) { _openReport = std::move(opener); }
    void setDayPicker(DayPicker picker) { _pickDay = std::move(picker); }
    void setMonthComparisonShower(MonthComparisonShower shower) { _showMonth = std::move(shower); }
    // The store-movement dashboard in the body (none while another view is
    // shown there), and the chart page when the chart chip put it there.
    StoreMovementSummaryPage* dashboardPage() const { return _dashboardPage; }
    StoreMovementChartPage* chartPage() const { return _chartPage; }
    // A figure of the dashboard asks for its report, with an optional
    // payment filter.
    void openRelatedReport(ReportId report, const QDate& from, const QDate& to,
                           const std::optional<QString>& paymentType);

    void openReportFromToolbar(ReportId report);
    void pickFrom();
    void pickTo();
    void setFromDay(const QDate& day);
    void setToDay(const QDate& day);
    void openMonthComparison();
    void openCheques();
    void showEmbeddedStoreChart();
    void applyEmbeddedChrome(const QueriesEmbeddedChrome& chrome);
    void closeInlineReport();
    // The classic reports in the body, with the hub's period.
    void showClassicReports();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    void layoutToolbar();
    void showDashboard();
    void placeBody(QWidget* view);
    void syncTitle();
    void syncPills();

    AccountingService& _service;
    Inputs _inputs;
    QDate _from;
    QDate _to;
    std::optional<QString> _chromeTitle;
    std::function<void()> _chromePrint;
    bool _chromeCanPrint = false;
    bool _inline = false;
    bool _compact = false;
    ReportOpener _openReport;
    DayPicker _pickDay;
    MonthComparisonShower _showMonth;
    StoreMovementSummaryPage* _dashboardPage = nullptr;
    StoreMovementChartPage* _chartPage = nullptr;
    QLabel* _title = nullptr;
    QToolButton* _back = nullptr;
    QToolButton* _pdf = nullptr;
    QWidget* _toolbar = nullptr;
    QVBoxLayout* _toolbarColumn = nullptr;
    QWidget* _periodHeader = nullptr;
    QWidget* _dateStrip = nullptr;
    QWidget* _actions = nullptr;
    QPushButton* _fromPill = nullptr;
    QPushButton* _toPill = nullptr;
    QToolButton* _sales = nullptr;
    QToolButton* _purchases = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _bodyView = nullptr;
};
