#pragma once

#include "partners/ui/partner_module_context.h"

#include <QDialog>

class AccountingService;
class CustomersDirectoryPage;

// The customers module: an app bar, a toolbar (new customer, customer
// receivables, opening balances and cash) and the customers directory. It
// owns the money format the directory, its actions and its reports use.
class CustomerScreen : public QDialog {
    Q_OBJECT
public:
    CustomerScreen(AccountingService& service, bool openAdd = false, QWidget* parent = nullptr);

    // Opens the module over the parent and returns when it is closed.
    static void open(AccountingService& service, QWidget* parent, bool openAdd = false);

    CustomersDirectoryPage* directory() const { return _directory; }
    const PartnerModuleContext& context() const { return _ctx; }
    void openAddCustomerPage();
    void openReceivables();
    void exportOpeningBalancesCash();

private:
    PartnerModuleContext _ctx;
    CustomersDirectoryPage* _directory = nullptr;
};
