/*
 * Builds the customers dialog: a toolbar whose chips call this class's own methods, above a
 * directory page that takes the remaining height. The constructor makes the chips before the
 * directory, so their handlers look up _directory when tapped instead of holding the page. open()
 * is the route that also installs the query reports menu and hooks up the closing callback. Adding
 * a customer, receivables and opening balances work against that one directory page, which
 * receives the context created here.
 */
#include "partners/ui/customer_screen.h"

#include "l10n/app_localizations.h"
#include "partners/ui/customer_form_page.h"
#include "partners/ui/customer_receivables_reports.h"
#include "partners/ui/customer_screen_toolbar_chip.h"
#include "partners/ui/partner_query_reports.h"
#include "reports/report_catalogue.h"
#include "partners/ui/customers_directory_page.h"
#include "partners/ui/partner_module_screen_frame.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

CustomerScreen::CustomerScreen(AccountingService& service, bool openAdd, QWidget* parent)
    : QDialog(parent), _ctx(PartnerModuleContext::fromStoreSettings(service)) {
    KitFlowLayout* flow = nullptr;
    // build() hands the toolbar layout back through flow, and the chips then take that layout's
    // parent widget as their own parent.
    QVBoxLayout* root = PartnerModuleScreenFrame::build(this, QStringLiteral("customer"), L::customerScreenTitle(), parent, flow);
    QWidget* toolbar = flow->parentWidget();
    _toolbar = flow;
    CustomerScreenToolbarChip::Options primary;
    primary.primary = true;
    flow->addWidget(customerScreenToolbarChip(QStringLiteral("add"), L::customersChipNewCustomer(),
                                              [this] { openAddCustomerPage(); }, primary, toolbar));
    CustomerScreenToolbarChip::Options receivables;
    receivables.tooltip = L::customersChipReceivablesFullTooltip();
    flow->addWidget(customerScreenToolbarChip(QStringLiteral("receipt"), L::customersChipReceivablesFull(),
                                              [this] { openReceivables(); }, receivables, toolbar));
    CustomerScreenToolbarChip::Options opening;
    opening.tooltip = L::customersChipOpeningBalancesCashPdfTooltip();
    flow->addWidget(customerScreenToolbarChip(QStringLiteral("picture_as_pdf"), L::customersChipOpeningBalancesCashPdf(),
                                              [this] { exportOpeningBalancesCash(); }, opening, toolbar));

    _directory = new CustomersDirectoryPage(_ctx, L::suppliersSearchFieldHint(), this);
    root->addWidget(_directory, 1);

    const QWidget* host = parent ? parent->window() : nullptr;
    // Takes the size of the parent's window; with no parent, or a window of width 0, it asks for
    // 1280 by 760.
    DialogFit::fit(this, host && host->width() > 0 ? host->size() : QSize(1280, 760));
    if (openAdd) {
        QPointer<CustomerScreen> self(this);
        // A zero timer fires only once the event loop runs, so open() has already shown this
        // dialog when the form opens over it.
        QTimer::singleShot(0, this, [self] {
            if (self) self->openAddCustomerPage();
        });
    }
}

CustomerScreen* CustomerScreen::open(AccountingService& service, QWidget* parent, bool openAdd,
                                     InlineQueryReportHost::Builder reports, std::function<void()> closed) {
    auto* screen = new CustomerScreen(service, openAdd, parent);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->installQueryReports(std::move(reports));
    if (closed) {
        // finished is emitted for accept and reject alike, so `closed` runs whichever way the
        // dialog ends.
        connect(screen, &QDialog::finished, screen, [closed = std::move(closed)] { closed(); });
    }
    // Qualified because the static open() of this class hides QDialog's own.
    screen->QDialog::open();
    return screen;
}

PartnerQueryReports* CustomerScreen::installQueryReports(InlineQueryReportHost::Builder reports) {
    // A second call keeps the first menu and ignores the new builder; an empty builder adds no
    // button and gives null while there is no menu.
    if (_query || !reports) return _query;
    // The customer is chosen by the report's own picker after the period.
    _query = new PartnerQueryReports(*_directory, *this, ReportCatalogue::customerScreenReports(), true,
                                     std::move(reports));
    _toolbar->addWidget(_query->button());
    return _query;
}

void CustomerScreen::openAddCustomerPage() {
    // The QPointer covers a callback that arrives after this screen has gone; otherwise the
    // directory reloads to show the change.
    CustomerFormPage::open(*_ctx.service, this, std::nullopt, [self = QPointer<CustomerScreen>(this)] {
        if (self && self->_directory) {
            self->_directory->reload();
        }
    });
}

void CustomerScreen::openReceivables() {
    if (!_directory) {
        SnackBar::show(this, L::customersLoadingDirectory());
        return;
    }
    CustomerReceivablesReports::openFull(*_directory);
}

void CustomerScreen::exportOpeningBalancesCash() {
    if (!_directory) {
        SnackBar::show(this, L::customersLoadingDirectory());
        return;
    }
    CustomerReceivablesReports::exportOpeningCash(*_directory);
}
