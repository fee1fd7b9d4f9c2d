#include "partners/ui/supplier_module.h"

#include "partners/ui/partner_statement_flow.h"
#include "partners/ui/supplier_screen.h"
#include "partners/ui/supplier_screen_reports.h"

void SupplierModule::open(AccountingService& service, QWidget* parent, bool openAdd,
                          InlineQueryReportHost::Builder reports) {
    SupplierScreen screen(service, openAdd, parent);
    SupplierScreenReports* installed = SupplierScreenReports::install(screen);
    installed->installQueryReports(std::move(reports));
    // The report menu's supplier statement opens the detailed statement flow.
    installed->setStatementOpener(
        [&screen](QWidget* host, const PartnerRow& supplier) {
            PartnerStatementFlow::openForSupplier(screen.context(), host, supplier);
        });
    screen.exec();
}
