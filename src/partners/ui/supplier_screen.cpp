/*
 * Puts the toolbar and the suppliers directory into one dialog and connects them. Row requests for
 * opening balances and reports come back here through handlers set on the directory, and the forms
 * opened from here reload the list once they report back. Panels are made on demand by registered
 * factories and handed to the directory to show, while `_current` records which one is up. The
 * constructor builds the frame first, then the directory, because the later steps use both.
 */
#include "partners/ui/supplier_screen.h"

#include "l10n/app_localizations.h"
#include "partners/ui/customer_screen_toolbar_chip.h"
#include "partners/ui/partner_module_screen_frame.h"
#include "partners/ui/supplier_form_page.h"
#include "partners/ui/supplier_opening_balance_form_page.h"
#include "partners/ui/supplier_report_dialog.h"
#include "partners/ui/suppliers_directory_page.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

SupplierScreen::SupplierScreen(AccountingService& service, bool openAdd, QWidget* parent)
    : QDialog(parent), _ctx(PartnerModuleContext::fromStoreSettings(service)) {
    // build() sets `_toolbar`, which the next lines dereference, so it has to run first.
    QVBoxLayout* root = PartnerModuleScreenFrame::build(this, QStringLiteral("supplier"), L::supplierScreenTitle(), parent, _toolbar);
    QWidget* strip = _toolbar->parentWidget();
    _toolbar->addWidget(supplierScreenToolbarChip(QStringLiteral("add"), L::suppliersChipNewSupplier(),
                                                  [this] { openAddSupplierPage(); }, true, strip));

    _directory = new SuppliersDirectoryPage(_ctx, L::suppliersSearchFieldHint(), this);
    _directory->setOpeningBalanceHandler([this](const PartnerDirectoryRow& row) { openOpeningBalance(row); });
    root->addWidget(_directory, 1);
    // A row's supplier reports open the report dialog for that supplier.
    setReportRunner([](SupplierScreen& screen, ReportId report, const QString& supplierId) {
        // The row may not be found; the report then opens with an empty supplier name.
        const PartnerDirectoryRow* row = screen.directory()->rowById(supplierId);
        SupplierReportDialog::open(screen.context(), &screen, supplierId, row ? row->name : QString(), report);
    });

    const QWidget* host = parent ? parent->window() : nullptr;
    // Fits to the parent window's size, or to 1280 by 760 when there is no parent or its width is
    // still 0.
    DialogFit::fit(this, host && host->width() > 0 ? host->size() : QSize(1280, 760));
    if (openAdd) {
        QPointer<SupplierScreen> self(this);
        // Waits for the event loop, so the form opens after construction has finished and not from
        // inside it.
        QTimer::singleShot(0, this, [self] {
            if (self) self->openAddSupplierPage();
        });
    }
}

void SupplierScreen::openAddSupplierPage() {
    SupplierFormPage::open(*_ctx.service, this, std::nullopt, [self = QPointer<SupplierScreen>(this)] {
        if (self && self->_directory) {
            self->_directory->reload();
        }
    });
}

void SupplierScreen::openOpeningBalance(const PartnerDirectoryRow& supplier) {
    if (supplier.id.trimmed().isEmpty()) {
        SnackBar::show(this, L::supplierOpeningBalanceFormErrSearchPickSupplier(), SnackBar::Kind::Error);
        return;
    }
    SupplierOpeningBalanceFormPage::open(_ctx, supplier, this, [self = QPointer<SupplierScreen>(this)] {
        if (self && self->_directory) {
            self->_directory->reload();
        }
    });
}

void SupplierScreen::setPanelFactory(SupplierMainPanel panel, PanelFactory factory) {
    // The directory is the built-in view and takes no factory. For other panels, a replaced
    // factory has no effect while a panel made by the old one still exists.
    if (panel == SupplierMainPanel::directory) {
        return;
    }
    _factories[panel] = std::move(factory);
}

bool SupplierScreen::hasPanel(SupplierMainPanel panel) const {
    return panel == SupplierMainPanel::directory || _factories.count(panel) > 0;
}

void SupplierScreen::showPanel(SupplierMainPanel panel) {
    if (!hasPanel(panel)) {
        return;
    }
    QWidget* shown = nullptr;
    if (panel != SupplierMainPanel::directory) {
        QPointer<QWidget>& made = _panels[panel];
        // The guarded pointer turns null if the panel was destroyed elsewhere, and the factory
        // then runs again. If it returns null, the current view stays and no signal is sent.
        if (!made) {
            made = _factories[panel](*this);
        }
        shown = made;
        if (!shown) {
            return;
        }
    }
    _current = panel;
    // A null `shown` stands for the directory's own list. `_current` is already updated here, so
    // slots of panelChanged() read the new panel.
    _directory->showPanel(shown);
    emit panelChanged(panel);
}

void SupplierScreen::togglePanel(SupplierMainPanel panel) {
    // With outstanding on show, toggling outstanding returns to the directory, while toggling
    // balancesCheck switches straight to that panel.
    showPanel(_current == panel ? SupplierMainPanel::directory : panel);
}

void SupplierScreen::setReportRunner(ReportRunner runner) {
    _reportRunner = std::move(runner);
    if (!_reportRunner) {
        // Clearing the handler, and not just the runner, is what makes the rows stop offering
        // reports.
        _directory->setReportHandler(nullptr);
        return;
    }
    _directory->setReportHandler([this](ReportId report, const QString& supplierId) {
        if (_reportRunner) {
            _reportRunner(*this, report, supplierId);
        }
    });
}
