/*
 * Loads products, warehouses, source stock and the transfer log through the accounting service and
 * shows them as one of three stacked pages: status, workspace or log. State changes go into the
 * members first and then through _showAll(), which picks the page from them, so flags such as
 * _loading must be set before it is called. A load runs in a fixed order: lists, the two ends, the
 * log if it is the open view, then the source's stock. Service calls may throw, and a QPointer is
 * checked after them before members are touched again.
 */
#include "inventory/ui/warehouse_transfer_screen.h"
#include "l10n/built_in_name_text.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/inventory_embedded_chrome.h"
#include "inventory/ui/warehouse_transfer_detail_dialog.h"
#include "inventory/ui/warehouse_transfer_saved_dialog.h"
#include "inventory/ui/warehouse_transfer_view_parts.h"
#include "inventory/warehouse_defaults.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The screen itself: its frame, loading, the choice between workspace and
// log, and the dialogs it opens. The pages are built in
// warehouse_transfer_screen_layout.cpp and drawn in
// warehouse_transfer_screen_drawing.cpp; the draft and its submit live in
// warehouse_transfer_screen_draft.cpp.

using L = AppLocalizations;

// The order matters: the pages are built before the chrome that holds them, and the scan host
// comes after the workspace because it is given the search field. load() comes last, since it
// redraws at once and needs the chrome, the pages and the view button.
WarehouseTransferScreen::WarehouseTransferScreen(AccountingService& service, bool scannerOn,
                                                 std::function<void()> onClose, Section initialSection,
                                                 QWidget* parent)
    : QWidget(parent), _service(service), _scannerOn(scannerOn), _onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("warehouseTransferScreen"));
    setLayoutDirection(Qt::RightToLeft);
    _view = initialSection == Section::history ? View::history : View::workspace;
    const AppStyleColors& c = AppTheme::instance().colors();

    _viewButton = new QToolButton;
    _viewButton->setObjectName(QStringLiteral("transferViewButton"));
    _viewButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _viewButton->setAutoRaise(true);
    // On the header's colour also under the pointer.
    _viewButton->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-weight: 700; padding: 4px 8px; border: none; "
                       "border-radius: 8px; background: transparent; }"
                       " QToolButton:hover, QToolButton:pressed { background: %2; }")
            .arg(AppDesign::css(c.onAccent), AppDesign::css(c.onAccentButtonHover)));
    connect(_viewButton, &QToolButton::clicked, this, &WarehouseTransferScreen::toggleView);

    _pages = new QStackedWidget;
    auto* statusPage = new QWidget;
    auto* statusLayout = new QVBoxLayout(statusPage);
    statusLayout->addStretch();
    _status = new QLabel(statusPage);
    _status->setObjectName(QStringLiteral("transferStatus"));
    _status->setAlignment(Qt::AlignCenter);
    _status->setWordWrap(true);
    _status->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; padding: 24px;").arg(AppDesign::css(c.textMuted)));
    statusLayout->addWidget(_status);
    _retry = new QPushButton(L::whTransferRetry(), statusPage);
    UiStyleTokens::applyOutlinedButtonStyle(_retry);
    connect(_retry, &QPushButton::clicked, this, &WarehouseTransferScreen::load);
    statusLayout->addWidget(_retry, 0, Qt::AlignHCenter);
    statusLayout->addStretch();
    // The order of adding fixes the page numbers used by _showAll() and statusText(): 0 status, 1
    // workspace, 2 log.
    _pages->addWidget(statusPage);
    _workspace = _buildWorkspace();
    _pages->addWidget(_workspace);
    _pages->addWidget(_buildHistory());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _chrome = new InventoryEmbeddedChrome(L::whTransferTitle(), [this] {
        if (_onClose) {
            _onClose();
        }
    }, _pages, {_viewButton}, this);
    root->addWidget(_chrome);

    if (_scannerOn) {
        HardwareBarcodeScanner::instance().setEnabled(true);
        // The callback ignores its argument and takes the search field's text, so a scan follows
        // the same path as a typed search.
        _scanHost = new HardwareBarcodeScanHost(this, _search, [this](const QString&) {
            _searchText = _search->text();
            quickAddBySearch();
        });
    }
    load();
}

void WarehouseTransferScreen::_msg(const QString& text, bool failure) {
    SnackBar::show(this, text, failure ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// Gives a dash for an empty id, an id not in the loaded list and a warehouse without a name, so
// the result is never blank for these.
QString WarehouseTransferScreen::warehouseName(const QString& id) const {
    for (const WarehouseRow& w : _warehouses) {
        if (!id.isEmpty() && w.id == id) {
            return w.name.isEmpty() ? QStringLiteral("—") : BuiltInNameText::display(w.name);
        }
    }
    return QStringLiteral("—");
}

// The arrow has no direction of its own. Between two Latin names, A to B, it would join their
// left-to-right run and show as "A ← B", pointing at the source. The mark on each side keeps it
// right to left: A stands at the right and the arrow points left to B.
QString WarehouseTransferScreen::routeText(const std::optional<QString>& from, const std::optional<QString>& to) {
    const QChar rlm = BidiText::kRightToLeftMark;
    return WarehouseTransferViewParts::orDash(from) + QLatin1Char(' ') + rlm + QStringLiteral("←") + rlm +
           QLatin1Char(' ') + WarehouseTransferViewParts::orDash(to);
}

// An empty id becomes an unset one; the lines keep their order.
WarehouseTransferNoteInput WarehouseTransferScreen::noteInput(const WarehouseTransferRow& transfer,
                                                              const std::vector<WarehouseTransferLineRow>& lines) {
    WarehouseTransferNoteInput in;
    in.id = transfer.id.isEmpty() ? std::nullopt : std::optional<QString>(transfer.id);
    in.fromWarehouseName = transfer.fromWarehouseName;
    in.toWarehouseName = transfer.toWarehouseName;
    in.transferDate = transfer.transferDate;
    in.notes = transfer.notes;
    for (const WarehouseTransferLineRow& l : lines) {
        in.lines << WarehouseTransferNoteInput::Line{l.productName, l.productBarcode, l.quantity};
    }
    return in;
}

// ---- Loading ----

void WarehouseTransferScreen::load() {
    // Also the retry button's slot, so the old failure is cleared and the loading state drawn
    // before the reads start.
    _loading = true;
    _failure.clear();
    _showAll();
    QPointer<WarehouseTransferScreen> self(this);
    // Read into locals first: if the second read throws, the products and warehouses already held
    // stay as a matching pair.
    std::vector<ProductRow> products;
    std::vector<WarehouseRow> warehouses;
    try {
        products = _service.catalog().listProducts(false, false);
        warehouses = _service.inventory().listWarehouses(true);
    } catch (const std::exception& e) {
        if (!self) {
            return;
        }
        _failure = L::whTransferLoadFailed(UserErrorText::of(e));
        // Cleared before drawing, because _showAll() puts loading ahead of a failure and would go
        // on showing "…".
        _loading = false;
        _showAll();
        return;
    }
    if (!self) {
        return;
    }
    // Works from the fresh list and the ends chosen so far. It must come before the list is moved
    // into _warehouses below, which leaves the local one unusable.
    const WarehouseDefaults::TransferEnds ends =
        WarehouseDefaults::transferEnds(warehouses, _sourceId, _destinationId);
    _products = std::move(products);
    _warehouses = std::move(warehouses);
    _sourceId = ends.source;
    _destinationId = ends.destination;
    _loading = false;
    // In the workspace the log is not read here; toggleView() fetches it when it is opened while
    // still empty.
    if (_view == View::history) {
        _loadHistory();
    }
    // Also does the final redraw: each of its paths ends in _showAll() unless the screen is gone.
    _refreshSourceStock();
}

void WarehouseTransferScreen::_refreshSourceStock() {
    if (_sourceId.isEmpty()) {
        _draft.clearSourceStock();
        _showAll();
        return;
    }
    QPointer<WarehouseTransferScreen> self(this);
    // Stays empty if the read throws. The draft is then given the empty table after the message,
    // so the figures of an earlier source are not passed off as this one's.
    QHash<QString, double> stock;
    try {
        stock = _service.catalog().warehouseStockQtyByProductId(_sourceId);
    } catch (const std::exception& e) {
        if (self) {
            _msg(UserErrorText::of(e), true);
        }
    }
    if (!self) {
        return;
    }
    // Drops an entry without a product id, since no product could match it; a null and an empty
    // QString are the same key.
    stock.remove(QString());
    _draft.setSourceStock(std::move(stock));
    _showAll();
}

void WarehouseTransferScreen::_loadHistory() {
    _historyLoading = true;
    _showAll();
    QPointer<WarehouseTransferScreen> self(this);
    try {
        auto rows = _service.inventory().listWarehouseTransfers();
        if (!self) {
            return;
        }
        _history = std::move(rows);
    } catch (const std::exception&) {
        if (!self) {
            return;
        }
        // The previous list stays.
    }
    // Reached after success and failure alike; otherwise the log would stay on "…".
    _historyLoading = false;
    _showAll();
}

// ---- Views ----

void WarehouseTransferScreen::toggleView() {
    // The view changes first, so the loading text of a fetch appears on the log's page. A log that
    // already has rows is shown as it is, without a new read.
    _setView(_view == View::workspace ? View::history : View::workspace);
    if (_view == View::history && _history.empty()) {
        _loadHistory();
    }
}

void WarehouseTransferScreen::_setView(View view) {
    _view = view;
    _showAll();
}

// The label keeps its last text while another page is open, so the page number decides whether
// that text counts.
QString WarehouseTransferScreen::statusText() const {
    return _pages->currentIndex() == 0 ? _status->text() : QString();
}

// Redraws everything from the members. The first status that applies wins: loading, failed load,
// too few warehouses (workspace only), log loading, log empty. With no status the page of the
// current view is filled and shown.
void WarehouseTransferScreen::_showAll() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const bool workspace = _view == View::workspace;
    _chrome->titleLabel()->setText(workspace ? L::whTransferTitle() : L::whTransferLogTitle());
    // With 0 or 1 warehouses there is no switch between the views; from 2 on it appears once
    // loading is done.
    _viewButton->setVisible(!_loading && _warehouses.size() > 1);
    _viewButton->setText(workspace ? L::whTransferLogButton() : L::whTransferNewButton());
    _viewButton->setIcon(KitIcons::icon(workspace ? QStringLiteral("history") : QStringLiteral("swap_horiz"), c.onAccent, 20));
    // A scan adds to the draft, so it is off while the log is open. The host is null when the
    // screen was made without a scanner.
    if (_scanHost) {
        _scanHost->setEnabled(workspace);
    }
    QString status;
    if (_loading) {
        status = QStringLiteral("…");
    } else if (!_failure.isEmpty()) {
        status = _failure;
    } else if (workspace && _warehouses.size() < 2) {
        status = L::whTransferNeedTwoWarehouses();
    } else if (!workspace && _historyLoading) {
        status = QStringLiteral("…");
    } else if (!workspace && _history.empty()) {
        status = L::whTransferHistoryEmpty();
    }
    // Offered only for a failed load(); a failed log read does not set _failure.
    _retry->setVisible(!_loading && !_failure.isEmpty());
    // The workspace and log widgets are not refreshed under a status; the call that clears it
    // fills them.
    if (!status.isEmpty()) {
        _status->setText(status);
        _pages->setCurrentIndex(0);
        return;
    }
    if (workspace) {
        _pages->setCurrentIndex(1);
        _showToolbar();
        _showProducts();
        _showLines();
        _applyLayout();
    } else {
        _pages->setCurrentIndex(2);
        _showHistory();
    }
}

// Brings the controls in line with _saving. _showAll() does not call it itself, so it must follow
// each change of the flag.
void WarehouseTransferScreen::_applySaving() {
    _submit->setEnabled(!_saving);
    _submit->setText(_saving ? L::whTransferSaving() : L::whTransferSubmit());
    _submit->setIcon(_saving ? KitIcons::icon(QStringLiteral("schedule"), AppTheme::instance().colors().onAccent, 18)
                             : KitIcons::icon(QStringLiteral("check"), AppTheme::instance().colors().onAccent, 18));
    // The draft that is being saved stays as it was sent.
    for (QWidget* w : std::initializer_list<QWidget*>{_search, _addButton, _productPanel, _linesPanel, _toolbar}) {
        if (w) {
            w->setEnabled(!_saving);
        }
    }
}

// Stacks the panels in a compact window and sets them side by side in a wide one, where the
// right-to-left direction puts the first at the right. The stretches share the room: of 900 pixels
// of height the first gets about 500 and the second 400 (5 to 4); of 1000 of width, about 400 and
// 600 (4 to 6).
void WarehouseTransferScreen::_applyLayout() {
    // A resize may arrive before the panels exist.
    if (!_panels) {
        return;
    }
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    _panels->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    _panels->setStretch(0, compact ? 5 : 4);
    _panels->setStretch(1, compact ? 4 : 6);
}

void WarehouseTransferScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyLayout();
}

// Does nothing while the screen is hidden, so the dialog does not open over whatever replaced it.
void WarehouseTransferScreen::_showTransferSavedDialog(const WarehouseTransferNoteInput& note, qint64 lineCount) {
    if (!isVisible()) {
        return;
    }
    WindowModal::open(new WarehouseTransferSavedDialog(_service.context().storeSettings(), note, lineCount, this));
}

// Reads the lines anew on each call. A transfer without an id is ignored, and a failed read gives
// a message and no dialog.
void WarehouseTransferScreen::showTransferDetail(const WarehouseTransferRow& transfer) {
    if (transfer.id.isEmpty()) {
        return;
    }
    QPointer<WarehouseTransferScreen> self(this);
    std::vector<WarehouseTransferLineRow> lines;
    try {
        lines = _service.inventory().listWarehouseTransferLines(transfer.id);
    } catch (const std::exception& e) {
        if (self) {
            _msg(UserErrorText::of(e), true);
        }
        return;
    }
    // The read may outlast the screen or its being shown; the dialog needs both.
    if (!self || !isVisible()) {
        return;
    }
    // The same lines make the note and the dialog's rows, so the print matches what is on the
    // screen.
    WindowModal::open(
        new WarehouseTransferDetailDialog(_service.context().storeSettings(), noteInput(transfer, lines), lines, this));
}
