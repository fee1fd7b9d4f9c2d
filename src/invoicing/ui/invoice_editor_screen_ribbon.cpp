// The invoice editor's strip of recent documents and the sheet it opens.
#include "invoicing/ui/invoice_editor_screen.h"

#include "invoicing/ui/invoice_sheet_dialog.h"
#include "invoicing/ui/recent_invoices_ribbon.h"

#include <QDebug>
#include <QPointer>
#include <exception>

namespace {
RecentInvoicesKind ribbonKindOf(const InvoiceEditorScreen& screen) {
    if (!screen.isSale()) {
        return RecentInvoicesKind::purchases;
    }
    return screen.isPriceQuoteFlow() ? RecentInvoicesKind::priceQuotes : RecentInvoicesKind::sales;
}
} // namespace

QWidget* InvoiceEditorScreen::buildRecentInvoicesRibbon() {
    const RecentInvoicesKind kind = ribbonKindOf(*this);
    _ribbon = new RecentInvoicesRibbon(_service, kind, this);
    _ribbon->setStoredSaleLimit(_config.uiPrefs.recentSaleInvoicesRibbonLimit());
    _ribbon->setMoneyFormat(_money);
    connect(_ribbon, &RecentInvoicesRibbon::invoiceTapped, this, &InvoiceEditorScreen::showRibbonInvoiceSheet);
    // Every save and every sale issued from a quote refreshes the strip,
    // shown or hidden.
    connect(this, &InvoiceEditorScreen::invoiceSaved, this, [this] { refreshRecentInvoices(); });
    return _ribbon;
}

void InvoiceEditorScreen::syncRecentInvoicesRibbon() {
    if (!_ribbon) {
        return;
    }
    const RecentInvoicesKind kind = ribbonKindOf(*this);
    if (kind != _ribbon->kind()) {
        _ribbon->setKind(kind);
        if (_loadedOnce) {
            refreshRecentInvoices();
        }
    }
}

void InvoiceEditorScreen::refreshRecentInvoices() {
    try {
        _ribbon->refresh();
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen ribbon: " + QString::fromUtf8(e.what());
    }
}

void InvoiceEditorScreen::showRibbonInvoiceSheet(const InvoiceListRow& row, bool isSale) {
    if (row.id.trimmed().isEmpty()) {
        return;
    }
    InvoiceSheetDialog::Options options;
    options.money = _money;
    InvoiceSheetDialog* sheet = InvoiceSheetDialog::open(_service, this, row, isSale, std::move(options));
    if (!sheet) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    connect(sheet, &InvoiceSheetDialog::returnFinished, this, [self](bool saved) {
        if (!self) {
            return;
        }
        // A saved return changed the books: the home reloads its figures,
        // as after a return from the edit list.
        if (saved && self->config().onAfterMutation) {
            self->config().onAfterMutation();
        }
        if (self->isVisible()) {
            self->refreshRecentInvoices();
        }
    });
}
