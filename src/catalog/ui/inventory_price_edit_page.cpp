/*
 * Builds the price editing page and keeps its working list, from adding a line to saving it. Each
 * line lives in a shared Line that holds the typed texts, while the widgets showing it are
 * disposable and are built again when the layout switches between table and cards. Adding,
 * removing and rebuilding all end in _refreshLinesState, which swaps the empty notice for the list
 * and updates the save button. Saving reads the texts, not the widgets, and writes line by line;
 * the page closes only if at least one line was saved.
 */
#include "catalog/ui/inventory_price_edit_page.h"

#include "catalog/catalog_service.h"
#include "catalog/ui/master_data_dialog.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

// The page itself: its frame, the working list and its save, and the switch
// between table and cards. The filter bar and the search are in
// inventory_price_edit_page_search.cpp, the rows and cards in
// inventory_price_edit_page_lines.cpp, the dialog around the page in
// inventory_price_edit_page_opener.cpp.

using L = AppLocalizations;

// Widgets are added to the outer layout from top to bottom. The refreshes at the end use _empty,
// _linesScroll, _progress and _saveButton without a null check, so they must stay after all four
// are created. No table or card mode is chosen here; that waits for the first resize or show.
InventoryPriceEditPage::InventoryPriceEditPage(AccountingService& service, std::function<void()> onClose,
                                               bool hardwareScannerEnabled, QWidget* parent)
    : QWidget(parent), _service(service), _onClose(std::move(onClose)), _hardwareScannerEnabled(hardwareScannerEnabled) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("inventoryPriceEditPage"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);

    auto* hint = new QLabel(L::invPriceEditHint(), this);
    hint->setObjectName(QStringLiteral("priceEditHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.catalogIcon)));
    outer->addWidget(hint);

    _buildFilterBar();
    outer->addLayout(_filterGrid);

    _progress = new QProgressBar(this);
    _progress->setObjectName(QStringLiteral("priceEditProgress"));
    // A range of 0 to 0 makes Qt draw a moving busy bar instead of a percentage.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setMaximumHeight(4);
    _progress->setVisible(false);
    outer->addWidget(_progress);

    _results = new QListWidget(this);
    _results->setObjectName(QStringLiteral("priceEditResults"));
    _results->setVisible(false);
    connect(_results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The item's position in the list is the index into _resultRows, so both must be filled in
        // the same order. The row is copied first, so it stays valid even if _addProduct replaces
        // _resultRows.
        const int at = _results->row(item);
        if (at >= 0 && at < static_cast<int>(_resultRows.size())) {
            const ProductRow row = _resultRows[static_cast<size_t>(at)];
            _addProduct(row);
        }
    });
    outer->addWidget(_results);

    _empty = new QLabel(L::invPriceEditEmpty(), this);
    _empty->setObjectName(QStringLiteral("priceEditEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.catalogIcon)));
    outer->addWidget(_empty, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("priceEditLinesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _linesHost = new QWidget(scroll);
    _linesHost->setObjectName(QStringLiteral("priceEditLines"));
    _linesLayout = new QVBoxLayout(_linesHost);
    _linesLayout->setContentsMargins(0, 0, 0, 0);
    _linesLayout->setSpacing(0);
    // This stretch stays the last item of the layout: it pushes the lines to the top, and new
    // lines are inserted just before it.
    _linesLayout->addStretch(1);
    scroll->setWidget(_linesHost);
    scroll->setVisible(false);
    _linesScroll = scroll;
    outer->addWidget(scroll, 1);

    _saveButton = new QPushButton(L::invPriceEditSaveAll(), this);
    _saveButton->setObjectName(QStringLiteral("priceEditSaveAll"));
    _saveButton->setIcon(KitIcons::icon(QStringLiteral("save"), colors.onAccent, 20));
    _saveButton->setMinimumHeight(44);
    _saveButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %4px; font-weight: 600;"
                       " padding: 0 20px; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(AppDesign::css(colors.catalogAccent), AppDesign::css(colors.onAccent),
                 AppDesign::css(colors.catalogButtonDisabled))
            .arg(AppDesign::borderRadiusControl));
    connect(_saveButton, &QPushButton::clicked, this, [this]() { _saveAll(); });
    outer->addWidget(_saveButton);

    _debounce.setSingleShot(true);
    _debounce.setInterval(kSearchDebounceMs);
    // Searches for _pendingQuery as it stands when the timer fires, not as it was when the timer
    // started.
    connect(&_debounce, &QTimer::timeout, this, [this]() { _runSearch(_pendingQuery); });
    _focusTimer.setSingleShot(true);
    _focusTimer.setInterval(kFocusDelayMs);
    connect(&_focusTimer, &QTimer::timeout, this, [this]() {
        // The page may have been hidden during the delay; then the focus is left where it is.
        if (isVisible()) {
            _search->setFocus(Qt::OtherFocusReason);
        }
    });

    if (_hardwareScannerEnabled) {
        // The host writes the code into the search field before the call.
        _scanHost = new HardwareBarcodeScanHost(this, _search, [this](const QString& code) { _runSearch(code); });
    }

    _loadFilters();
    _refreshLinesState();
    _refreshBusy();
}

// The scan host was given the page and its search field, so it is deleted here, before the QWidget
// destructor deletes the child widgets. Without a scanner the pointer is null and the delete does
// nothing.
InventoryPriceEditPage::~InventoryPriceEditPage() {
    _debounce.stop();
    _focusTimer.stop();
    delete _scanHost;
    _scanHost = nullptr;
}

void InventoryPriceEditPage::closePage() {
    if (_onClose) {
        _onClose();
    }
}

// ---------------------------------------------------------------- lines --

bool InventoryPriceEditPage::_showQuantity() const { return _service.context().permissions().canManageProductsBasic(); }

// Starts the three texts from the values the product was added with, then builds only the new
// line's view; the existing views keep their state.
void InventoryPriceEditPage::_appendLine(const PriceEditLine& data) {
    auto line = std::make_shared<Line>();
    line->data = data;
    line->saleText = PriceEditLine::numberText(data.salePriceWhenAdded);
    line->costText = PriceEditLine::numberText(data.costPriceWhenAdded);
    line->quantityText = PriceEditLine::numberText(data.stockBaseline);
    _lines.push_back(line);
    // The table header is made with the first line, so an empty list has none; cards never have
    // one.
    if (!_compact && !_header) {
        _header = _buildTableHeader();
        _linesLayout->insertWidget(0, _header);
        _header->show();
    }
    const int position = static_cast<int>(_lines.size());
    line->view = _compact ? _buildLineCard(line, position) : _buildTableRow(line, position);
    // Inserts before the closing stretch. With a header, two rows and the stretch, count() is 4,
    // so the new row goes to index 3.
    _linesLayout->insertWidget(_linesLayout->count() - 1, line->view);
    line->view->show();
    _refreshLinesState();
}

// Replaces every view after a layout change. Typed input survives because it is kept in the Line
// texts, from which the new fields are filled. Deleting a view also clears the line's QPointers to
// the widgets inside it.
void InventoryPriceEditPage::_rebuildLines() {
    for (const LinePtr& line : _lines) {
        delete line->view;
    }
    delete _header;
    _header = nullptr;
    if (!_compact && !_lines.empty()) {
        _header = _buildTableHeader();
        _linesLayout->insertWidget(0, _header);
        _header->show();
    }
    int position = 0;
    for (const LinePtr& line : _lines) {
        ++position;
        line->view = _compact ? _buildLineCard(line, position) : _buildTableRow(line, position);
        _linesLayout->insertWidget(_linesLayout->count() - 1, line->view);
        line->view->show();
    }
    _refreshLinesState();
}

// The pointer passed in must not be a reference to an element of _lines, because it is still used
// after the erase. The remove button passes its own locked copy. A line no longer in the list is
// ignored.
void InventoryPriceEditPage::_removeLine(const LinePtr& line) {
    const auto it = std::find(_lines.begin(), _lines.end(), line);
    if (it == _lines.end()) {
        return;
    }
    // Tells a save that is walking its own copy of the list to skip this line.
    line->removed = true;
    _lines.erase(it);
    if (line->view) {
        // The click that led here comes from a button inside this view, so the view is hidden at
        // once but deleted only when control is back in the event loop.
        line->view->hide();
        line->view->deleteLater();
    }
    line->view = nullptr;
    line->quantityField = nullptr;
    if (_lines.empty() && _header) {
        _header->hide();
        _header->deleteLater();
        _header = nullptr;
    }
    _renumber();
    _refreshLinesState();
}

void InventoryPriceEditPage::_renumber() {
    int position = 0;
    for (const LinePtr& line : _lines) {
        ++position;
        if (line->position) {
            line->position->setText(QString::number(position));
        }
    }
}

void InventoryPriceEditPage::_refreshLinesState() {
    const bool any = !_lines.empty();
    _empty->setVisible(!any);
    _linesScroll->setVisible(any);
    _refreshBusy();
}

void InventoryPriceEditPage::_refreshBusy() {
    _progress->setVisible(_searching || _loadingCategory);
    _saveButton->setEnabled(!_lines.empty() && !_saving);
    _saveButton->setText(_saving ? QStringLiteral("…") : L::invPriceEditSaveAll());
}

// ----------------------------------------------------------------- save --

void InventoryPriceEditPage::_saveAll() {
    // Also stops a second save from starting while one is running.
    if (_lines.empty() || _saving) {
        return;
    }
    _saving = true;
    _refreshBusy();
    QPointer<InventoryPriceEditPage> self(this);
    const bool readQuantity = _showQuantity();
    // With no warehouse selected, the stock call gets nullopt rather than an empty id.
    const std::optional<QString> warehouse =
        _selectedWarehouseId.isEmpty() ? std::nullopt : std::optional<QString>(_selectedWarehouseId);
    // Walks a copy: a line removed meanwhile is skipped, not saved.
    const std::vector<LinePtr> lines = _lines;
    int saved = 0;
    for (const LinePtr& line : lines) {
        if (line->removed) {
            continue;
        }
        // Each line is read and written before the next one is read, so an invalid line ends the
        // walk with the changed lines before it already written.
        const PriceEditLine::Reading r =
            line->data.read(line->saleText, line->costText, line->quantityText, readQuantity);
        if (!r.valid) {
            _saving = false;
            _refreshBusy();
            _toast(L::invValidationNumberNonNegative(), true);
            return;
        }
        if (!r.changed()) {
            continue;
        }
        try {
            if (r.pricesChanged) {
                _service.catalog().updateProductPrices(line->data.productId, r.costPrice, r.salePrice);
            }
            if (r.quantityChanged) {
                _service.catalog().setProductStockQuantity(line->data.productId, warehouse, *r.quantity);
            }
        } catch (const std::exception& e) {
            // The page may be destroyed while a service call runs. Its members may be touched only
            // while this guarded pointer is set, here and after the try block.
            if (self) {
                _saving = false;
                _refreshBusy();
                _toast(MasterDataDialog::failureText(e), true);
            }
            return;
        }
        if (!self) {
            return;
        }
        // The quantity just read becomes the line's new baseline, which matters when the page
        // stays open because a later line fails.
        if (r.quantity) {
            line->data.stockBaseline = *r.quantity;
        }
        ++saved;
    }
    _saving = false;
    _refreshBusy();
    // The message comes before closePage, since the callback may destroy the page; nothing of the
    // page is used after it.
    if (saved > 0) {
        _toast(L::invPriceEditSavedCount(saved), false, true);
        closePage();
    } else {
        _toast(L::invPriceEditNoChanges(), false);
    }
}

void InventoryPriceEditPage::_toast(const QString& text, bool error, bool outlivePage) {
    QWidget* context = this;
    // A message that must outlive the page is shown on the parent of the page's window. Without
    // such a parent it falls back to the page itself.
    if (outlivePage && window() && window()->parentWidget()) {
        context = window()->parentWidget();
    }
    SnackBar::show(context, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// --------------------------------------------------------------- layout --

void InventoryPriceEditPage::_applyLayoutMode() {
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    // _compact starts as false, so a wide first layout would look unchanged; _layoutKnown makes
    // that first pass run anyway and lay out the filter bar.
    if (_layoutKnown && compact == _compact) {
        return;
    }
    _layoutKnown = true;
    _compact = compact;
    _layoutFilterBar();
    _rebuildLines();
}

void InventoryPriceEditPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyLayoutMode();
}

void InventoryPriceEditPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _applyLayoutMode();
    // Only the first show schedules the search focus, so showing the page again does not pull it
    // away from another field.
    if (!_focusScheduled) {
        _focusScheduled = true;
        _focusTimer.start();
    }
}
