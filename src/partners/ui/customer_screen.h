#pragma once

#include "partners/ui/partner_module_context.h"
#include "ui_kit/inline_query_report_host.h"

#include <QDialog>
#include <functional>

class AccountingService;
class CustomersDirectoryPage;
class KitFlowLayout;
class PartnerQueryReports;

// The customers module: an app bar, a toolbar (new customer, customer
// receivables, opening balances and cash) and the customers directory. It
// owns the money format the directory, its actions and its reports use.
class CustomerScreen : public QDialog {
    Q_OBJECT
public:
    CustomerScreen(AccountingService& service, bool openAdd = false, QWidget* parent = nullptr);

    // Opens the module over the parent and returns at once; it goes when
    // closed, after `closed` has run. `reports` builds the catalogue's
    // customer reports, shown in the list's place; without it the toolbar
    // offers none of them.
    static CustomerScreen* open(AccountingService& service, QWidget* parent, bool openAdd = false,
                                InlineQueryReportHost::Builder reports = {}, std::function<void()> closed = {});
    // Puts the query reports menu on the toolbar (once).
    PartnerQueryReports* installQueryReports(InlineQueryReportHost::Builder reports);
    PartnerQueryReports* queryReports() const { return _query; }

    CustomersDirectoryPage* directory() const { return _directory; }
    const PartnerModuleContext& context() const { return _ctx; }
    void openAddCustomerPage();
    void openReceivables();
    void exportOpeningBalancesCash();

private:
    PartnerModuleContext _ctx;
    CustomersDirectoryPage* _directory = nullptr;
    KitFlowLayout* _toolbar = nullptr;
    PartnerQueryReports* _query = nullptr;
};
