#pragma once

class AccountingService;
class QWidget;

// The suppliers module as the home screen opens it: the supplier screen
// with its balances and reports on it, and the report menu's supplier
// statement opening the detailed statement flow. The screen itself knows
// nothing of its reports; this is where the two are put together.
class SupplierModule {
public:
    // Opens the module over the parent and returns when it is closed.
    static void open(AccountingService& service, QWidget* parent, bool openAdd = false);
};
