#pragma once

#include "reports/ui/report_parameter_pickers.h"

#include <QDate>
#include <QList>
#include <vector>

struct WarehouseRow;

// The program's report pickers: right-aligned dialogs with rounded corners
// and one "إلغاء" action. The customer and supplier lists leave out the
// walk-in partners; the supplier list filters by name, phone or number as
// the user types; the expense titles are those recorded from the first
// expense day to today; the warehouse sheet marks the initial, else the
// default, else the first warehouse. An empty list says so in a snack bar
// of the calling screen and gives nothing.
class ReportPickerDialogs : public ReportParameterPickers {
public:
    // Each opens over the caller's window and returns at once (a single
    // warehouse, or the initial one taken directly, answers at once).
    void pickCustomer(QWidget* caller, AccountingService& service, Picked picked) override;
    void pickSupplier(QWidget* caller, AccountingService& service, Picked picked) override;
    void pickExpenseTitle(QWidget* caller, AccountingService& service, Picked picked) override;
    void pickWarehouseScope(QWidget* caller, AccountingService& service, const std::optional<QString>& initialWarehouseId,
                            bool useInitialWarehouseDirectly, ScopePicked picked) override;

    // The scope without asking: the initial warehouse when it is listed,
    // else all warehouses ("كل المخازن").
    static ReportWarehouseScope resolveInitialWarehouse(AccountingService& service,
                                                        const std::optional<QString>& initialWarehouseId);
    // The warehouse marked in the sheet: the initial id, else the default,
    // else the first; none when the list is empty.
    static std::optional<QString> markedWarehouse(const std::vector<WarehouseRow>& rows,
                                                  const std::optional<QString>& initialWarehouseId);
    // Whether a supplier passes the search (trimmed, lower-cased, contained
    // in the name, phone or number).
    static bool supplierPasses(const QString& query, const QString& name, const QString& phone,
                               const QString& number);
    // The first day the expense-title picker covers.
    static QDate expenseTitleRangeStart(const std::optional<QDate>& firstExpenseDay, const QDate& today);
};
