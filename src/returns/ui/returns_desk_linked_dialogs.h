#pragma once

class AccountingService;
class ReturnsDeskDialog;

// The dialogs the returns desk's header opens, for the desk's side: the
// saved returns (an edit comes back to the desk; a new return from an
// invoice opens the invoice picker, whose pick opens in the desk, or the
// product-then-partner return) and the returns insights. Both preview
// vouchers and reports through the desk's presenter.
class ReturnsDeskLinkedDialogs {
public:
    static void openSavedReturns(AccountingService& service, ReturnsDeskDialog& desk);
    static void openInsights(AccountingService& service, ReturnsDeskDialog& desk);
};
