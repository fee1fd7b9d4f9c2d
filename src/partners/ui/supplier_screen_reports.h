#pragma once

#include "partners/partner_row.h"
#include "partners/ui/customer_screen_toolbar_chip.h"
#include "partners/ui/partner_module_context.h"
#include "partners/ui/supplier_report_menu.h"
#include "ui_kit/inline_query_report_host.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <optional>

class PartnerQueryReports;
class QWidget;
class SupplierScreen;

// The supplier screen's balances and reports: the "Deferred AP" chip and the
// "Pick report" menu on its toolbar, the deferred balances, outstanding and
// balances check panels, and the reports. A per-supplier report (the
// detailed statement or one of the supplier reports) goes to the given
// supplier, or to one the user chooses when none is given or it is gone. A
// report of all suppliers asks for its period (offered again for the next
// one; it starts at the current month) and is shown inline in place of the
// list, under its header, until the next panel change or period.
class SupplierScreenReports : public QObject {
    Q_OBJECT
public:
    using StatementOpener = std::function<void(QWidget* parent, const PartnerRow& supplier)>;

    // Puts the chip, the menu, the panels and the report runner on the screen.
    static SupplierScreenReports* install(SupplierScreen& screen, const QDate& today = {});

    // Where the detailed statement is opened; the menu offers the statement
    // only when one is set.
    void setStatementOpener(StatementOpener opener);
    bool offersStatement() const { return bool(_statement); }
    // A menu item: toggles its panel or runs its report.
    void choose(const SupplierReportMenu::Choice& choice);
    // A menu report or a row's report, with the row's supplier id.
    void run(ReportId report, const QString& supplierId = {});
    // The period dialog for a report of all suppliers; returns with it open.
    // Once confirmed the period is kept, the inline report is cleared and
    // `confirmed` runs.
    void confirmPeriod(ReportId report, std::function<void()> confirmed);
    // Builds the report for the kept period and shows it inline.
    void openInlineReport(ReportId report);
    // The supplier of a per-supplier report: `found` gets the row with the
    // given id at once, else the one the user chooses in the chooser this
    // opens; nothing when there are no suppliers (a message says so) or the
    // chooser was dismissed.
    void supplierFor(const QString& supplierId, std::function<void(const PartnerRow&)> found);
    void clearInlineReport();
    // The query reports of the report catalogue on the toolbar, shown in the
    // list's place for the chosen period, with the row's supplier or the one
    // the user chooses.
    PartnerQueryReports* installQueryReports(InlineQueryReportHost::Builder builder);
    PartnerQueryReports* queryReports() const;

    const QDate& from() const { return _from; }
    const QDate& to() const { return _to; }
    QWidget* inlineReport() const { return _inline; }
    bool inlineLoading() const { return _inlineLoading; }
    CustomerScreenToolbarChip* deferredChip() const { return _deferredChip; }
    QToolButton* reportButton() const { return _reportButton; }

private:
    SupplierScreenReports(SupplierScreen& screen, const QDate& today);
    void showInline(QWidget* widget);
    void markDeferredChip(bool shown);
    void buildMenu();

    SupplierScreen& _screen;
    PartnerModuleContext _ctx;
    QDate _from;
    QDate _to;
    StatementOpener _statement;
    QPointer<QWidget> _inline;
    bool _inlineLoading = false;
    QPointer<CustomerScreenToolbarChip> _deferredChip;
    QPointer<QToolButton> _reportButton;
    // Pages made by a panel factory load when made; shown again later they
    // load afresh.
    QPointer<QWidget> _freshPage;
    QPointer<PartnerQueryReports> _query;
};
