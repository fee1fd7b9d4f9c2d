// The invoice editor's page: its bands and body put together, the wiring
// of what they report, the keyboard shortcuts, and the layout by width.
#include "invoicing/ui/invoice_editor_screen.h"

#include "invoicing/ui/editor_suggestion_list.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_editor_search_bar.h"
#include "invoicing/ui/invoice_editor_toolbar.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_footer_summary.h"
#include "invoicing/ui/invoice_line_cards_area.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/partner_picker_block.h"
#include "invoicing/ui/product_browse_panel.h"
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/progress_ring.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

void InvoiceEditorScreen::buildUi() {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#invoiceEditorScreen{background:%1;}")
                      .arg(AppDesign::css(AppTheme::instance().colors().surfaceSubtle)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    _pageStack = new QStackedWidget(this);
    root->addWidget(_pageStack);

    auto* loadingPage = new QWidget(_pageStack);
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    auto* ring = new ProgressRing(loadingPage, 44, 4);
    ring->setColor(accent());
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    _pageStack->addWidget(loadingPage);

    auto* content = new QWidget(_pageStack);
    content->setObjectName(QStringLiteral("invoiceEditorContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _topBar = new InvoiceEditorTopBar(isSale(), layoutDirection() == Qt::RightToLeft, screenTitle(), this);
    column->addWidget(_topBar);
    _toolbar = new InvoiceEditorToolbar(this);
    column->addWidget(_toolbar);
    column->addWidget(buildRecentInvoicesRibbon());
    // The suggestions lie over the page, under the partner field's own list.
    _suggestions = new EditorSuggestionList(this);
    const bool readOnlyPartner = isSale() && !_config.uiPrefs.allowCreditSales();
    _searchBar = new InvoiceEditorSearchBar(_partnerPicker, isSale(), readOnlyPartner, this, this);
    _search = _searchBar->field();
    _search->installEventFilter(this);
    _partnerBlock = _searchBar->partnerBlock();
    column->addWidget(_searchBar);

    _bodyStack = new QStackedWidget(content);
    auto* widePage = new QWidget(_bodyStack);
    auto* wideRow = new QHBoxLayout(widePage);
    wideRow->setContentsMargins(0, 0, 0, 0);
    wideRow->setSpacing(0);
    _browse = new ProductBrowsePanel(widePage);
    _divider = new QFrame(widePage);
    _divider->setFixedWidth(1);
    _divider->setStyleSheet(
        QStringLiteral("background:%1;").arg(AppDesign::css(AppTheme::instance().colors().chipLine)));
    InvoiceLinesPanel::Look look;
    look.sale = isSale();
    look.priceEditable = !isSale() || _config.uiPrefs.editPriceInSales();
    look.priceDigits = _config.currencyDigits;
    look.money = _money;
    _linesPanel = new InvoiceLinesPanel(_book, look, this);
    // The browse panel stands on the right in both languages.
    if (layoutDirection() == Qt::RightToLeft) {
        wideRow->addWidget(_browse, 4);
        wideRow->addWidget(_divider);
        wideRow->addWidget(_linesPanel, 6);
    } else {
        wideRow->addWidget(_linesPanel, 6);
        wideRow->addWidget(_divider);
        wideRow->addWidget(_browse, 4);
    }
    _bodyStack->addWidget(widePage);

    _cardsArea = new InvoiceLineCardsArea(_bodyStack);
    _bodyStack->addWidget(_cardsArea);
    column->addWidget(_bodyStack, 1);
    _footerBar = new InvoiceEditorFooterBar(isSale(), this);
    refreshSaveButton();
    column->addWidget(_footerBar);
    _pageStack->addWidget(content);
    _pageStack->setCurrentIndex(0);

    connect(_browse, &ProductBrowsePanel::productTapped, this, [this](const ProductRow& row) { addProductQuick(row); });
    connect(_browse, &ProductBrowsePanel::favoriteToggleRequested, this, &InvoiceEditorScreen::toggleProductFavorite);
    connect(_browse, &ProductBrowsePanel::gridViewToggleRequested, this,
            [this] { setBrowseGridView(!_browseGridView); });
    connect(_browse, &ProductBrowsePanel::favoritesFilterToggleRequested, this,
            &InvoiceEditorScreen::toggleFavoritesBrowseFilter);
    connect(_browse, &ProductBrowsePanel::zeroStockToggleRequested, this,
            [this] { setShowZeroStockProducts(!_showZeroStockProducts); });
    connect(_browse, &ProductBrowsePanel::closeRequested, this, [this] { setShowInlineProductBrowse(false); });
    connectBars();
    connectLines();

    _highlightTimer = new QTimer(this);
    _highlightTimer->setSingleShot(true);
    _highlightTimer->setInterval(kHighlightMs);
    connect(_highlightTimer, &QTimer::timeout, this, [this] {
        _highlightedLine = -1;
        _linesPanel->model()->setHighlightedRow(-1);
    });
    _browseDebounce = new QTimer(this);
    _browseDebounce->setObjectName(QStringLiteral("editorBrowseDebounce"));
    _browseDebounce->setSingleShot(true);
    _browseDebounce->setInterval(kBrowseDebounceMs);
    connect(_browseDebounce, &QTimer::timeout, this, &InvoiceEditorScreen::refreshSqlBrowseProducts);
}

void InvoiceEditorScreen::connectBars() {
    connect(_topBar, &InvoiceEditorTopBar::backRequested, this, [this] {
        if (requestLeave()) {
            Q_EMIT closeRequested();
        }
    });
    connect(_topBar, &InvoiceEditorTopBar::dateRequested, this, [this] { pickInvoiceDate(); });
    connect(_topBar, &InvoiceEditorTopBar::draftsRequested, this, [this] { showOpenDraftsMenu(); });
    connect(_topBar, &InvoiceEditorTopBar::menuEntryChosen, this, [this](const QString& value) {
        // After the menu has closed.
        QTimer::singleShot(0, this, [this, value] { runOverflowAction(value); });
    });

    connect(_toolbar, &InvoiceEditorToolbar::dateRequested, this, [this] { pickInvoiceDate(); });
    connect(_toolbar, &InvoiceEditorToolbar::warehouseRequested, this, [this] { showWarehousePicker(); });
    connect(_toolbar, &InvoiceEditorToolbar::draftsRequested, this, [this] { showOpenDraftsMenu(); });
    connect(_toolbar, &InvoiceEditorToolbar::saleModeRequested, this,
            [this] { QTimer::singleShot(0, this, [this] { setPriceQuoteMode(false); }); });
    connect(_toolbar, &InvoiceEditorToolbar::quoteDeskRequested, this,
            [this] { runOpener(_openers.openPriceQuoteDesk); });
    connect(_toolbar, &InvoiceEditorToolbar::priceListRequested, this, [this] { showPriceListPicker(); });
    connect(_toolbar, &InvoiceEditorToolbar::archiveRequested, this,
            [this] { runOpener(_openers.openInvoiceArchive); });
    connect(_toolbar, &InvoiceEditorToolbar::ribbonToggleRequested, this, [this] {
        QTimer::singleShot(0, this, [this] { setShowRecentInvoicesRibbon(!_showRecentInvoicesRibbon); });
    });
    connect(_toolbar, &InvoiceEditorToolbar::returnsRequested, this, [this] { runOpener(_openers.openReturnsHub); });
    connect(_toolbar, &InvoiceEditorToolbar::settlementRequested, this,
            [this] { QTimer::singleShot(0, this, [this] { settlePartnerBalance(); }); });

    connect(_search, &QLineEdit::textChanged, this, &InvoiceEditorScreen::onSearchTextChanged);
    // Enter runs the quick add on the typed text; a suggestion is taken by
    // a press on it, or by Enter once the arrows moved the highlight (the
    // list then takes the key before the field sees it).
    // A scan typed into the focused field is still a scan: exact matches only.
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        const QString text = _search->text();
        const bool scanned = _searchBurst.isScan(HardwareBarcodeScanner::instance().nowUs(), int(text.size()));
        quickAddBySearch(text, scanned);
    });
    connect(_searchBar, &InvoiceEditorSearchBar::scanActionTriggered, this,
            [this] { quickAddBySearch(_search->text(), false); });
    connect(_suggestions, &EditorSuggestionList::picked, this, &InvoiceEditorScreen::pickSuggestion);
    connect(_searchBar, &InvoiceEditorSearchBar::addProductRequested, this, [this] { showAddProductDialog(); });
    connect(_searchBar, &InvoiceEditorSearchBar::browseToggleRequested, this,
            [this] { setShowInlineProductBrowse(!_showInlineProductBrowse); });
    connect(_partnerBlock, &PartnerPickerBlock::selectionChanged, this, [this] {
        if (!_partnerPicker.isNamedPartnerSelected()) {
            _customerCreditSnapshot.reset();
        }
        afterPartnerSelectionChanged();
    });
    connect(_partnerBlock, &PartnerPickerBlock::walkInChosen, this, [this] {
        _customerCreditSnapshot.reset();
        Q_EMIT walkInPartnerChosen();
    });
    connect(_partnerBlock, &PartnerPickerBlock::partnersDialogRequested, this, [this] { showPartnersDialog(); });
    connect(_partnerBlock, &PartnerPickerBlock::addPartnerRequested, this, [this] { showAddPartnerDialog(); });

    connect(_footerBar, &InvoiceEditorFooterBar::saveRequested, this, &InvoiceEditorScreen::saveInvoice);
    connect(_footerBar, &InvoiceEditorFooterBar::taxToggled, this, [this](const QString& id, bool on) {
        QTimer::singleShot(0, this, [this, id, on] { setTaxSelected(id, on); });
    });
}

void InvoiceEditorScreen::connectLines() {
    // Each edit runs once the cell's or card's editor has closed, so the
    // lines may be rebuilt.
    connect(_linesPanel, &InvoiceLinesPanel::showBrowseRequested, this, [this] { setShowInlineProductBrowse(true); });
    connect(_linesPanel, &InvoiceLinesPanel::commitRequested, this, [this](int row, int col, const QString& t) {
        QTimer::singleShot(0, this, [this, row, col, t] {
            if (col == InvoiceLinesTableModel::ColQty) {
                applyLineEntryQuantityText(row, t);
            } else {
                applyLineEntryPriceText(row, t);
            }
        });
    });
    connect(_linesPanel, &InvoiceLinesPanel::stepRequested, this,
            [this](int row, int col, int dir, const QString& typed) {
                QTimer::singleShot(0, this, [this, row, col, dir, typed] {
                    stepLine(row, col == InvoiceLinesTableModel::ColPrice, dir, typed);
                });
            });
    connect(_linesPanel, &InvoiceLinesPanel::deleteRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { removeLine(row); }); });
    connect(_linesPanel, &InvoiceLinesPanel::unitRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { editLineSaleUnit(row); }); });

    connect(_cardsArea, &InvoiceLineCardsArea::deleteRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { removeLine(row); }); });
    connect(_cardsArea, &InvoiceLineCardsArea::unitRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { editLineSaleUnit(row); }); });
    connect(_cardsArea, &InvoiceLineCardsArea::quantityCommitted, this, [this](int row, const QString& t) {
        QTimer::singleShot(0, this, [this, row, t] { applyLineEntryQuantityText(row, t); });
    });
    connect(_cardsArea, &InvoiceLineCardsArea::priceCommitted, this, [this](int row, const QString& t) {
        QTimer::singleShot(0, this, [this, row, t] { applyLineEntryPriceText(row, t); });
    });
}

void InvoiceEditorScreen::installShortcuts() {
    auto bind = [this](const QKeySequence& keys, auto action, bool repeat = true) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        s->setAutoRepeat(repeat);
        connect(s, &QShortcut::activated, this, [this, action] {
            if (!_loading) {
                action();
            }
        });
        return s;
    };
    bind(QKeySequence(Qt::Key_F3), [this] { focusSearch(); });
    // A held save key saves once.
    bind(QKeySequence(Qt::Key_F4), [this] { saveInvoice(); }, false);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { saveInvoice(); }, false);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { saveInvoice(); }, false);
    bind(QKeySequence(Qt::Key_F5), [this] { addNewOpenDraft(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { addNewOpenDraft(); });
    if (isSale() && _config.uiPrefs.allowAddBalanceFromTransaction()) {
        bind(QKeySequence(Qt::Key_F8), [this] { settlePartnerBalance(); });
    }
}

// ---------------------------------------------------------------- layout by width

void InvoiceEditorScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayoutForWidth();
}

void InvoiceEditorScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyLayoutForWidth();
}

void InvoiceEditorScreen::focusInEvent(QFocusEvent* event) { event->accept(); }

void InvoiceEditorScreen::focusOutEvent(QFocusEvent* event) { event->accept(); }

void InvoiceEditorScreen::applyLayoutForWidth() {
    const QSizeF window = LayoutBreakpoints::windowSizeOf(this);
    const bool compact = LayoutBreakpoints::isCompactLayout(window);
    const bool dense = LayoutBreakpoints::isDenseUiLayout(window);
    if (compact && !_compactDefaultsApplied) {
        // The ribbon is hidden once, the first time the window is compact.
        _compactDefaultsApplied = true;
        _showRecentInvoicesRibbon = false;
    }
    const bool changed = compact != _compact || dense != _dense;
    _compact = compact;
    _dense = dense;
    _toolbar->setVisible(!compact);
    _ribbon->setVisible(!compact && _showRecentInvoicesRibbon);
    _toolbar->setDense(dense);
    _topBar->setCompact(compact);
    _partnerBlock->setDense(dense);
    if (compact || _showInlineProductBrowse) {
        _suggestions->hide();
    }
    _bodyStack->setCurrentIndex(compact ? 1 : 0);
    // Beside the panel the lines keep the table's full width, so product,
    // price, quantity and total stay in view; the panel takes what is left
    // of the 4 : 6 share, and folds away when that is too little for it.
    // Only the panel's largest width is set: the window keeps its own
    // least size.
    const int browseRoom = width() - 1 - _linesPanel->fullTableWidth();
    const bool folded = browseRoom < kMinBrowseWidth;
    const bool foldChanged = folded != _browseFolded;
    _browseFolded = folded;
    const bool panel = !compact && _showInlineProductBrowse && !folded;
    _browse->setMinimumWidth(panel ? kMinBrowseWidth : 0);
    _browse->setMaximumWidth(panel ? browseRoom : QWIDGETSIZE_MAX);
    _browse->setVisible(panel);
    _divider->setVisible(panel);
    if (panel && _browseStale) {
        refreshBrowse();
    }
    refreshBrowseToggle();
    _linesPanel->setShowBrowseButtonVisible(!_showInlineProductBrowse && !folded);
    if (foldChanged) {
        // The empty hint names the panel only while it is there.
        refreshLines();
    }
    _topBar->setCompactTitle(compact);
    _footerBar->summary()->setCompact(compact);
    _browse->setDense(dense);
    _linesPanel->applyDense(dense);
    if (changed) {
        refreshCards();
    }
}
