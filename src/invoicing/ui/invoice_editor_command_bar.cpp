/*
 * Builds the three bands above the invoice lines and turns what the user does in them into signals
 * of this object. The constructor creates the bands and connectBands() wires them: some taps are
 * relayed at once, others one event-loop turn later, and entries of the "more" menu go through
 * runMenuEntry(). What the editor sets passes straight down to the bands. Two flags, one for the
 * compact window and one for the user's wish, together decide whether the recent strip is visible.
 * A tap in that strip ends in showInvoiceSheet(), which opens the sheet here and reads the strip
 * again after a return.
 */
#include "invoicing/ui/invoice_editor_command_bar.h"

#include "invoicing/ui/invoice_editor_config.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_sheet_dialog.h"
#include "invoicing/ui/recent_invoices_ribbon.h"

#include <QDebug>
#include <QTimer>
#include <exception>

using ToolbarModel = InvoiceEditorToolbarModel;

// Keeps references to the service and the config, so both must outlive this object. The page is
// the parent given to the bands and is held through a QPointer, which turns null once the page is
// destroyed.
InvoiceEditorCommandBar::InvoiceEditorCommandBar(AccountingService& service, const InvoiceEditorConfig& config,
                                                 EditorMoneyFormat money, RecentInvoicesKind ribbonKind,
                                                 const QString& title, QWidget* page)
    : _service(service), _config(config), _money(std::move(money)), _page(page) {
    // Each mode other than purchase counts as the sale side.
    const DocumentSide side =
        _config.mode == InvoiceEditorMode::purchase ? DocumentSide::Purchase : DocumentSide::Sale;
    _topBar = new InvoiceEditorTopBar(side, page->layoutDirection() == Qt::RightToLeft, title, page);
    _toolbar = new InvoiceEditorToolbar(page);
    _ribbon = new RecentInvoicesRibbon(_service, ribbonKind, page);
    _ribbon->setStoredSaleLimit(_config.uiPrefs.recentSaleInvoicesRibbonLimit());
    _ribbon->setMoneyFormat(_money);
    // Must come last, because the band pointers are null until the lines above have set them.
    connectBands();
}

void InvoiceEditorCommandBar::connectBands() {
    connect(_topBar, &InvoiceEditorTopBar::backRequested, this, &InvoiceEditorCommandBar::backRequested);
    connect(_topBar, &InvoiceEditorTopBar::dateRequested, this, &InvoiceEditorCommandBar::dateRequested);
    connect(_topBar, &InvoiceEditorTopBar::draftsRequested, this, &InvoiceEditorCommandBar::draftsRequested);
    connect(_topBar, &InvoiceEditorTopBar::menuEntryChosen, this, [this](const QString& value) {
        // After the menu has closed.
        QTimer::singleShot(0, this, [this, value] { runMenuEntry(value); });
    });

    // Taps that rebuild the toolbar run once the tapped chip's events are done.
    auto later = [this](void (InvoiceEditorCommandBar::*signal)()) {
        // The tap only posts a zero timer, and the signal goes out on the next turn of the event
        // loop. With this object as the timer's context, a pending tap is dropped if the bar is
        // destroyed first.
        return [this, signal] { QTimer::singleShot(0, this, [this, signal] { Q_EMIT(this->*signal)(); }); };
    };
    // Wraps a fixed destination into a slot without arguments. Unlike the taps above, it emits at
    // once.
    auto open = [this](Destination destination) {
        return [this, destination] { Q_EMIT destinationRequested(destination); };
    };
    connect(_toolbar, &InvoiceEditorToolbar::dateRequested, this, &InvoiceEditorCommandBar::dateRequested);
    connect(_toolbar, &InvoiceEditorToolbar::warehouseRequested, this, &InvoiceEditorCommandBar::warehouseRequested);
    connect(_toolbar, &InvoiceEditorToolbar::draftsRequested, this, &InvoiceEditorCommandBar::draftsRequested);
    connect(_toolbar, &InvoiceEditorToolbar::saleModeRequested, this,
            later(&InvoiceEditorCommandBar::saleModeRequested));
    connect(_toolbar, &InvoiceEditorToolbar::quoteDeskRequested, this, open(Destination::quoteDesk));
    connect(_toolbar, &InvoiceEditorToolbar::priceListRequested, this, &InvoiceEditorCommandBar::priceListRequested);
    connect(_toolbar, &InvoiceEditorToolbar::archiveRequested, this, open(Destination::archive));
    connect(_toolbar, &InvoiceEditorToolbar::ribbonToggleRequested, this,
            later(&InvoiceEditorCommandBar::ribbonToggleRequested));
    connect(_toolbar, &InvoiceEditorToolbar::returnsRequested, this, open(Destination::returns));
    connect(_toolbar, &InvoiceEditorToolbar::settlementRequested, this,
            later(&InvoiceEditorCommandBar::settlementRequested));

    connect(_ribbon, &RecentInvoicesRibbon::invoiceTapped, this, &InvoiceEditorCommandBar::showInvoiceSheet);
}

void InvoiceEditorCommandBar::setTitle(const QString& title) { _topBar->setTitle(title); }

// May be called on each resize: apart from the one-time hiding, it only sets states derived from
// its two arguments and the stored wish for the strip.
void InvoiceEditorCommandBar::applyLayout(bool compact, bool dense) {
    if (compact && !_compactDefaultsApplied) {
        // The strip is hidden once, the first time the window is compact.
        _compactDefaultsApplied = true;
        // Because the flag itself changes, the strip stays away when the window grows again: after
        // applyLayout(true, false) and then applyLayout(false, false) the toolbar is back, but the
        // strip waits for setRibbonShown(true).
        _ribbonShown = false;
    }
    _compact = compact;
    _toolbar->setVisible(!compact);
    _ribbon->setVisible(!compact && _ribbonShown);
    _toolbar->setDense(dense);
    _topBar->setCompact(compact);
    _topBar->setCompactTitle(compact);
}

// On a compact window the wish is only stored; the strip then appears at the next applyLayout()
// with compact false.
void InvoiceEditorCommandBar::setRibbonShown(bool on) {
    _ribbonShown = on;
    _ribbon->setVisible(!_compact && on);
}

void InvoiceEditorCommandBar::rebuildToolbar(const InvoiceEditorToolbar::Content& content) {
    _toolbar->rebuild(content);
}

void InvoiceEditorCommandBar::setDraftsIndicator(const QString& label, int badge, const QString& newInvoiceLabel) {
    _toolbar->setDraftsIndicator(label, badge, newInvoiceLabel,
                                 _config.mode == InvoiceEditorMode::purchase ? DocumentSide::Purchase
                                                                             : DocumentSide::Sale);
    _topBar->setDraftsIndicator(badge, label);
}

void InvoiceEditorCommandBar::setMenu(const InvoiceEditorToolbarModel::Inputs& inputs, const QString& draftsLabel) {
    _topBar->setMenuEntries(inputs, draftsLabel);
}

void InvoiceEditorCommandBar::setDateEditable(bool editable) { _topBar->setDateEditable(editable); }

// Emits the same signals as the matching toolbar chips, so the editor needs one handler for both
// ways in. The emission is direct; the delay that lets the menu close first is added where the
// menu's signal is connected.
void InvoiceEditorCommandBar::runMenuEntry(const QString& value) {
    const std::optional<ToolbarModel::MenuEntry> entry = ToolbarModel::menuEntryOf(value);
    if (!entry) {
        return;
    }
    switch (*entry) {
    case ToolbarModel::MenuEntry::draft:
        Q_EMIT draftsRequested();
        break;
    case ToolbarModel::MenuEntry::ribbon:
        Q_EMIT ribbonToggleRequested();
        break;
    case ToolbarModel::MenuEntry::archive:
        Q_EMIT destinationRequested(Destination::archive);
        break;
    case ToolbarModel::MenuEntry::quoteMode:
        Q_EMIT destinationRequested(Destination::quoteDesk);
        break;
    case ToolbarModel::MenuEntry::edit:
        Q_EMIT destinationRequested(Destination::editList);
        break;
    case ToolbarModel::MenuEntry::returnPick:
        Q_EMIT destinationRequested(Destination::returns);
        break;
    case ToolbarModel::MenuEntry::settle:
        Q_EMIT settlementRequested();
        break;
    case ToolbarModel::MenuEntry::addProduct:
        Q_EMIT addProductRequested();
        break;
    }
}

// ---------------------------------------------------------------- recent strip

void InvoiceEditorCommandBar::setRibbonKind(RecentInvoicesKind kind, bool readNow) {
    // An unchanged kind ends the call here, so readNow has no effect then; call
    // refreshRecentInvoices() to force a read.
    if (kind == _ribbon->kind()) {
        return;
    }
    _ribbon->setKind(kind);
    if (readNow) {
        refreshRecentInvoices();
    }
}

void InvoiceEditorCommandBar::refreshRecentInvoices() {
    try {
        _ribbon->refresh();
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen ribbon: " + QString::fromUtf8(e.what());
    }
}

void InvoiceEditorCommandBar::loadRecentInvoicesDeferred() { _ribbon->loadDeferred(); }

void InvoiceEditorCommandBar::showInvoiceSheet(const InvoiceListRow& row, DocumentSide side) {
    if (row.id.trimmed().isEmpty() || !_page) {
        return;
    }
    InvoiceSheetDialog::Options options;
    options.money = _money;
    // Null means that no sheet was opened, and there is nothing to connect.
    InvoiceSheetDialog* sheet = InvoiceSheetDialog::open(_service, _page, row, side, std::move(options));
    if (!sheet) {
        return;
    }
    QPointer<InvoiceEditorCommandBar> self(this);
    connect(sheet, &InvoiceSheetDialog::returnFinished, this, [self](bool saved) {
        if (!self) {
            return;
        }
        // A saved return changed the books: the home reloads its figures,
        // as after a return from the edit list.
        if (saved && self->_config.onAfterMutation) {
            self->_config.onAfterMutation();
        }
        // The pointer is tested a second time because the callback above runs the opener's code,
        // which may have closed the page and destroyed this bar. The strip is read again whether
        // or not the return was saved, but only while the page is visible.
        if (self && self->_page && self->_page->isVisible()) {
            self->refreshRecentInvoices();
        }
    });
}
