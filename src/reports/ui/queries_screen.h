#pragma once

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

// The reports hub "إدارة الاستعلامات": one report period for the whole
// screen (today at first), the sales menu of 9 and the purchases menu of 4
// titles (Arabic in both languages), and the month-comparison, cheques and
// chart chips. Its body shows the store's stock movements of the period;
// a menu title opens in the smart report dialog. Changing a date returns
// the body to the period's movements.
class QueriesScreen : public QDialog {
    Q_OBJECT
public:
    struct Inputs {
        double taxPercent = 0;
        QString currencyCode;
        bool openClassicReportsOnStart = false;
        // What a tap on an invoice of the invoice browser opens.
        std::function<void(const QString& invoiceId)> onOpenSaleInvoice;
        std::function<void(const QString& invoiceId)> onOpenPurchaseInvoice;
    };
    using ReportOpener = std::function<void(const QString& title, const QDate& from, const QDate& to)>;
    using DayPicker = std::function<std::optional<QDate>(QWidget*, const QDate& current)>;

    QueriesScreen(AccountingService& service, Inputs inputs, QWidget* parent = nullptr);

    static void open(AccountingService& service, const Inputs& inputs, QWidget* parent);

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

    // Where a chosen title goes (the smart report dialog by default).
    void setReportOpener(ReportOpener opener) { _openReport = std::move(opener); }
    void setDayPicker(DayPicker picker) { _pickDay = std::move(picker); }

    void openReportFromToolbar(const QString& title);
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
