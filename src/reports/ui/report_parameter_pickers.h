#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AccountingService;
class QWidget;

// The warehouse a stock report covers: the label shown and the warehouse
// (none for all warehouses).
struct ReportWarehouseScope {
    QString label;
    std::optional<QString> warehouseId;
    bool operator==(const ReportWarehouseScope&) const = default;
};

// What the report catalogue asks the user before some reports: a customer,
// a supplier, an expense title, the warehouse of the profit report or the
// products of a movement report. Each answer goes to the callback, which is
// never called when the user chose nothing; a picker may answer after it
// returned, so the callback holds nothing of the picker itself. The
// program's pickers are dialogs (ReportPickerDialogs).
class ReportParameterPickers {
public:
    using Picked = std::function<void(const QString& answer)>;
    using ScopePicked = std::function<void(const ReportWarehouseScope& scope)>;
    virtual ~ReportParameterPickers() = default;
    virtual void pickCustomer(QWidget* caller, AccountingService& service, Picked picked) = 0;
    virtual void pickSupplier(QWidget* caller, AccountingService& service, Picked picked) = 0;
    virtual void pickExpenseTitle(QWidget* caller, AccountingService& service, Picked picked) = 0;
    virtual void pickWarehouseScope(QWidget* caller, AccountingService& service,
                                    const std::optional<QString>& initialWarehouseId, bool useInitialWarehouseDirectly,
                                    ScopePicked picked) = 0;
};
