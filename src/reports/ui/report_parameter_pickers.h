#pragma once

#include <QString>
#include <QStringList>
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
// products of a movement report. Each answer is none when the user chose
// nothing. The program's pickers are dialogs (ReportPickerDialogs).
class ReportParameterPickers {
public:
    virtual ~ReportParameterPickers() = default;
    virtual std::optional<QString> pickCustomer(QWidget* caller, AccountingService& service) = 0;
    virtual std::optional<QString> pickSupplier(QWidget* caller, AccountingService& service) = 0;
    virtual std::optional<QString> pickExpenseTitle(QWidget* caller, AccountingService& service) = 0;
    virtual std::optional<ReportWarehouseScope> pickWarehouseScope(QWidget* caller, AccountingService& service,
                                                                   const std::optional<QString>& initialWarehouseId,
                                                                   bool useInitialWarehouseDirectly) = 0;
};
