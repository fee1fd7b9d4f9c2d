/*
 * Creates the supplier screen, installs its reports and the statement opener on it, and only then
 * shows it without blocking the caller.
 */
#include "partners/ui/supplier_module.h"

#include "partners/ui/partner_statement_flow.h"
#include "partners/ui/supplier_screen.h"
#include "partners/ui/supplier_screen_reports.h"

void SupplierModule::open(AccountingService& service, QWidget* parent, bool openAdd,
                          InlineQueryReportHost::Builder reports, std::function<void()> closed) {
    auto* screen = new SupplierScreen(service, openAdd, parent);
    // The caller gets no pointer back, so the screen has to free itself on closing.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    SupplierScreenReports* installed = SupplierScreenReports::install(*screen);
    installed->installQueryReports(std::move(reports));
    // The report menu's supplier statement opens the detailed statement flow.
    installed->setStatementOpener(
        [screen](QWidget* host, const PartnerRow& supplier) {
            PartnerStatementFlow::openForSupplier(screen->context(), host, supplier);
        });
    // Calling an empty std::function throws, so nothing is connected without a callback.
    if (closed) {
        QObject::connect(screen, &QDialog::finished, screen, [closed = std::move(closed)] { closed(); });
    }
    screen->open();
}
