#pragma once

#include "partners/partner_row.h"
#include "partners/ui/partner_module_context.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;
class SupplierScreenPanels;

// Runs the supplier screen's reports. A per-supplier report (the detailed
// statement or one of the supplier reports) goes to the given supplier, or
// to one the user chooses when none is given or it is gone. A report of all
// suppliers asks for its period (offered again for the next one; it starts
// at the current month) and is shown inline in place of the list.
class SupplierScreenReports : public QObject {
    Q_OBJECT
public:
    using StatementOpener = std::function<void(QWidget* parent, const PartnerRow& supplier)>;
    SupplierScreenReports(const PartnerModuleContext& ctx, SupplierScreenPanels& panels, QWidget& host,
                          const QDate& today = {});

    // Where the detailed statement is opened (the statement flow of the
    // partner statements); without one the statement entry does nothing.
    void setStatementOpener(StatementOpener opener) { _statement = std::move(opener); }
    // A menu value or a row's report title, with the row's supplier id.
    void run(const QString& title, const QString& supplierId = {});
    // The period dialog for a report of all suppliers; true when confirmed
    // (the period is kept and the inline report is cleared).
    bool confirmPeriod(const QString& title);
    // Builds the report for the kept period and shows it inline.
    void openInlineReport(const QString& title);
    // The supplier of a per-supplier report: the row with the given id, else
    // one the user chooses; none when there are no suppliers (a message
    // says so) or the chooser was dismissed.
    std::optional<PartnerRow> supplierFor(const QString& supplierId);

    const QDate& from() const { return _from; }
    const QDate& to() const { return _to; }

private:
    PartnerModuleContext _ctx;
    SupplierScreenPanels& _panels;
    QPointer<QWidget> _host;
    QDate _from;
    QDate _to;
    StatementOpener _statement;
};
