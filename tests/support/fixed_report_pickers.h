#pragma once

// A report's parameters answered at once without a window: the customer and
// supplier the test names, the expense account "Rent", all warehouses.
// Header only.
#include "reports/ui/report_parameter_pickers.h"

#include <QString>

class FixedReportPickers : public ReportParameterPickers {
public:
    QString customer, supplier;
    void pickCustomer(QWidget*, AccountingService&, Picked picked) override { picked(customer); }
    void pickSupplier(QWidget*, AccountingService&, Picked picked) override { picked(supplier); }
    void pickExpenseTitle(QWidget*, AccountingService&, Picked picked) override { picked(QStringLiteral("Rent")); }
    void pickWarehouseScope(QWidget*, AccountingService&, const std::optional<QString>&, bool,
                            ScopePicked picked) override {
        picked(ReportWarehouseScope{});
    }
};
