/*
 * Runs the screen where damaged stock is written off and its history is read and exported. load
 * reads products, warehouses and the chosen warehouse's quantities, installs them together,
 * redraws through _showAll and then loads the history. Typing, list clicks and scans set
 * _selected; submit checks it, asks through a replaceable handler and passes the answer to
 * _writeOff, which records the loss and loads again. _busy is held from the question to the
 * result. Dialog answers reach the screen through a QPointer, since it may be gone by then.
 */
#include "inventory/ui/damaged_stock_screen.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "foundation/double_text.h"
#include "inventory/damaged_stock_write_off_check.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/inventory_confirm_dialog.h"
#include "inventory/ui/inventory_embedded_chrome.h"
#include "inventory/ui/inventory_pdf_save_picker.h"
#include "inventory/ui/warehouse_picker_chip.h"
#include "invoicing/barcode_scan_match.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "storage/user_error_text.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// Plain text format shows product names and error texts as they are, even when they contain
// something that looks like HTML.
QLabel* label(const QString& text, const QString& css, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(css);
    return l;
}

// Services hold no stock to write off. Searching, typing and scanning all match against this
// filtered copy.
std::vector<ProductRow> stockProducts(const std::vector<ProductRow>& products) {
    std::vector<ProductRow> out;
    for (const ProductRow& p : products) {
        if (!p.isService) {
            out.push_back(p);
        }
    }
    return out;
}

QString nameOf(const ProductRow& p) { return p.name.isEmpty() ? QStringLiteral("-") : p.name; }

// These are the real dialogs. Both give their answer through a callback and not as a return value,
// so the code after a call must not expect the answer yet.
DamagedStockScreen::Handlers defaultHandlers() {
    DamagedStockScreen::Handlers h;
    h.confirm = [](QWidget* parent, const QString& title, const QString& body,
                   std::function<void(bool)> answered) {
        InventoryConfirmDialog::Spec spec;
        spec.objectName = QStringLiteral("damagedConfirmDialog");
        spec.icon = QStringLiteral("delete_sweep");
        // The colour is read when the question opens, so it follows the theme in force at that
        // moment.
        spec.iconColor = AppTheme::instance().colors().errorStrong;
        spec.title = title;
        spec.body = body;
        spec.yesText = L::invDamagedStockSubmit();
        WindowModal::open(new InventoryConfirmDialog(parent, spec), [answered = std::move(answered)](int result) {
            // Any result other than Accepted, such as closing the dialog, counts as no.
            answered(result == QDialog::Accepted);
        });
    };
    h.chooseSavePath = [](QWidget* parent, const QString& fileName,
                          std::function<void(const std::optional<QString>&)> chosen) {
        InventoryPdfSavePicker::choose(parent, L::invDamagedStockReportTitle(), fileName, std::move(chosen));
    };
    return h;
}
} // namespace

// The result list, the selection card, the history table and the export all take their numbers
// from here, so a quantity reads the same in each.
QString DamagedStockScreen::plainNumber(double value) { return DoubleText::toQString(value); }

// Blank text gives a dash, and text that cannot be read as a date comes back unchanged, so the
// user still sees what is stored. Seconds are dropped; English joins the date parts with hyphens,
// otherwise slashes are used.
QString DamagedStockScreen::formatDate(const QString& stored, bool english) {
    if (stored.trimmed().isEmpty()) {
        return QStringLiteral("—");
    }
    QDateTime when = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(stored, Qt::ISODate);
    }
    if (!when.isValid()) {
        return stored;
    }
    return when.toString(english ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy/MM/dd HH:mm"));
}

// The order matters: the tabs create the widgets that load fills and the search field that the
// scan host takes, so both of those steps come after them.
DamagedStockScreen::DamagedStockScreen(AccountingService& service, bool soundsOn, bool scannerOn,
                                       std::function<void()> onClose, Section initialSection, QWidget* parent)
    : QWidget(parent), _service(service), _soundsOn(soundsOn), _scannerOn(scannerOn), _onClose(std::move(onClose)),
      _handlers(defaultHandlers()) {
    setObjectName(QStringLiteral("damagedStockScreen"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();

    // Page 0 is the status page and page 1 the tabs; _showAll switches by these numbers, so the
    // pages must be added in this order.
    _pages = new QStackedWidget;
    auto* statusPage = new QWidget;
    auto* sl = new QVBoxLayout(statusPage);
    sl->addStretch();
    _status = label(QString(), QStringLiteral("color: %1; font-size: 15px; padding: 24px;").arg(AppDesign::css(c.textMuted)), statusPage);
    _status->setObjectName(QStringLiteral("damagedStatus"));
    _status->setAlignment(Qt::AlignCenter);
    sl->addWidget(_status);
    _retry = new QPushButton(L::invLoadRetry(), statusPage);
    UiStyleTokens::applyOutlinedButtonStyle(_retry);
    connect(_retry, &QPushButton::clicked, this, &DamagedStockScreen::load);
    sl->addWidget(_retry, 0, Qt::AlignHCenter);
    sl->addStretch();
    _pages->addWidget(statusPage);

    _tabs = new QTabWidget;
    _tabs->setObjectName(QStringLiteral("damagedTabs"));
    _tabs->addTab(_buildDisposeTab(), KitIcons::icon(QStringLiteral("delete_sweep"), seed, 20), L::invDamagedDisposeMenu());
    _tabs->addTab(_buildHistoryTab(), KitIcons::icon(QStringLiteral("history"), seed, 20), L::invDamagedStockReportTitle());
    // Tab 0 is the write-off and tab 1 the history; _writeOff relies on the same numbers.
    _tabs->setCurrentIndex(initialSection == Section::history ? 1 : 0);
    _pages->addWidget(_tabs);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The close callback may be empty, in which case closing does nothing here.
    root->addWidget(new InventoryEmbeddedChrome(L::invDamagedStockTitle(), [this] {
        if (_onClose) {
            _onClose();
        }
    }, _pages, {}, this));

    if (_scannerOn) {
        HardwareBarcodeScanner::instance().setEnabled(true);
        // Scans go to _onScan and not through the handler for typed text.
        _scanHost = new HardwareBarcodeScanHost(this, _search, [this](const QString& code) { _onScan(code); }, true);
    }
    load();
}

// Builds the write-off tab once. Later changes only fill, show or hide these widgets, apart from
// the warehouse chip, which _showAll makes anew.
QWidget* DamagedStockScreen::_buildDisposeTab() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(16, 12, 16, 16);
    root->setSpacing(10);
    root->addWidget(label(L::invDamagedStockSubtitle(), QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)), page));
    // Left empty here because whether a chip is needed is known only after the warehouses are
    // loaded.
    _chipSlot = new QVBoxLayout;
    root->addLayout(_chipSlot);
    _caption = label(QString(), QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(c.textSecondary)), page);
    _caption->setObjectName(QStringLiteral("damagedWarehouseCaption"));
    root->addWidget(_caption);

    _search = new QLineEdit(page);
    _search->setObjectName(QStringLiteral("damagedSearch"));
    UiStyleTokens::applyFormFieldDecoration(_search, L::invSearchHint());
    _search->setPlaceholderText(L::invSearchHint());
    _search->addAction(KitIcons::icon(QStringLiteral("qr_scanner"), c.textSecondary, 18), QLineEdit::TrailingPosition);
    // textEdited reports the user's own edits and stays silent when code sets the text.
    connect(_search, &QLineEdit::textEdited, this, &DamagedStockScreen::_onSearchTyped);
    root->addWidget(_search);

    _selectedCard = new QFrame(page);
    _selectedCard->setObjectName(QStringLiteral("damagedSelectedCard"));
    _selectedCard->setStyleSheet(QStringLiteral("#damagedSelectedCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                     .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    auto* cardLayout = new QHBoxLayout(_selectedCard);
    auto* cardTexts = new QVBoxLayout;
    _selectedName = label(QString(), QStringLiteral("font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)), _selectedCard);
    _selectedQty = label(QString(), QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)), _selectedCard);
    cardTexts->addWidget(_selectedName);
    cardTexts->addWidget(_selectedQty);
    cardLayout->addLayout(cardTexts, 1);
    auto* cancel = new QToolButton(_selectedCard);
    cancel->setObjectName(QStringLiteral("damagedSelectionClose"));
    cancel->setAutoRaise(true);
    cancel->setToolTip(L::cancel());
    cancel->setIcon(KitIcons::icon(QStringLiteral("close"), c.textSecondary, 20));
    connect(cancel, &QToolButton::clicked, this, &DamagedStockScreen::clearSelection);
    cardLayout->addWidget(cancel);
    root->addWidget(_selectedCard);

    _form = new QWidget(page);
    auto* form = new QGridLayout(_form);
    form->setContentsMargins(0, 0, 0, 0);
    _quantity = new QLineEdit(_form);
    _quantity->setObjectName(QStringLiteral("damagedQuantity"));
    UiStyleTokens::applyFormFieldDecoration(_quantity, L::invDamagedStockDisposeQty());
    _quantity->setPlaceholderText(L::invDamagedStockDisposeQty());
    // Limits the characters, not the shape: "1.2.3" can still be typed. submit passes the text to
    // DamagedStockWriteOffCheck, which supplies the quantity that is used.
    _quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), _quantity));
    _quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _reason = new QTextEdit(_form);
    _reason->setObjectName(QStringLiteral("damagedReason"));
    // Pasted formatting is dropped on entry, in keeping with submit, which reads the reason as
    // plain text.
    _reason->setAcceptRichText(false);
    _reason->setPlaceholderText(L::invDamagedStockReason() + QStringLiteral(" — ") + L::invDamagedStockReasonHint());
    _reason->setToolTip(L::invDamagedStockReason());
    _reason->setStyleSheet(UiStyleTokens::formFieldStyle());
    _submit = new QPushButton(KitIcons::icon(QStringLiteral("delete_sweep"), c.onAccent, 18), L::invDamagedStockSubmit(), _form);
    _submit->setObjectName(QStringLiteral("damagedSubmit"));
    _submit->setMinimumHeight(40);
    UiStyleTokens::applyPrimaryButtonStyle(_submit);
    connect(_submit, &QPushButton::clicked, this, &DamagedStockScreen::submit);
    root->addWidget(_form);

    root->addWidget(label(L::invSelectProduct(), QStringLiteral("font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)), page));
    _results = new QListWidget(page);
    _results->setObjectName(QStringLiteral("damagedResults"));
    _results->setSpacing(2);
    _results->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %1; border-radius: 10px; } QListWidget::item { padding: 6px; }")
                                .arg(AppDesign::css(c.lineCard)));
    // The id is read from the item first, because selectProduct rebuilds the list and so deletes
    // the clicked item; it must not be used afterwards. The quantity is cleared so that an amount
    // typed for one product is not carried over to the next.
    connect(_results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        selectProduct(item->data(Qt::UserRole).toString());
        _quantity->clear();
    });
    root->addWidget(_results);
    _noResults = label(L::invNoProducts(), QStringLiteral("color: %1; padding: 16px;").arg(AppDesign::css(c.textMuted)), page);
    _noResults->setAlignment(Qt::AlignCenter);
    root->addWidget(_noResults);
    root->addStretch();
    scroll->setWidget(page);
    // Until this call the quantity, reason and button have no place in the grid. The screen has no
    // final width yet, so resizeEvent lays them out again.
    _applyFormLayout();
    return scroll;
}

// Builds the frame of the history tab; _showHistory puts the table into _tableSlot and decides
// whether the status text or the export button shows.
QWidget* DamagedStockScreen::_buildHistoryTab() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* page = new QWidget;
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(16, 12, 16, 16);
    _historyStatus = label(QString(), QStringLiteral("color: %1; font-size: 15px; padding: 24px;").arg(AppDesign::css(c.textMuted)), page);
    _historyStatus->setObjectName(QStringLiteral("damagedHistoryStatus"));
    _historyStatus->setAlignment(Qt::AlignCenter);
    root->addWidget(_historyStatus);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    _export = new QPushButton(KitIcons::icon(QStringLiteral("picture_as_pdf"), c.onAccent, 18), L::invExportPdfAction(), page);
    _export->setObjectName(QStringLiteral("damagedExport"));
    UiStyleTokens::applyPrimaryButtonStyle(_export);
    // The lambda drops the bool that clicked carries, since exportHistory takes a callback as its
    // argument.
    connect(_export, &QPushButton::clicked, this, [this] { exportHistory(); });
    bar->addWidget(_export);
    root->addLayout(bar);
    _tableSlot = new QVBoxLayout;
    root->addLayout(_tableSlot, 1);
    return page;
}

void DamagedStockScreen::_msg(const QString& text, bool failure) {
    SnackBar::show(this, text, failure ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

int DamagedStockScreen::currentTab() const { return _tabs->currentIndex(); }

QString DamagedStockScreen::warehouseCaption() const {
    // isVisibleTo asks whether the caption would show if this screen did, so the answer holds even
    // while the screen itself is not on display.
    return _caption->isVisibleTo(this) ? _caption->text() : QString();
}

// ---- Loading ----

void DamagedStockScreen::load() {
    // What is read goes into locals and reaches the members only near the end, so a failed read
    // leaves the products and warehouses of the last good load in place.
    _loading = true;
    _failure.clear();
    _showAll();
    QPointer<DamagedStockScreen> self(this);
    // A failed read stops the spinner and offers a retry.
    const auto fail = [this, &self](const std::exception& e) {
        if (self) {
            _failure = L::invDamagedLoadFailed(UserErrorText::of(e));
            _loading = false;
            _showAll();
        }
    };
    std::vector<ProductRow> products;
    try {
        products = _service.catalog().listProducts(false, false);
    } catch (const std::exception& e) {
        fail(e);
        return;
    }
    std::vector<WarehouseRow> warehouses;
    // Starts from the present choice, which onWarehouseSelected may just have set, so that a
    // reload stays in the same warehouse.
    QString chosen = _warehouseId;
    try {
        warehouses = _service.inventory().listWarehouses(true);
    } catch (const std::exception&) {
        warehouses.clear(); // no warehouse is chosen; the rows keep their totals
    }
    if (!self) {
        return;
    }
    if (!warehouses.empty()) {
        // A choice that is still listed is kept; otherwise the default is taken, or the first when
        // none is flagged. If W2 is no longer listed, W1 is first and W3 is the default, W3 is
        // chosen.
        const bool kept = std::any_of(warehouses.begin(), warehouses.end(), [&](const WarehouseRow& w) { return w.id == chosen; });
        if (!kept) {
            chosen = warehouses.front().id;
            for (const WarehouseRow& w : warehouses) {
                if (w.isDefault) {
                    chosen = w.id;
                    break;
                }
            }
        }
    } else {
        // A blank id skips the stock read below, and _writeOff then passes no warehouse to the
        // service.
        chosen.clear();
    }
    if (!chosen.isEmpty()) {
        // Every product's quantity in that warehouse, frozen ones included;
        // a product the warehouse never held has none.
        QHash<QString, double> stock;
        try {
            stock = _service.catalog().warehouseStockQtyByProductId(chosen);
        } catch (const std::exception& e) {
            // Unlike a failed warehouse list, this ends the load: going on would show product
            // totals as if they were this warehouse's quantities.
            fail(e);
            return;
        }
        // From here stockQty means the quantity in the chosen warehouse: a product with 12 in
        // total and 3 here shows 3. The list, the card and the check in submit all read this
        // value.
        for (ProductRow& p : products) {
            p.stockQty = stock.value(p.id, 0.0);
        }
    }
    if (!self) {
        return;
    }
    _products = std::move(products);
    _warehouses = std::move(warehouses);
    _warehouseId = chosen;
    // _selected is a copy with the old quantity, so it is looked up again by id. A product that is
    // no longer in the list leaves nothing selected.
    if (_selected) {
        const QString id = _selected->id;
        _selected.reset();
        for (const ProductRow& p : _products) {
            if (p.id == id) {
                _selected = p;
                break;
            }
        }
    }
    _loading = false;
    _showAll();
    // The history comes last and reports its own failure, so the write-off tab stays usable
    // without it.
    _loadHistory();
}

void DamagedStockScreen::_loadHistory() {
    _historyLoading = true;
    // Shows the waiting sign in place of the old table while the rows are read.
    _showHistory();
    QPointer<DamagedStockScreen> self(this);
    try {
        auto rows = _service.inventory().listDamagedStockHistory();
        if (!self) {
            return;
        }
        // Assigned only after a successful read, so after a failure the earlier rows are shown
        // again next to the error message.
        _history = std::move(rows);
    } catch (const std::exception& e) {
        if (!self) {
            return;
        }
        _msg(UserErrorText::of(e), true);
    }
    _historyLoading = false;
    _showHistory();
}

void DamagedStockScreen::onWarehouseSelected(const QString& warehouseId) {
    // While a write-off is being asked about or recorded the warehouse must not change, since
    // _writeOff reads _warehouseId only when the answer arrives.
    if (warehouseId == _warehouseId || _busy) {
        return;
    }
    _warehouseId = warehouseId;
    // Cleared before load, which would otherwise pick the same product again in the new warehouse.
    _selected.reset();
    load();
}

// ---- Showing ----

void DamagedStockScreen::_showAll() {
    // An empty status means the data is ready. Any other text selects the status page, and waiting
    // comes before a failure.
    QString status;
    if (_loading) {
        status = QStringLiteral("…");
    } else if (!_failure.isEmpty()) {
        status = _failure;
    }
    _status->setText(status);
    _retry->setVisible(!_loading && !_failure.isEmpty());
    _pages->setCurrentIndex(status.isEmpty() ? 1 : 0);
    // The tabs keep their old content behind the status page until a load succeeds.
    if (!status.isEmpty()) {
        return;
    }
    // The chip's own callback can lead here through onWarehouseSelected and load, so it is deleted
    // later and not while its code is still running. Hiding it first keeps it from showing beside
    // its successor. takeAt hands over the layout item, which is deleted here.
    while (QLayoutItem* item = _chipSlot->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (WarehousePickerChip::shouldShow(_warehouses)) {
        auto* chip = new WarehousePickerChip(_warehouses, _warehouseId, [this](const QString& id) { onWarehouseSelected(id); },
                                             L::invDamagedWarehouseLabel());
        chip->setObjectName(QStringLiteral("damagedWarehouseChip"));
        _chipSlot->addWidget(chip, 0, Qt::AlignLeading);
        const QString name = WarehousePickerChip::selectedLabel(_warehouses, _warehouseId, QString());
        _caption->setText(L::invDamagedShownFor(name));
        // Without a name the caption would announce nothing, so it is hidden.
        _caption->setVisible(!name.isEmpty());
    } else {
        _caption->setVisible(false);
    }
    _showSelection();
    _showResults();
}

// Blank text gives the first products up to kResultLimit. Otherwise exact matches push the partial
// ones out and come back without a limit, while partial matches are cut at kResultLimit.
std::vector<ProductRow> DamagedStockScreen::searchResults() const {
    const std::vector<ProductRow> stock = stockProducts(_products);
    std::vector<ProductRow> out;
    if (_searchText.trimmed().isEmpty()) {
        // min keeps the end of the range inside the list when there are fewer products than the
        // limit.
        out.assign(stock.begin(), stock.begin() + std::min<size_t>(stock.size(), kResultLimit));
        return out;
    }
    BarcodeScanMatch m = BarcodeScanMatch::matchProducts(stock, _searchText);
    if (!m.exact.empty()) {
        return m.exact;
    }
    out.assign(m.partial.begin(), m.partial.begin() + std::min<size_t>(m.partial.size(), kResultLimit));
    return out;
}

void DamagedStockScreen::_showResults() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const std::vector<ProductRow> rows = searchResults();
    // The list is rebuilt on each call, which deletes its items; no item pointer may be kept
    // across it.
    _results->clear();
    QColor tint = AppTheme::instance().seedColor();
    tint.setAlpha(36);
    for (const ProductRow& p : rows) {
        auto* item = new QListWidgetItem(nameOf(p) + QLatin1Char('\n') + L::invDamagedStockWarehouseQty() +
                                         QStringLiteral(": ") + plainNumber(p.stockQty));
        // The click handler finds the product by this id, as names can repeat or be missing.
        item->setData(Qt::UserRole, p.id);
        item->setForeground(c.textStrong);
        if (_selected && _selected->id == p.id) {
            item->setBackground(tint);
        }
        _results->addItem(item);
    }
    // The list gives up 100 pixels while a product is selected, since the card and the form then
    // stand above it.
    _results->setFixedHeight(_selected ? 180 : 280);
    _results->setVisible(!rows.empty());
    _noResults->setVisible(rows.empty());
}

// Hiding the form does not empty it; whoever drops the selection clears the fields when that is
// wanted.
void DamagedStockScreen::_showSelection() {
    _selectedCard->setVisible(_selected.has_value());
    _form->setVisible(_selected.has_value());
    if (_selected) {
        _selectedName->setText(nameOf(*_selected));
        _selectedQty->setText(L::invDamagedStockWarehouseQty() + QStringLiteral(": ") + plainNumber(_selected->stockQty));
    }
}

void DamagedStockScreen::_showHistory() {
    // The table is built anew for each showing. The pointer is reset at once so that a later call
    // does not touch a widget already waiting to be deleted.
    if (_table) {
        _table->hide();
        _table->deleteLater();
        _table = nullptr;
    }
    QString status;
    // Waiting is tested before emptiness, so the user is not told there is no history while it is
    // still being read.
    if (_historyLoading) {
        status = QStringLiteral("…");
    } else if (_history.empty()) {
        status = L::invDamagedStockNoHistory();
    }
    _historyStatus->setText(status);
    _historyStatus->setVisible(!status.isEmpty());
    // Export is offered only when the table has rows to show.
    _export->setVisible(status.isEmpty());
    if (!status.isEmpty()) {
        return;
    }
    const bool english = L::isEnglish();
    QList<AdaptiveTableRow> rows;
    for (const DamagedStockHistoryRow& h : _history) {
        AdaptiveTableRow row;
        row.insert(QStringLiteral("productName"), h.productName.isEmpty() ? QStringLiteral("—") : h.productName);
        row.insert(QStringLiteral("movementDate"), BidiText::unit(formatDate(h.movementDate, english)));
        row.insert(QStringLiteral("quantity"), plainNumber(h.quantity));
        row.insert(QStringLiteral("reason"), h.reason);
        rows << row;
    }
    AdaptiveDataTable::Options options;
    // Each cell already holds finished text, so the formatter passes it through as it is.
    options.formatter = [](const QVariant& v) { return v.toString(); };
    options.titleKey = QStringLiteral("productName");
    _table = new AdaptiveDataTable({{QStringLiteral("movementDate"), L::invDamagedExportColDate()},
                                    {QStringLiteral("productName"), L::invDamagedExportColProduct()},
                                    {QStringLiteral("quantity"), L::invDamagedExportColQty()},
                                    {QStringLiteral("reason"), L::invDamagedExportColReason()}},
                                   rows, options, this);
    _table->setObjectName(QStringLiteral("damagedHistoryTable"));
    _tableSlot->addWidget(_table);
}

void DamagedStockScreen::_applyFormLayout() {
    auto* grid = static_cast<QGridLayout*>(_form->layout());
    while (grid->count() > 0) {
        grid->takeAt(0);
    }
    // The form stands in the tab's width less its margins.
    const bool wide = width() - 32 >= 720;
    // The 32 is the tab's left and right margins of 16. A screen 752 wide leaves 720 and gets one
    // row; at 751 the fields are stacked.
    if (wide) {
        grid->addWidget(_quantity, 0, 0);
        grid->addWidget(_reason, 0, 1);
        grid->addWidget(_submit, 0, 2, Qt::AlignTop);
        // The quantity and the reason share the spare width 2 to 5, and the button keeps its own
        // size.
        grid->setColumnStretch(0, 2);
        grid->setColumnStretch(1, 5);
        grid->setColumnStretch(2, 0);
        _reason->setFixedHeight(64);
    } else {
        grid->addWidget(_quantity, 0, 0);
        grid->addWidget(_reason, 1, 0);
        grid->addWidget(_submit, 2, 0);
        // All three stretches are set again because a grid keeps those of the wide layout after
        // its items are taken out.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 0);
        grid->setColumnStretch(2, 0);
        _reason->setFixedHeight(120);
    }
}

// Laying out on each resize moves the form between its two shapes as the width crosses the limit,
// and gives it the right one when the screen first gets its real size.
void DamagedStockScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyFormLayout();
}

// ---- Picking ----

void DamagedStockScreen::selectProduct(const QString& productId) {
    // An id that is not in the loaded products leaves the present selection as it is.
    for (const ProductRow& p : _products) {
        if (p.id == productId) {
            _selected = p;
            _showSelection();
            // The list is redrawn as well, since the tint has to move to the newly selected row.
            _showResults();
            return;
        }
    }
}

void DamagedStockScreen::clearSelection() {
    _selected.reset();
    _quantity->clear();
    // Dropping the selection also empties the reason, whereas picking another product from the
    // list clears only the quantity.
    _reason->clear();
    _showSelection();
    _showResults();
}

void DamagedStockScreen::setSearchText(const QString& text) {
    _search->setText(text);
    // Setting the text from code does not raise textEdited, so the handler is called by hand.
    _onSearchTyped(text);
}

void DamagedStockScreen::_onSearchTyped(const QString& text) {
    _searchText = text;
    if (!text.trimmed().isEmpty()) {
        const BarcodeScanMatch m = BarcodeScanMatch::matchProducts(stockProducts(_products), text);
        // A single exact match is selected at once. When two products match exactly, both are
        // listed and the user decides.
        if (m.exact.size() == 1) {
            ProductPickSound::playIfEnabled(_soundsOn);
            _selected = m.exact.front();
            _quantity->clear();
            _showSelection();
        }
    }
    _showResults();
}

void DamagedStockScreen::_onScan(const QString& code) {
    // Only the stored search text is set here, which is enough for _showResults to list what
    // matches the scanned code.
    _searchText = code;
    const BarcodeScanMatch m = BarcodeScanMatch::matchProducts(stockProducts(_products), code);
    // No exact match, or several, leaves the earlier selection standing.
    if (m.exact.size() == 1) {
        _selected = m.exact.front();
        _showSelection();
    }
    _showResults();
}

// ---- Writing off ----

void DamagedStockScreen::_setBusy(bool busy) {
    // The flag guards submit and the warehouse choice; the disabled button only shows it. Each way
    // out of a write-off while the screen lives must call this with false.
    _busy = busy;
    _submit->setEnabled(!busy);
}

void DamagedStockScreen::submit() {
    if (_busy) {
        return;
    }
    const QString reason = _reason->toPlainText();
    // The stock passed is that of the chosen warehouse as last loaded. The 0.0 merely fills the
    // argument when nothing is selected, which the first argument already tells.
    const DamagedStockWriteOffCheck check = DamagedStockWriteOffCheck::check(
        _selected.has_value(), reason, _quantity->text(), _selected ? _selected->stockQty : 0.0);
    if (!check.passed()) {
        _msg(check.refusal, true);
        return;
    }
    // Copied because the answer comes later and the selection may have changed by then; what is
    // written off must be the product named in the question.
    const ProductRow product = *_selected;
    // Tested before the screen turns busy: with nobody to answer, it would never be released.
    if (!_handlers.confirm) {
        return;
    }
    // Busy from the question on, so a second press cannot ask again.
    _setBusy(true);
    _handlers.confirm(this, L::invDamagedStockConfirmTitle(),
                      L::invDamagedStockConfirmBody(nameOf(product), plainNumber(check.quantity)),
                      [self = QPointer<DamagedStockScreen>(this), product, reason, quantity = check.quantity](bool yes) {
                          // The screen may be closed while the question is open, and the answer is
                          // then dropped.
                          if (self) {
                              self->_writeOff(yes, product, reason, quantity);
                          }
                      });
}

void DamagedStockScreen::_writeOff(bool confirmed, const ProductRow& product, const QString& reason, double quantity) {
    QPointer<DamagedStockScreen> self(this);
    // A yes that arrives when the screen is no longer visible records nothing, the same as a no.
    if (!confirmed || !isVisible()) {
        _setBusy(false);
        return;
    }
    try {
        // Uses the product, reason and quantity fixed in submit, not what the fields hold now. A
        // blank warehouse is passed as none.
        _service.inventory().recordDamagedStock(reason.trimmed(), product.id,
                                                _warehouseId.isEmpty() ? std::nullopt : std::optional<QString>(_warehouseId),
                                                quantity);
    } catch (const std::exception& e) {
        if (!self) {
            return;
        }
        // The fields and the selection stay filled after a failure, so the user can correct them
        // and submit again.
        _setBusy(false);
        _msg(UserErrorText::printable(e), true);
        return;
    }
    if (!self) {
        return;
    }
    _setBusy(false);
    _msg(L::invDamagedStockDisposedOk());
    _quantity->clear();
    _reason->clear();
    // Reset before load, which would otherwise select the same product again with its new
    // quantity.
    _selected.reset();
    // Reads the lowered quantity and the new history row, so that the tab opened next shows the
    // write-off.
    load();
    // Asked again because the screen may have gone away during the reload.
    if (self) {
        _tabs->setCurrentIndex(1);
    }
}

// Works on the rows already loaded, without a new read, and gives each as title and value pairs in
// column order. Unlike the table, it turns a blank reason into a dash.
QList<ReportRow> DamagedStockScreen::exportRows() const {
    const bool english = L::isEnglish();
    QList<ReportRow> rows;
    for (const DamagedStockHistoryRow& h : _history) {
        const QString reason = h.reason.trimmed();
        rows << ReportRow{{L::invDamagedExportColDate(), formatDate(h.movementDate, english)},
                          {L::invDamagedExportColProduct(), h.productName.isEmpty() ? QStringLiteral("—") : h.productName},
                          {L::invDamagedExportColQty(), plainNumber(h.quantity)},
                          {L::invDamagedExportColReason(), reason.isEmpty() ? QStringLiteral("—") : reason}};
    }
    return rows;
}

// done may be empty. Otherwise it hears the saved path, or nullopt when there is no handler, the
// PDF cannot be built, no place is chosen or the write fails.
void DamagedStockScreen::exportHistory(std::function<void(const std::optional<QString>& path)> done) {
    const auto tell = [&done](const std::optional<QString>& path) {
        if (done) {
            done(path);
        }
    };
    if (!_handlers.chooseSavePath) {
        tell(std::nullopt);
        return;
    }
    // The rows as they are when asked; the file is written once a place is chosen.
    QByteArray pdf;
    try {
        // The third argument from the end asks for the rows, the next for right-to-left whenever
        // the language is not English.
        pdf = ReportExportHelper::buildPdfBytes(
            std::nullopt, [](const QVariant& v) { return v.isValid() ? v.toString() : QString(); }, {}, QString(),
            exportRows(), !L::isEnglish(), L::invDamagedStockReportTitle());
    } catch (const std::exception& e) {
        _msg(UserErrorText::of(e), true);
        tell(std::nullopt);
        return;
    }
    const QString fileName = ReportExportHelper::exportPdfFileName(QStringLiteral("damaged_stock"));
    // The callback owns the bytes, the name and done, as this function has returned by the time it
    // may run. done is moved away here, so tell must not be used after this point.
    _handlers.chooseSavePath(this, fileName,
                             [self = QPointer<DamagedStockScreen>(this), pdf, fileName,
                              done = std::move(done)](const std::optional<QString>& chosen) {
                                 std::optional<QString> saved;
                                 // If the screen is gone nothing is written, even when a place was
                                 // chosen, but done is still told.
                                 if (self && chosen) {
                                     saved = self->_writeExport(pdf, *chosen, fileName);
                                 }
                                 if (done) {
                                     done(saved);
                                 }
                             });
}

std::optional<QString> DamagedStockScreen::_writeExport(const QByteArray& pdf, const QString& chosen,
                                                        const QString& fileName) {
    try {
        // The path shown and returned is the one reported by the write, not the one the user
        // chose.
        const auto saved = ReportExportHelper::writeExportBytes(pdf, chosen, fileName, QStringLiteral("pdf"));
        // The path keeps its own reading order inside an Arabic line.
        _msg(L::invExportPdfDone() + QStringLiteral(": ") + BidiText::kLeftToRightIsolate + saved.path +
             BidiText::kPopDirectionalIsolate);
        return saved.path;
    } catch (const std::exception& e) {
        // A failed write is shown to the user and comes back as nullopt, so no exception reaches
        // the picker's callback.
        _msg(UserErrorText::of(e), true);
        return std::nullopt;
    }
}
