#include "partners/ui/customer_screen.h"

#include "l10n/app_localizations.h"
#include "partners/ui/customer_form_page.h"
#include "partners/ui/customer_receivables_reports.h"
#include "partners/ui/customer_screen_toolbar_chip.h"
#include "partners/ui/customers_directory_page.h"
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
    setObjectName(QStringLiteral("customerScreen"));
    setWindowTitle(L::customerScreenTitle());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(QStringLiteral("QDialog#customerScreen { background: #F1F5F9; }"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* appBar = new QWidget(this);
    appBar->setObjectName(QStringLiteral("customerAppBar"));
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setFixedHeight(52);
    appBar->setStyleSheet(QStringLiteral("QWidget#customerAppBar { background: %1; }").arg(AppTheme::instance().seedDark().name()));
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 0, 8, 0);
    auto* back = new QToolButton(appBar);
    back->setObjectName(QStringLiteral("customerBack"));
    back->setAutoRaise(true);
    back->setIcon(KitIcons::icon(QStringLiteral("arrow_back"), Qt::white, 22, layoutDirection()));
    back->setToolTip(L::close());
    connect(back, &QToolButton::clicked, this, &QDialog::accept);
    auto* title = new QLabel(L::customerScreenTitle(), appBar);
    title->setAlignment(Qt::AlignCenter);
    const double titleSize = LayoutBreakpoints::compactAppBarTitleSize(LayoutBreakpoints::windowSizeOf(parent ? parent : this));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: %1px;").arg(titleSize));
    bar->addWidget(back);
    bar->addWidget(title, 1);
    bar->addSpacing(36);
    root->addWidget(appBar);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("customerToolbar"));
    toolbar->setAttribute(Qt::WA_StyledBackground);
    toolbar->setStyleSheet(QStringLiteral("QWidget#customerToolbar { background: white; border-bottom: 1px solid #E2E8F0; }"));
    auto* flow = new KitFlowLayout(8, Qt::AlignHCenter, toolbar);
    flow->setContentsMargins(16, 10, 16, 10);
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
    root->addWidget(toolbar);

    _directory = new CustomersDirectoryPage(_ctx, L::suppliersSearchFieldHint(), this);
    root->addWidget(_directory, 1);

    const QWidget* host = parent ? parent->window() : nullptr;
    DialogFit::fit(this, host && host->width() > 0 ? host->size() : QSize(1280, 760));
    if (openAdd) {
        QPointer<CustomerScreen> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->openAddCustomerPage();
        });
    }
}

void CustomerScreen::open(AccountingService& service, QWidget* parent, bool openAdd) {
    CustomerScreen screen(service, openAdd, parent);
    screen.exec();
}

void CustomerScreen::openAddCustomerPage() {
    QPointer<CustomerScreen> self(this);
    const std::optional<bool> saved = CustomerFormPage::open(*_ctx.service, this);
    if (self && saved && *saved && _directory) {
        _directory->reload();
    }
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
