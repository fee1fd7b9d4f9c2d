#include "invoicing/ui/invoice_editor_screen.h"
#include "storage/user_error_text.h"

#include "catalog/catalog_service.h"
#include "catalog/product_editor_save.h"
#include "catalog/ui/add_product_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/invoice_applied_taxes_codec.h"
#include "foundation/uuid_text.h"
#include "foundation/local_timestamp.h"
#include "inventory/inventory_service.h"
#include "invoicing/barcode_scan_match.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_editor_load_rules.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/line_field_text.h"
#include "invoicing/product_suggestion_ranking.h"
#include "invoicing/quick_add_resolver.h"
#include "invoicing/saved_invoice_load.h"
#include "invoicing/search_field_burst.h"
#include "invoicing/ui/editor_suggestion_list.h"
#include "invoicing/ui/editor_top_action_chip.h"
#include "invoicing/ui/invoice_editor_pickers.h"
#include "invoicing/ui/partner_picker_block.h"
#include "invoicing/ui/partner_picker_dialog.h"
#include "invoicing/ui/partner_quick_form_dialog.h"
#include "invoicing/ui/invoice_footer_summary.h"
#include "invoicing/ui/invoice_saved_result_dialog.h"
#include "invoicing/ui/price_quote_save_question.h"
#include "invoicing/ui/save_invoice_confirm_dialog.h"
#include "invoicing/ui/sell_below_cost_dialog.h"
#include "invoicing/invoice_save_plan.h"
#include "banking/banking_service.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
#include "foundation/zorv_payment_types.h"
#include "invoicing/invoice_pdf_request.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "platform/desktop_url_opener.h"
#include "printing/desktop_pdf_share.h"
#include "printing/invoice_pdf_paper.h"
#include "printing/preferred_printer_printing.h"
#include "printing/ui/qt_pdf_print_service.h"
#include "settings/store_settings_bundle.h"
#include "settings/store_settings_store.h"
#include "foundation/service_exception.h"
#include "invoicing/ui/invoice_leave_dialog.h"
#include "invoicing/ui/open_draft_close_question.h"
#include "invoicing/ui/open_draft_rename_dialog.h"
#include "invoicing/ui/invoice_line_card.h"
#include "invoicing/ui/invoice_lines_delegate.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "invoicing/ui/line_sale_unit_dialog.h"
#include "invoicing/ui/product_browse_panel.h"
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/mobile_toolbar_layout.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/module_toolbar_chip.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QApplication>
#include <QComboBox>
#include <QUrl>
#include <QUrlQuery>
#include <QDateTime>
#include <QDebug>
#include <QEasingCurve>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

using L = AppLocalizations;
using ToolbarModel = InvoiceEditorToolbarModel;

namespace {
// The suggestion list: 480 wide (the window less 32 when compact), at
// least 260 (200), at most 260 high.
constexpr int kSuggestionWidth = 480;
constexpr int kSuggestionMaxHeight = 260;

QString errorText(const std::exception& e) { return UserErrorText::of(e); }

QFrame* band(QWidget* parent, const QString& name, const QString& css) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setAttribute(Qt::WA_StyledBackground, true);
    f->setStyleSheet(QStringLiteral("#%1{%2}").arg(name, css));
    return f;
}
}  // namespace

InvoiceEditorScreen::InvoiceEditorScreen(AccountingService& service, InvoiceEditorMode mode, QWidget* parent)
    : InvoiceEditorScreen(service, InvoiceEditorConfig::fromStoreSettings(mode), parent) {}

InvoiceEditorScreen::InvoiceEditorScreen(AccountingService& service, InvoiceEditorConfig config, QWidget* parent)
    : QWidget(parent), _service(service), _config(std::move(config)),
      _payment(_book, _config.mode != InvoiceEditorMode::purchase) {
    setObjectName(QStringLiteral("invoiceEditorScreen"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    _mode = transactionModeOf(_config.mode);
    _isPriceQuoteMode = _config.mode == InvoiceEditorMode::quote;
    _money = EditorMoneyFormat(_config.currencyCode, _config.currencyDigits);
    _rows.setMode(_mode);
    _invoiceDate = QDate::currentDate();
    _partnerPicker.setKind(isSale() ? PartnerKind::Customer : PartnerKind::Supplier);
    _partnerPicker.setWalkInLabel(isSale() ? L::walkInCustomer() : L::walkInSupplier());
    _book.setRowLookup([this](const QString& id) { return _rows.row(id); });
    _payment.setCurrencyDigits(_config.currencyDigits);
    _payment.setCostLookup([this](const QString& id) {
        const ProductRow* row = _rows.row(id);
        return row ? row->costPrice : 0.0;
    });
    OpenDraftState first = freshDraftState();
    first.isPriceQuote = _isPriceQuoteMode;
    _drafts.replaceActive(first);
    updateRules();
    buildUi();
    installShortcuts();
    // The page shows the spinner until the first load has ended.
    QTimer::singleShot(0, this, [this] { loadData(); });
}

InvoiceEditorScreen::~InvoiceEditorScreen() {
    _browseGate.invalidate();
    if (_highlightTimer) {
        _highlightTimer->stop();
    }
    if (_browseDebounce) {
        _browseDebounce->stop();
    }
}

// ---------------------------------------------------------------- modes

QString InvoiceEditorScreen::screenTitle() const {
    if (isPriceQuoteFlow()) {
        return L::txPriceQuoteMode();
    }
    return isSale() ? L::txSalesManagementTitle() : L::txPurchasesManagementTitle();
}

void InvoiceEditorScreen::setPriceQuoteMode(bool on) {
    _isPriceQuoteMode = on;
    updateRules();
    if (_title) {
        _title->setText(screenTitle());
    }
    refreshToolbar();
    refreshSaveButton();
    syncRecentInvoicesRibbon();
}

void InvoiceEditorScreen::updateRules() {
    InvoiceLineRules rules;
    rules.mode = _mode;
    rules.preventSaleWhenOutOfStock = _config.uiPrefs.preventSaleWhenOutOfStock();
    rules.allowSellBelowCost = _config.uiPrefs.allowSellBelowCost();
    rules.duplicateProductLines = _config.uiPrefs.duplicateProductLines();
    rules.editingSavedInvoice = _editingInvoiceId.has_value();
    rules.priceQuoteFlow = isPriceQuoteFlow();
    _book.setRules(rules);
    _rows.setHideZeroStock(isSale() && selectedIsNonDefaultWarehouse() && !_showZeroStockProducts);
}

QColor InvoiceEditorScreen::accent() const { return ModuleScreenChrome::invoiceAccent(isSale()); }
QColor InvoiceEditorScreen::softTint() const { return ModuleScreenChrome::invoiceSoftTint(isSale()); }

bool InvoiceEditorScreen::selectedIsNonDefaultWarehouse() const {
    return InvoiceEditorLoadRules::isNonDefaultWarehouse(_warehouses, _selectedWarehouseId);
}

QWidget* InvoiceEditorScreen::toolbar() const { return _toolbar; }
QWidget* InvoiceEditorScreen::linesCardsArea() const { return _cardsArea; }

// ---------------------------------------------------------------- building

void InvoiceEditorScreen::buildUi() {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#invoiceEditorScreen{background:#F1F5F9;}"));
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
    column->addWidget(buildTopBar());
    column->addWidget(buildToolbar());
    column->addWidget(buildRecentInvoicesRibbon());
    column->addWidget(buildSearchBar());

    _bodyStack = new QStackedWidget(content);
    _widePage = new QWidget(_bodyStack);
    _wideRow = new QHBoxLayout(_widePage);
    _wideRow->setContentsMargins(0, 0, 0, 0);
    _wideRow->setSpacing(0);
    _browse = new ProductBrowsePanel(_widePage);
    _divider = new QFrame(_widePage);
    _divider->setFixedWidth(1);
    _divider->setStyleSheet(QStringLiteral("background:#D0D7E2;"));
    _linesPanel = buildLinesPanel();
    // The browse panel stands on the right in both languages.
    if (layoutDirection() == Qt::RightToLeft) {
        _wideRow->addWidget(_browse, 4);
        _wideRow->addWidget(_divider);
        _wideRow->addWidget(_linesPanel, 6);
    } else {
        _wideRow->addWidget(_linesPanel, 6);
        _wideRow->addWidget(_divider);
        _wideRow->addWidget(_browse, 4);
    }
    _bodyStack->addWidget(_widePage);

    _cardsArea = new QScrollArea(_bodyStack);
    _cardsArea->setObjectName(QStringLiteral("invoiceLineCards"));
    _cardsArea->setWidgetResizable(true);
    _cardsArea->setFrameShape(QFrame::NoFrame);
    auto* cardsHost = new QWidget(_cardsArea);
    _cardsLayout = new QVBoxLayout(cardsHost);
    _cardsLayout->setContentsMargins(10, 10, 10, 10);
    _cardsLayout->setSpacing(8);
    _cardsArea->setWidget(cardsHost);
    _bodyStack->addWidget(_cardsArea);
    column->addWidget(_bodyStack, 1);
    column->addWidget(buildFooter());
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

    _highlightTimer = new QTimer(this);
    _highlightTimer->setSingleShot(true);
    _highlightTimer->setInterval(kHighlightMs);
    connect(_highlightTimer, &QTimer::timeout, this, [this] {
        _highlightedLine = -1;
        _linesModel->setHighlightedRow(-1);
    });
    _browseDebounce = new QTimer(this);
    _browseDebounce->setObjectName(QStringLiteral("editorBrowseDebounce"));
    _browseDebounce->setSingleShot(true);
    _browseDebounce->setInterval(kBrowseDebounceMs);
    connect(_browseDebounce, &QTimer::timeout, this, &InvoiceEditorScreen::refreshSqlBrowseProducts);
}

QWidget* InvoiceEditorScreen::buildTopBar() {
    const QColor bg = isSale() ? AppTheme::instance().seedDark() : AppTheme::instance().seedDarker();
    _topBar = band(this, QStringLiteral("invoiceEditorTopBar"), QStringLiteral("background:%1;").arg(AppDesign::css(bg)));
    auto* row = new QHBoxLayout(_topBar);
    row->setContentsMargins(8, 6, 8, 6);
    _back = new QToolButton(_topBar);
    _back->setObjectName(QStringLiteral("invoiceEditorBack"));
    _back->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("→") : QStringLiteral("←"));
    _back->setToolTip(L::txSaveInvoiceBack());
    _back->setAutoRaise(true);
    _back->setStyleSheet(QStringLiteral("QToolButton{color:white;font-size:20px;padding:2px 10px;}"));
    _back->setFocusPolicy(Qt::NoFocus);
    _title = new QLabel(screenTitle(), _topBar);
    _title->setObjectName(QStringLiteral("invoiceEditorTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setStyleSheet(QStringLiteral("color:white;font-weight:700;font-size:20px;"));
    _topBarSpacer = new QWidget(_topBar);
    _topBarSpacer->setFixedWidth(44);
    // The compact layout's date, open-drafts and "more" buttons.
    _compactActions = new QWidget(_topBar);
    _compactActions->setObjectName(QStringLiteral("editorCompactActions"));
    auto* actions = new QHBoxLayout(_compactActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(2);
    auto topButton = [this](const QString& name, const QString& icon) {
        auto* b = new QToolButton(_compactActions);
        b->setObjectName(name);
        b->setIcon(KitIcons::icon(icon, Qt::white, 22));
        b->setIconSize(QSize(22, 22));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(38, 38);
        b->setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:19px;}"
                                        "QToolButton:hover{background:rgba(255,255,255,0.16);}"
                                        "QToolButton::menu-indicator{image:none;width:0;}"));
        return b;
    };
    _compactDate = topButton(QStringLiteral("editorCompactDate"), QStringLiteral("calendar"));
    _compactDrafts = topButton(QStringLiteral("editorCompactDrafts"), QStringLiteral("receipt"));
    _compactDraftsBadge = new QLabel(_compactDrafts);
    _compactDraftsBadge->setObjectName(QStringLiteral("editorCompactDraftsBadge"));
    _compactDraftsBadge->setAlignment(Qt::AlignCenter);
    _compactDraftsBadge->setStyleSheet(QStringLiteral("background:#E76A61;color:white;font-size:10px;font-weight:700;"
                                                      "border-radius:8px;"));
    _compactDraftsBadge->setGeometry(22, 2, 16, 16);
    _moreButton = topButton(QStringLiteral("editorMoreMenu"), QStringLiteral("more_vert"));
    _moreButton->setToolTip(L::txEditorMoreMenu());
    _moreMenu = new QMenu(_moreButton);
    _moreMenu->setObjectName(QStringLiteral("editorMoreMenuEntries"));
    _moreButton->setMenu(_moreMenu);
    _moreButton->setPopupMode(QToolButton::InstantPopup);
    actions->addWidget(_compactDate);
    actions->addWidget(_compactDrafts);
    actions->addWidget(_moreButton);
    connect(_compactDate, &QToolButton::clicked, this, [this] { pickInvoiceDate(); });
    connect(_compactDrafts, &QToolButton::clicked, this, [this] { showOpenDraftsMenu(); });
    connect(_moreMenu, &QMenu::triggered, this, [this](QAction* action) {
        const QString value = action->data().toString();
        // After the menu has closed.
        QTimer::singleShot(0, this, [this, value] { runOverflowAction(value); });
    });
    row->addWidget(_back);
    row->addWidget(_title, 1);
    row->addWidget(_topBarSpacer);
    row->addWidget(_compactActions);
    connect(_back, &QToolButton::clicked, this, [this] {
        if (requestLeave()) {
            Q_EMIT closeRequested();
        }
    });
    return _topBar;
}

QWidget* InvoiceEditorScreen::buildToolbar() {
    _toolbar = band(this, QStringLiteral("invoiceEditorToolbar"),
                    QStringLiteral("background:white;border-bottom:1px solid #D0D7E2;"));
    auto* row = new QHBoxLayout(_toolbar);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(0);
    return _toolbar;
}

QWidget* InvoiceEditorScreen::buildSearchBar() {
    auto* bar = band(this, QStringLiteral("invoiceEditorSearchBar"), QStringLiteral("background:#E8EEF6;"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    _search = new QLineEdit(bar);
    _search->setObjectName(QStringLiteral("editorProductSearch"));
    _search->setPlaceholderText(L::txSearchProductBarcodeHint());
    _search->setClearButtonEnabled(true);
    _search->setMinimumHeight(38);
    _search->setStyleSheet(QStringLiteral("QLineEdit{background:white;border:1px solid #CBD5E1;border-radius:10px;"
                                          "padding:4px 10px;font-size:14px;}QLineEdit:focus{border:1.6px solid %1;}")
                               .arg(AppDesign::css(accent())));
    // The scanner icon at the field's start runs the quick add; the search
    // icon at its end only marks the field.
    QAction* scanAction = _search->addAction(KitIcons::icon(QStringLiteral("barcode"), accent(), 20),
                                             QLineEdit::LeadingPosition);
    scanAction->setObjectName(QStringLiteral("editorSearchScanAction"));
    scanAction->setToolTip(QStringLiteral("F3 — ") + L::txSearchProductField());
    _search->addAction(KitIcons::icon(QStringLiteral("search"), QColor(0x94, 0xA3, 0xB8), 20),
                       QLineEdit::TrailingPosition);
    _search->installEventFilter(this);
    _suggestions = new EditorSuggestionList(this);
    _addProductButton = new QPushButton(KitIcons::icon(QStringLiteral("add"), Qt::white, 18),
                                        L::txEditorAddProductButton(), bar);
    _addProductButton->setObjectName(QStringLiteral("editorAddProductButton"));
    UiStyleTokens::applyPrimaryButtonStyle(_addProductButton);
    _addProductButton->setAutoDefault(false);
    _addProductButton->setFocusPolicy(Qt::NoFocus);
    _showPanelButton = new QPushButton(L::txShowProductBrowsePanel(), bar);
    _showPanelButton->setObjectName(QStringLiteral("editorShowBrowsePanel"));
    UiStyleTokens::applyOutlinedButtonStyle(_showPanelButton);
    _showPanelButton->setAutoDefault(false);
    _showPanelButton->setFocusPolicy(Qt::NoFocus);
    auto* divider = new QFrame(bar);
    divider->setFixedSize(1, 30);
    divider->setStyleSheet(QStringLiteral("background:#CBD5E1;"));
    const bool readOnlyPartner = isSale() && !_config.uiPrefs.allowCreditSales();
    _partnerBlock = new PartnerPickerBlock(_partnerPicker, isSale(), readOnlyPartner, this, bar);
    _editingChip = new QLabel(bar);
    _editingChip->setObjectName(QStringLiteral("editorEditingChip"));
    _editingChip->setStyleSheet(QStringLiteral("background:#FEF3C7;color:#92400E;border-radius:10px;padding:4px 10px;"
                                               "font-weight:700;"));
    _editingChip->hide();
    row->addWidget(_search, 6);
    row->addWidget(_addProductButton);
    row->addWidget(_showPanelButton);
    row->addWidget(divider);
    row->addWidget(_partnerBlock, 5);
    row->addWidget(_editingChip);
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
    connect(scanAction, &QAction::triggered, this, [this] { quickAddBySearch(_search->text(), false); });
    connect(_suggestions, &EditorSuggestionList::picked, this, &InvoiceEditorScreen::pickSuggestion);
    connect(_addProductButton, &QPushButton::clicked, this, [this] { showAddProductDialog(); });
    connect(_showPanelButton, &QPushButton::clicked, this,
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
    return bar;
}

QWidget* InvoiceEditorScreen::buildLinesPanel() {
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* strip = band(panel, QStringLiteral("invoiceLinesTitleStrip"),
                       QStringLiteral("background:%1;").arg(AppDesign::css(softTint())));
    auto* s = new QHBoxLayout(strip);
    s->setContentsMargins(12, 6, 12, 6);
    _linesShowPanelButton = new QPushButton(QStringLiteral("▦ ") + L::txShowProductBrowsePanel(), strip);
    UiStyleTokens::applyOutlinedButtonStyle(_linesShowPanelButton);
    _linesShowPanelButton->setAutoDefault(false);
    _linesShowPanelButton->setFocusPolicy(Qt::NoFocus);
    auto* bar = new QLabel(strip);
    bar->setFixedSize(4, 18);
    bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(AppDesign::css(accent())));
    auto* title = new QLabel(L::txInvoiceLinesTitle(), strip);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:14px;"));
    s->addWidget(_linesShowPanelButton);
    s->addWidget(bar);
    s->addWidget(title);
    s->addStretch(1);
    connect(_linesShowPanelButton, &QPushButton::clicked, this, [this] { setShowInlineProductBrowse(true); });
    v->addWidget(strip);

    _tableStack = new QWidget(panel);
    // The empty hint lies over the table, which stays laid out beneath it.
    auto* stack = new QStackedLayout(_tableStack);
    stack->setStackingMode(QStackedLayout::StackAll);
    _linesModel = new InvoiceLinesTableModel(_book, this);
    _linesModel->setMoneyFormat(_money);
    _linesModel->setColours(accent(), softTint());
    _linesModel->setPriceEditable(!isSale() || _config.uiPrefs.editPriceInSales());
    _table = new QTableView(_tableStack);
    _table->setObjectName(QStringLiteral("invoiceLinesTable"));
    _table->setModel(_linesModel);
    _linesDelegate = new InvoiceLinesDelegate(_table);
    _linesDelegate->setPriceDigits(_config.currencyDigits);
    _table->setItemDelegate(_linesDelegate);
    _table->verticalHeader()->setVisible(false);
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(InvoiceLinesTableModel::ColProduct, QHeaderView::Stretch);
    _table->horizontalHeader()->setHighlightSections(false);
    _table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:%1;font-weight:700;border:none;padding:4px;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceTableHeaderBg(isSale()))));
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->setShowGrid(false);
    _table->setWordWrap(true);
    _table->setFrameShape(QFrame::NoFrame);
    _table->setMouseTracking(true);
    auto* emptyPage = new QWidget(_tableStack);
    emptyPage->setObjectName(QStringLiteral("invoiceLinesEmptyPage"));
    emptyPage->setAttribute(Qt::WA_StyledBackground, true);
    emptyPage->setStyleSheet(QStringLiteral("#invoiceLinesEmptyPage{background:#F8FAFC;}"));
    _emptyPage = emptyPage;
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    auto* badge = new QLabel(QStringLiteral("＋"), emptyPage);
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("font-size:28px;font-weight:700;color:%1;background:%2;border-radius:32px;")
                             .arg(AppDesign::css(accent()), AppDesign::css(accent(), 0.12)));
    _tableEmpty = new QLabel(emptyPage);
    _tableEmpty->setObjectName(QStringLiteral("invoiceLinesEmpty"));
    _tableEmpty->setAlignment(Qt::AlignCenter);
    _tableEmpty->setWordWrap(true);
    _tableEmpty->setStyleSheet(QStringLiteral("color:#64748B;font-size:15px;"));
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(badge, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(10);
    emptyColumn->addWidget(_tableEmpty);
    emptyColumn->addStretch(1);
    stack->addWidget(_table);
    stack->addWidget(emptyPage);
    stack->setCurrentWidget(emptyPage);
    v->addWidget(_tableStack, 1);

    connect(_linesDelegate, &InvoiceLinesDelegate::commitRequested, this, [this](int row, int col, const QString& t) {
        // Runs once the editor has closed, so the table may be rebuilt.
        QTimer::singleShot(0, this, [this, row, col, t] {
            if (col == InvoiceLinesTableModel::ColQty) {
                applyLineEntryQuantityText(row, t);
            } else {
                applyLineEntryPriceText(row, t);
            }
        });
    });
    connect(_linesDelegate, &InvoiceLinesDelegate::stepRequested, this,
            [this](int row, int col, int dir, const QString& typed) {
                QTimer::singleShot(0, this, [this, row, col, dir, typed] {
                    stepLine(row, col == InvoiceLinesTableModel::ColPrice, dir, typed);
                });
            });
    connect(_linesDelegate, &InvoiceLinesDelegate::deleteRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { removeLine(row); }); });
    connect(_linesDelegate, &InvoiceLinesDelegate::unitRequested, this,
            [this](int row) { QTimer::singleShot(0, this, [this, row] { editLineSaleUnit(row); }); });
    return panel;
}

QWidget* InvoiceEditorScreen::buildFooter() {
    _footerBar = band(this, QStringLiteral("invoiceEditorFooter"),
                      QStringLiteral("background:%1;border-top:1px solid #D0D7E2;")
                          .arg(AppDesign::css(ModuleScreenChrome::invoiceFooterBg(isSale()))));
    auto* row = new QHBoxLayout(_footerBar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    _taxChips = new QHBoxLayout;
    _taxChips->setSpacing(6);
    _footer = new InvoiceFooterSummary(_footerBar);
    _footer->setAccent(accent());
    _saveButton = new QPushButton(L::txEditorSaveButton() + QStringLiteral("  (F4)"), _footerBar);
    _saveButton->setObjectName(QStringLiteral("editorSaveButton"));
    _saveButton->setMinimumHeight(44);
    _saveButton->setAutoDefault(false);
    _saveButton->setFocusPolicy(Qt::NoFocus);
    UiStyleTokens::applyPrimaryButtonStyle(_saveButton);
    row->addLayout(_taxChips);
    row->addWidget(_footer, 1);
    row->addWidget(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, &InvoiceEditorScreen::saveInvoice);
    refreshSaveButton();
    return _footerBar;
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

// ---------------------------------------------------------------- loading

void InvoiceEditorScreen::loadData() {
    ++_loadRuns;
    const bool first = !_loadedOnce;
    QString loadError;
    qint64 count = 0;
    std::vector<ProductRow> products;
    std::vector<TaxRow> taxes;
    std::vector<WarehouseRow> warehouses;
    std::vector<PriceListRow> priceLists;
    std::optional<QString> warehouse = _selectedWarehouseId;
    std::optional<QString> priceList = _selectedPriceListId;
    bool core = false;
    try {
        CatalogService& catalog = _service.catalog();
        count = catalog.countProducts(true);
        taxes = catalog.listTaxes();
        warehouses = _service.inventory().listWarehouses(true);
        std::stable_sort(warehouses.begin(), warehouses.end(),
                         [](const WarehouseRow& a, const WarehouseRow& b) { return a.isDefault && !b.isDefault; });
        if (isSale()) {
            priceLists = catalog.listPriceLists();
        }
        if (!EditorProductRowStore::browseModeFor(count)) {
            products = catalog.listProducts(true, false);
        }
        warehouse = InvoiceEditorLoadRules::chooseWarehouse(warehouses, _selectedWarehouseId);
        if (isSale() && !priceList && !_editingInvoiceId) {
            priceList = InvoiceEditorLoadRules::defaultPriceListId(priceLists);
        }
        core = true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen load core:" << errorText(e);
        loadError = errorText(e);
        products.clear();
    }
    if (core && warehouse) {
        try {
            _warehouseQty = _service.catalog().warehouseStockQtyByProductId(*warehouse);
            EditorProductRowStore::overlayWarehouseStock(products, _warehouseQty);
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen load warehouse stock:" << errorText(e);
            if (loadError.isEmpty()) {
                loadError = errorText(e);
            }
        }
    }
    _rows.applyLoad(count, std::move(products));
    loadPartners();
    if (core) {
        _taxes = std::move(taxes);
        _warehouses = std::move(warehouses);
        _priceLists = std::move(priceLists);
        _selectedWarehouseId = warehouse;
        _selectedPriceListId = priceList;
    }
    // The catalogue's default taxes are ticked for a new document only: a
    // reload keeps what the user ticked.
    if (first && !_editingInvoiceId) {
        applyDefaultTaxSelection();
    }
    _loading = false;
    _loadedOnce = true;
    updateRules();
    _pageStack->setCurrentIndex(1);
    applyLayoutForWidth();
    loadPriceListPrices(_selectedPriceListId);
    if (_rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
    }
    refreshAll();
    if (!loadError.isEmpty()) {
        showNotice((isSale() ? L::txEditorLoadErrorSale(loadError) : L::txEditorLoadErrorPurchase(loadError)), true);
    }
    _ribbon->loadDeferred();
    if (first) {
        if (_config.uiPrefs.hardwareBarcodeScannerEnabled() && !_scanHost) {
            HardwareBarcodeScanner::instance().setEnabled(true);
            _scanHost = new HardwareBarcodeScanHost(this, _search, [this](const QString& code) {
                quickAddBySearch(code, true);
            });
        }
        runStartupActions();
    }
}

void InvoiceEditorScreen::reload() {
    if (_loading) {
        return;
    }
    loadData();
}

void InvoiceEditorScreen::runStartupActions() {
    try {
        const std::optional<QString> editId = isSale() ? _config.editSaleInvoiceId : _config.editPurchaseInvoiceId;
        if (editId && !editId->trimmed().isEmpty()) {
            if (!_service.context().permissions().canModifyInvoices()) {
                showNotice(L::txEditorNoModifyPermission());
                return;
            }
            const auto header = _service.invoicing().invoiceHeaderById(*editId, isSale());
            if (!header) {
                showNotice(L::txEditorInvoiceNotFound());
                return;
            }
            loadSavedInvoice(*editId);
        }
        if (_config.uiPrefs.hardwareBarcodeScannerEnabled()) {
            clearSearchAndRefocus();
        }
        // Opened for its archive (the home screen's shortcut): once, over
        // the loaded editor.
        if (_config.openArchiveOnStart) {
            QTimer::singleShot(0, this, [this] { runOpener(_openers.openInvoiceArchive); });
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen load post-load:" << errorText(e);
    }
}

bool InvoiceEditorScreen::loadSavedInvoice(const QString& invoiceId) {
    if (!_service.context().permissions().canModifyInvoices()) {
        showNotice(L::txEditorNoModifyPermission(), true);
        return false;
    }
    SavedInvoiceLoad load;
    try {
        InvoicingService& invoicing = _service.invoicing();
        SavedInvoiceLoad::Source source;
        source.isSale = isSale();
        source.allowCreditSales = _config.uiPrefs.allowCreditSales();
        source.taxCatalogue = taxCatalogue();
        source.defaultTaxPercent = _config.defaultTaxPercent;
        source.invoiceId = invoiceId;
        source.items = isSale() ? invoicing.salesInvoiceItemsForEdit(invoiceId)
                                : invoicing.purchaseInvoiceItemsForEdit(invoiceId);
        const std::optional<QVariantMap> header = invoicing.invoiceHeaderById(invoiceId, isSale());
        // Removed meanwhile (another device, a deletion): nothing to update,
        // so nothing is loaded.
        if (!header) {
            showNotice(L::txEditorInvoiceNotFound(), true);
            return false;
        }
        source.header = *header;
        source.overpayToAccount = isSale() && invoicing.saleInvoiceHasOverpayCredit(invoiceId);
        source.splits = invoicing.listInvoicePaymentSplits(invoiceId, isSale() ? QStringLiteral("sale")
                                                                               : QStringLiteral("purchase"));
        source.baseUnitOf = [this](const QString& productId) {
            const ProductRow* r = _rows.row(productId);
            return r ? r->unitName.value_or(QString()) : QString();
        };
        load = SavedInvoiceLoad::build(source);
        // Each line's product with its sale units, so the line reads in its unit.
        for (const InvoiceLineDraft& line : load.lines) {
            std::optional<ProductRow> product;
            if (const ProductRow* cached = _rows.row(line.productId)) {
                product = *cached;
            } else {
                product = _service.catalog().getProductById(line.productId);
            }
            if (product) {
                ensureProductSaleUnits(*product);
                _rows.rememberRow(*product);
            }
        }
    } catch (const std::exception& e) {
        showNotice(errorText(e), true);
        return false;
    }
    // The invoice's own warehouse and price list: a re-save moves its stock
    // where it came from and keeps its prices.
    std::optional<QString> priceList = load.priceListId;
    if (isSale() && !loadPriceListPrices(priceList)) {
        priceList = _selectedPriceListId;
    }
    _selectedPriceListId = isSale() ? priceList : std::nullopt;
    bool warehouseChanged = false;
    for (const WarehouseRow& w : _warehouses) {
        if (load.warehouseId && w.id == *load.warehouseId && _selectedWarehouseId != w.id) {
            _selectedWarehouseId = w.id;
            warehouseChanged = true;
        }
    }
    _editingInvoiceId = load.invoiceId;
    _isPriceQuoteMode = load.priceQuote && canUsePriceQuotes();
    _selectedPartnerId = load.partnerId;
    _editingInvoiceDate = load.invoiceDate;
    _invoiceDate = load.invoiceDate.date();
    _selectedTaxIds = load.taxIds;
    updateRules();
    std::vector<InvoiceLineDraft> lines;
    for (const InvoiceLineDraft& l : load.lines) {
        lines.push_back(_book.normalize(l));
    }
    _book.setLines(std::move(lines));
    _payment.load(load.paymentType, load.discount, load.paidAmount.value_or(0), load.splits, load.overpayToAccount,
                  load.notes);
    syncPaymentTax();
    // Nothing stored as paid: a cash-type invoice reads as paid in full; a
    // deferred one stays at 0, so a re-save leaves it on account.
    if (!load.paidAmount && !_payment.splitOn() && !ZorvPaymentTypes::isDeferred(_payment.paymentType())) {
        _payment.syncPaidToGrand();
    }
    _payment.markFollowed();
    syncPartnerFieldFromSelection();
    if (warehouseChanged) {
        reloadProductsWithWarehouseStock();
    }
    flushActiveDraft();
    _title->setText(screenTitle());
    refreshToolbar();
    refreshSaveButton();
    refreshAll();
    refreshCustomerCreditSnapshot();
    _lastNotice = L::txLoadedForEdit();
    SnackBar::show(this, _lastNotice, SnackBar::Kind::Info);
    return true;
}

void InvoiceEditorScreen::savedInvoiceChanged(const QString& invoiceId, bool removed) {
    if (removed && _editingInvoiceId && *_editingInvoiceId == invoiceId) {
        _editingInvoiceId.reset();
        if (_editingInvoiceDate) {
            _invoiceDate = QDate::currentDate();
        }
        _editingInvoiceDate.reset();
        _book.setLines({});
        _selectedPartnerId.reset();
        syncPartnerFieldFromSelection();
        refreshCustomerCreditSnapshot();
        updateRules();
        flushActiveDraft();
    }
    reloadProductsWithWarehouseStock();
    refreshAll();
    // A voided, deleted or restored invoice leaves or rejoins the strip.
    refreshRecentInvoices();
    if (_config.onAfterMutation) {
        try {
            _config.onAfterMutation();
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen after a change elsewhere:" << errorText(e);
        }
    }
}

QList<QVariantMap> InvoiceEditorScreen::taxCatalogue() const {
    QList<QVariantMap> catalogue;
    for (const TaxRow& t : _taxes) {
        catalogue.push_back({{QStringLiteral("id"), t.id},
                             {QStringLiteral("name"), t.name},
                             {QStringLiteral("percent"), t.percent},
                             {QStringLiteral("isDefault"), t.isDefault ? 1 : 0}});
    }
    return catalogue;
}

void InvoiceEditorScreen::applyDefaultTaxSelection() { _selectedTaxIds = defaultTaxIds(); }

QSet<QString> InvoiceEditorScreen::defaultTaxIds() const {
    return InvoiceAppliedTaxesCodec::defaultSelectedIds(taxCatalogue(), _config.defaultTaxPercent);
}

void InvoiceEditorScreen::setTaxSelected(const QString& taxId, bool selected) {
    if (selected) {
        _selectedTaxIds.insert(taxId);
    } else {
        _selectedTaxIds.remove(taxId);
    }
    flushActiveDraft();
    refreshFooter();
}

double InvoiceEditorScreen::combinedTaxPercent() const { return taxPercentOf(_selectedTaxIds); }

double InvoiceEditorScreen::taxPercentOf(const QSet<QString>& taxIds) const {
    if (_taxes.empty()) {
        return _config.defaultTaxPercent;
    }
    double sum = 0;
    for (const TaxRow& t : _taxes) {
        if (taxIds.contains(t.id)) {
            sum += t.percent;
        }
    }
    return sum;
}

double InvoiceEditorScreen::grandTotal() const {
    // The payment state's amounts, kept per revision of the lines; computed
    // afresh in the moment between a tax change and the footer catching up.
    const double percent = combinedTaxPercent();
    if (_payment.taxPercent() == percent) {
        return _payment.grandTotal();
    }
    try {
        return InvoiceAmounts::computeInvoiceHeaderAmounts(_book.toInvoiceLineInputs(), _payment.discountEntered(),
                                                           percent)
            .grandTotal;
    } catch (const std::exception&) {
        return _book.linesTotal();
    }
}

bool InvoiceEditorScreen::loadPriceListPrices(const std::optional<QString>& priceListId) {
    QHash<QString, double> prices;
    if (priceListId && !priceListId->isEmpty()) {
        try {
            for (const PriceListItemRow& item : _service.catalog().listPriceListItems(*priceListId)) {
                if (!item.productId.isEmpty()) {
                    prices.insert(item.productId, item.salePrice);
                }
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen price list items:" << errorText(e);
            return false;
        }
    }
    _book.setPriceListPrices(prices);
    return true;
}

void InvoiceEditorScreen::refreshSqlBrowseProducts() {
    if (!_rows.sqlBrowseMode()) {
        return;
    }
    const qint64 ticket = _browseGate.begin();
    const QString q = _search->text().trimmed();
    _lastBrowseQuery = q;
    _sqlBrowseLoading = true;
    std::vector<ProductRow> rows;
    try {
        if (!q.isEmpty()) {
            rows = _service.catalog().searchProducts(q, EditorProductRowStore::kBrowsePageSize, true, false);
            if (_rows.favoritesOnly()) {
                rows.erase(std::remove_if(rows.begin(), rows.end(), [](const ProductRow& r) { return !r.isFavorite; }),
                           rows.end());
            }
        } else {
            rows = _service.catalog().listProductsPage(true, EditorProductRowStore::kBrowsePageSize,
                                                       _rows.favoritesOnly());
        }
        if (_selectedWarehouseId && !_selectedWarehouseId->trimmed().isEmpty()) {
            EditorProductRowStore::overlayWarehouseStock(rows, _warehouseQty);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen browse:" << errorText(e);
        _sqlBrowseLoading = false;
        refreshBrowse();
        return;
    }
    // An older query that ends after a newer one is dropped.
    if (!_browseGate.isLatest(ticket)) {
        return;
    }
    _sqlBrowseLoading = false;
    _rows.setSqlBrowseRows(std::move(rows));
    refreshBrowse();
    refreshSuggestions();
}

void InvoiceEditorScreen::readWarehouseQuantities() {
    _warehouseQty.clear();
    if (!_selectedWarehouseId) {
        return;
    }
    try {
        _warehouseQty = _service.catalog().warehouseStockQtyByProductId(*_selectedWarehouseId);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen warehouse stock:" << errorText(e);
    }
}

void InvoiceEditorScreen::reloadProductsWithWarehouseStock() {
    readWarehouseQuantities();
    if (_rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
        return;
    }
    try {
        std::vector<ProductRow> rows = _service.catalog().listProducts(true, false);
        if (_selectedWarehouseId) {
            EditorProductRowStore::overlayWarehouseStock(rows, _warehouseQty);
        }
        _rows.setProducts(std::move(rows));
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen reload products:" << errorText(e);
        return;
    }
    refreshBrowse();
}

void InvoiceEditorScreen::ensureProductSaleUnits(ProductRow& row) {
    if (row.saleUnits) {
        _rows.rememberRow(row);
        return;
    }
    if (row.id.isEmpty()) {
        return;
    }
    if (const ProductRow* cached = _rows.row(row.id); cached && cached->saleUnits) {
        row.saleUnits = cached->saleUnits;
        return;
    }
    try {
        row.saleUnits = _service.catalog().listProductSaleUnits(row.id);
        _rows.rememberRow(row);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen sale units:" << errorText(e);
    }
}

// ---------------------------------------------------------------- adding

void InvoiceEditorScreen::quickAddBySearch(const QString& text, bool fromScanner) {
    if (text.trimmed().isEmpty() || _loading) {
        return;
    }
    _suggestions->hide();
    CatalogService& catalog = _service.catalog();
    QuickAddResolver::Sources sources;
    sources.exactBarcode = [&catalog](const QString& code) { return catalog.findProductsByExactBarcode(code, true); };
    sources.loadedRows = [this] {
        std::vector<ProductRow> known = _rows.products();
        known.insert(known.end(), _rows.sqlBrowseRows().begin(), _rows.sqlBrowseRows().end());
        return known;
    };
    sources.search = [&catalog](const QString& q, int limit) { return catalog.searchProducts(q, limit, true, false); };
    const QuickAddResolver::Decision decision = QuickAddResolver::resolve(text, fromScanner, sources);
    switch (decision.outcome) {
    case QuickAddResolver::Outcome::nothing:
        return;
    case QuickAddResolver::Outcome::add:
    case QuickAddResolver::Outcome::quickAdd:
        // A refusal shows its own message; the field is cleared either way.
        addProductQuick(*decision.row);
        break;
    case QuickAddResolver::Outcome::ambiguous:
    case QuickAddResolver::Outcome::noMatch:
        showNotice(QuickAddResolver::noticeText(decision.outcome));
        break;
    }
    clearSearchAndRefocus();
}

bool InvoiceEditorScreen::addProductQuick(const ProductRow& source) {
    ProductRow row = source;
    // What the selected warehouse holds counts, not the product's total.
    if (_selectedWarehouseId) {
        row.stockQty = _warehouseQty.value(row.id, 0.0);
    }
    // The scanned unit belongs to this add only; the cache keeps the row
    // without it.
    const std::optional<QString> matched = row.matchedSaleUnit;
    ensureProductSaleUnits(row);
    row.matchedSaleUnit = matched;
    const LineChangeResult result = _book.quickAdd(row);
    if (!result.accepted()) {
        handleRefusal(result, true);
        return false;
    }
    afterLineAdded(result, row.id);
    return true;
}

void InvoiceEditorScreen::afterLineAdded(const LineChangeResult& result, const QString& productId) {
    _highlightedLine = result.index;
    _rows.bumpProductRecent(productId);
    ProductPickSound::playIfEnabled(_config.uiPrefs.enableSounds());
    if (result.outcome == LineChangeOutcome::added && !_compact) {
        // One more row: only the table's new row and the footer change.
        _linesModel->lineAppended();
        _emptyPage->setVisible(false);
        refreshFooter();
    } else if (result.outcome == LineChangeOutcome::merged && !_compact) {
        _linesModel->lineChanged(result.index);
        refreshFooter();
    } else {
        refreshLines();
    }
    markLineAdded(result.index);
    flushActiveDraft();
}

bool InvoiceEditorScreen::handleRefusal(const LineChangeResult& result, bool quickAdd) {
    switch (result.outcome) {
    case LineChangeOutcome::refusedStock:
        showNotice(quickAdd ? L::txQuickAddStockShortage(result.productName, result.available)
                            : L::txStockShortage(result.productName, result.available));
        return true;
    case LineChangeOutcome::refusedBelowCost:
        showBelowCostDialog(result);
        return true;
    case LineChangeOutcome::invalidQuantity:
        showNotice(L::txEnterQuantityAboveZero());
        return true;
    default:
        return false;
    }
}

void InvoiceEditorScreen::showBelowCostDialog(const LineChangeResult& result) {
    const QString name = result.productName.trimmed().isEmpty() ? QStringLiteral("-") : result.productName;
    _lastNotice = L::txBelowCost(name);
    if (_prompts.belowCost) {
        _prompts.belowCost(InvoiceSaveValidation::BelowCost{result.cost, name, result.price});
        return;
    }
    SellBelowCostDialog::showSellBelowCostBlockedDialog(this, name, result.cost, result.price);
}

void InvoiceEditorScreen::showNotice(const QString& message, bool isError) {
    _lastNotice = message;
    if (!isVisible()) {
        return;
    }
    auto* dialog = new AppNoticeDialog(this, isError, message);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not waited for: a scan or a load goes on while the notice is shown.
    dialog->open();
}

void InvoiceEditorScreen::clearSearchAndRefocus() {
    _search->clear();
    _search->setFocus(Qt::OtherFocusReason);
}

void InvoiceEditorScreen::focusSearch() {
    _search->setFocus(Qt::ShortcutFocusReason);
    _search->selectAll();
}

// ---------------------------------------------------------------- line edits

void InvoiceEditorScreen::applyLineEntryQuantityText(int index, const QString& text) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    const double value = LineFieldText::quantityOrCurrent(text, _book.entryQuantity(line));
    const LineChangeResult r = _book.applyLineEntryQuantity(index, value);
    if (!r.accepted()) {
        handleRefusal(r, false);
    }
    refreshLines();
    flushActiveDraft();
}

void InvoiceEditorScreen::applyLineEntryPriceText(int index, const QString& text) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    const std::optional<double> parsed = LineFieldText::parse(text);
    const double current = _book.entryPrice(line);
    if (parsed && *parsed >= 0) {
        const double value = SaleUnitRules::roundTo(*parsed, std::max(0, _config.currencyDigits));
        if (std::fabs(value - current) > 1e-12) {
            const LineChangeResult r = _book.commitLineEntryPrice(index, value);
            if (!r.accepted()) {
                handleRefusal(r, false);
            }
        }
    }
    refreshLines();
    flushActiveDraft();
}

void InvoiceEditorScreen::stepLine(int index, bool price, int direction, const QString& typedText) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    if (price) {
        const int digits = _config.currencyDigits;
        const double base = typedText.isEmpty() ? _book.entryPrice(line)
                                                : LineFieldText::parse(typedText).value_or(_book.entryPrice(line));
        const double next = SaleUnitRules::roundTo(base + direction * LineFieldText::priceStep(digits), std::max(0, digits));
        if (next < 0) {
            return;
        }
        const LineChangeResult r = _book.commitLineEntryPrice(index, next);
        if (!r.accepted()) {
            handleRefusal(r, false);
        }
    } else {
        const double step = std::clamp(_config.uiPrefs.transactionLineQtyStep(), 0.01, 999.0);
        const double base = typedText.isEmpty() ? _book.entryQuantity(line)
                                                : LineFieldText::quantityOrCurrent(typedText, _book.entryQuantity(line));
        const LineChangeResult r = _book.applyLineEntryQuantity(index, SaleUnitRules::round4(base + direction * step));
        if (!r.accepted()) {
            handleRefusal(r, false);
        }
    }
    refreshLines();
    flushActiveDraft();
}

void InvoiceEditorScreen::removeLine(int index) {
    if (_book.removeLine(index)) {
        if (_highlightedLine == index) {
            _highlightedLine = -1;
        }
        refreshLines();
        flushActiveDraft();
    }
}

void InvoiceEditorScreen::editLineSaleUnit(int index) {
    if (index < 0 || index >= _book.count()) {
        return;
    }
    const InvoiceLineDraft line = _book.lines()[static_cast<size_t>(index)];
    const ProductRow* known = _rows.row(line.productId);
    if (!known) {
        showNotice(L::txProductDataLoadFailed());
        return;
    }
    ProductRow row = *known;
    ensureProductSaleUnits(row);
    if (!SaleUnitRules::hasAltSaleUnits(row)) {
        refreshLines();
        return;
    }
    QStringList choices{InvoiceLineDraft::kBaseUnit};
    for (const ProductSaleUnitRow& u : *row.saleUnits) {
        if (!u.unitName.trimmed().isEmpty()) {
            choices.push_back(u.unitName.trimmed());
        }
    }
    const QString baseLabel = row.unitName.value_or(QString()).trimmed().isEmpty()
                                  ? L::txSaleUnitBaseFallback()
                                  : row.unitName->trimmed();
    const QString current = choices.contains(line.entryUnitChoice) ? line.entryUnitChoice : InvoiceLineDraft::kBaseUnit;
    QPointer<InvoiceEditorScreen> self(this);
    LineSaleUnitDialog dialog(line.productName, choices, baseLabel, current, this);
    if (dialog.exec() != QDialog::Accepted || !self) {
        return;
    }
    const LineChangeResult r = _book.changeLineSaleUnit(index, dialog.choice());
    if (!r.accepted()) {
        handleRefusal(r, false);
    }
    refreshLines();
    flushActiveDraft();
}

// ---------------------------------------------------------------- toolbar

void InvoiceEditorScreen::selectWarehouse(const QString& warehouseId) {
    if (warehouseId.isEmpty() || (_selectedWarehouseId && *_selectedWarehouseId == warehouseId)) {
        return;
    }
    _selectedWarehouseId = warehouseId;
    _showZeroStockProducts = false;
    updateRules();
    reloadProductsWithWarehouseStock();
    flushActiveDraft();
    refreshAll();
}

void InvoiceEditorScreen::selectPriceList(const std::optional<QString>& priceListId) {
    if (!isSale()) {
        return;
    }
    // Prices that cannot be read leave the choice, the lines and the draft
    // as they were.
    if (!loadPriceListPrices(priceListId)) {
        showNotice(L::txProductDataLoadFailed(), true);
        return;
    }
    _selectedPriceListId = priceListId;
    _book.reapplyPriceList();
    flushActiveDraft();
    refreshAll();
}

void InvoiceEditorScreen::setShowInlineProductBrowse(bool on) {
    _showInlineProductBrowse = on;
    applyLayoutForWidth();
    refreshLines();
}

void InvoiceEditorScreen::setBrowseGridView(bool on) {
    _browseGridView = on;
    refreshBrowse();
}

void InvoiceEditorScreen::toggleFavoritesBrowseFilter() {
    _rows.setFavoritesOnly(!_rows.favoritesOnly());
    if (_rows.favoritesOnly() && !_showInlineProductBrowse) {
        setShowInlineProductBrowse(true);
    }
    if (_rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
    }
    refreshBrowse();
}

void InvoiceEditorScreen::setShowZeroStockProducts(bool on) {
    _showZeroStockProducts = on;
    updateRules();
    refreshBrowse();
}

void InvoiceEditorScreen::toggleProductFavorite(const ProductRow& row) {
    const bool next = !row.isFavorite;
    try {
        _service.catalog().setProductFavorite(row.id, next);
    } catch (const std::exception& e) {
        showNotice(errorText(e), true);
        return;
    }
    _rows.setFavorite(row.id, next);
    refreshBrowse();
}

void InvoiceEditorScreen::onSearchTextChanged() {
    if (_search->text().isEmpty()) {
        _searchBurst.reset();
    }
    // In browse mode the rows follow the text after the pause; the list is
    // ranked again when they arrive.
    if (!_rows.sqlBrowseMode() || _search->text().trimmed().isEmpty()) {
        refreshSuggestions();
    }
    if (_rows.sqlBrowseMode()) {
        // A scan writes its code and clears the field again at once: no
        // query when the text is back to what the rows show.
        if (_search->text().trimmed() == _lastBrowseQuery) {
            _browseDebounce->stop();
        } else {
            _browseDebounce->start();
        }
    } else {
        refreshBrowse();
    }
}

// ---------------------------------------------------------------- drafts

OpenDraftState InvoiceEditorScreen::freshDraftState() const {
    OpenDraftState d;
    d.id = UuidText::v4();
    d.priceListId = isSale() ? InvoiceEditorLoadRules::defaultPriceListId(_priceLists) : std::nullopt;
    d.taxIds = defaultTaxIds();
    // A new invoice starts in the warehouse the editor shows.
    d.warehouseId = _selectedWarehouseId;
    d.invoiceDate = QDate::currentDate();
    d.payment = InvoicePaymentState::Entry{};
    d.payment.paidText = _payment.moneyFieldText(0);
    return d;
}

OpenDraftState InvoiceEditorScreen::editorDraftState() const {
    OpenDraftState d;
    d.lines = _book.lines();
    d.partnerId = _selectedPartnerId;
    d.editingInvoiceId = _editingInvoiceId;
    d.priceListId = _selectedPriceListId;
    d.warehouseId = _selectedWarehouseId;
    d.taxIds = _selectedTaxIds;
    d.isPriceQuote = _isPriceQuoteMode;
    d.payment = _payment.entry();
    d.invoiceDate = _invoiceDate;
    d.storedInvoiceDate = _editingInvoiceDate;
    return d;
}

void InvoiceEditorScreen::flushActiveDraft() { _drafts.storeActive(editorDraftState()); }

void InvoiceEditorScreen::applyActiveDraft() {
    const OpenDraftState d = _drafts.active();
    _selectedPartnerId = d.partnerId;
    syncPartnerFieldFromSelection();
    _editingInvoiceId = d.editingInvoiceId;
    _isPriceQuoteMode = d.isPriceQuote && canUsePriceQuotes();
    _payment.setEntry(d.payment);
    _invoiceDate = d.invoiceDate.isValid() ? d.invoiceDate : QDate::currentDate();
    _editingInvoiceDate = d.storedInvoiceDate;
    // The draft's own taxes, as far as the catalogue still has them.
    _selectedTaxIds.clear();
    for (const TaxRow& t : _taxes) {
        if (d.taxIds.contains(t.id)) {
            _selectedTaxIds.insert(t.id);
        }
    }
    if (_taxes.empty()) {
        _selectedTaxIds = d.taxIds;
    }
    bool warehouseKnown = false;
    for (const WarehouseRow& w : _warehouses) {
        warehouseKnown = warehouseKnown || (d.warehouseId && w.id == *d.warehouseId);
    }
    if (d.warehouseId && (warehouseKnown || _warehouses.empty()) && d.warehouseId != _selectedWarehouseId) {
        _selectedWarehouseId = d.warehouseId;
        _showZeroStockProducts = false;
        updateRules();
        reloadProductsWithWarehouseStock();
    }
    if (d.priceListId != _selectedPriceListId) {
        _selectedPriceListId = d.priceListId;
        loadPriceListPrices(_selectedPriceListId);
    }
    updateRules();
    _book.setLines(d.lines);
    syncPaymentTax();
    _search->clear();
    refreshCustomerCreditSnapshot();
    if (_payment.paidText().trimmed().isEmpty()) {
        _payment.syncPaidToGrand();
    }
    _payment.markFollowed();
    _highlightedLine = -1;
    _linesModel->setHighlightedRow(-1);
    _title->setText(screenTitle());
    refreshSaveButton();
    refreshAll();
    // What the editor made of the draft (taxes or warehouse the catalogue
    // no longer has) is what the draft holds from here on.
    flushActiveDraft();
}

QString InvoiceEditorScreen::newInvoiceLabel() const {
    if (isPriceQuoteFlow()) {
        return L::txPriceQuoteMode();
    }
    return isSale() ? L::txSaleInvoice() : L::txPurchaseInvoice();
}

QString InvoiceEditorScreen::partnerNameOf(const QString& partnerId) const {
    for (const PartnerRow& p : _partnerPicker.partners()) {
        if (p.id == partnerId) {
            return p.name.trimmed();
        }
    }
    return {};
}

QString InvoiceEditorScreen::openDraftTitle(int index) const {
    if (index == _drafts.activeIndex()) {
        OpenDraftState live = _drafts.active();
        live.partnerId = _selectedPartnerId;
        return OpenInvoiceDrafts::displayTitle(live, index, [this](const QString& id) { return partnerNameOf(id); });
    }
    return OpenInvoiceDrafts::displayTitle(_drafts.at(index), index,
                                           [this](const QString& id) { return partnerNameOf(id); });
}

double InvoiceEditorScreen::openDraftGrandTotal(int index) const {
    if (index == _drafts.activeIndex()) {
        return grandTotal();
    }
    // A parked draft is totalled with its own taxes.
    const OpenDraftState& d = _drafts.at(index);
    InvoiceLineBook book;
    book.setLines(d.lines);
    InvoicePaymentState figures(book, isSale());
    figures.setCurrencyDigits(_config.currencyDigits);
    figures.setTaxPercent(taxPercentOf(d.taxIds));
    figures.setDiscountText(d.payment.discountText);
    return figures.grandTotal();
}

std::vector<OpenDraftsPickerDialog::Row> InvoiceEditorScreen::openDraftRows() const {
    std::vector<OpenDraftsPickerDialog::Row> rows;
    for (int i = 0; i < openDraftCount(); ++i) {
        OpenDraftsPickerDialog::Row r;
        r.title = openDraftTitle(i);
        const OpenDraftState& d = _drafts.at(i);
        r.subtitle = OpenInvoiceDrafts::subtitle(d);
        r.active = i == _drafts.activeIndex();
        if (!d.lines.empty()) {
            r.total = _money.format(openDraftGrandTotal(i));
        }
        rows.push_back(r);
    }
    return rows;
}

void InvoiceEditorScreen::afterDraftChange() {
    syncPartnerFieldFromSelection();
    if (_payment.paidText().trimmed().isEmpty()) {
        _payment.syncPaidToGrand();
    }
    refreshFooter();
    refreshDraftsIndicators();
}

void InvoiceEditorScreen::addNewOpenDraft() {
    flushActiveDraft();
    _drafts.addFresh();
    applyActiveDraft();
    afterDraftChange();
    clearSearchAndRefocus();
    showNotice(L::newInvoiceOpened(newInvoiceLabel()));
}

void InvoiceEditorScreen::openDraftWith(const OpenDraftState& state, bool inNewDraft) {
    flushActiveDraft();
    if (inNewDraft) {
        _drafts.addState(state);
    } else {
        _drafts.replaceActive(state);
    }
    applyActiveDraft();
    afterDraftChange();
}

void InvoiceEditorScreen::switchToDraft(int index) {
    if (index < 0 || index >= openDraftCount() || index == _drafts.activeIndex()) {
        return;
    }
    flushActiveDraft();
    _drafts.switchTo(index);
    applyActiveDraft();
    afterDraftChange();
}

bool InvoiceEditorScreen::closeOpenDraft(int index) {
    if (index < 0 || index >= openDraftCount()) {
        return false;
    }
    flushActiveDraft();
    const QString title = openDraftTitle(index);
    if (_drafts.hasContentAt(index, activeDraftHasContent())) {
        QPointer<InvoiceEditorScreen> self(this);
        const bool yes = _draftPrompts.confirmClose ? _draftPrompts.confirmClose(title)
                                                    : OpenDraftCloseQuestion::ask(this, title);
        if (!self || !yes) {
            return false;
        }
    }
    applyDraftEffect(_drafts.close(index));
    showNotice(L::txOpenDraftClosed(title));
    return true;
}

bool InvoiceEditorScreen::renameOpenDraft(int index) {
    if (index < 0 || index >= openDraftCount()) {
        return false;
    }
    flushActiveDraft();
    const QString title = openDraftTitle(index);
    const QString start = OpenInvoiceDrafts::renameStartText(_drafts.at(index),
                                                             [this](const QString& id) { return partnerNameOf(id); });
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QString> text = _draftPrompts.rename ? _draftPrompts.rename(title, start)
                                                             : OpenDraftRenameDialog::ask(this, title, start);
    if (!self || !text) {
        return false;
    }
    _drafts.rename(index, *text);
    refreshDraftsIndicators();
    return true;
}

void InvoiceEditorScreen::applyDraftEffect(OpenInvoiceDrafts::EditorEffect effect) {
    switch (effect) {
    case OpenInvoiceDrafts::EditorEffect::none:
        break;
    case OpenInvoiceDrafts::EditorEffect::loadActive:
    case OpenInvoiceDrafts::EditorEffect::resetActive:
        _customerCreditSnapshot.reset();
        applyActiveDraft();
        break;
    }
    afterDraftChange();
}

void InvoiceEditorScreen::afterInvoiceSavedCleanup() {
    flushActiveDraft();
    applyDraftEffect(_drafts.removeSavedActive());
}

void InvoiceEditorScreen::resetActiveDraft() {
    OpenDraftState fresh = freshDraftState();
    fresh.id = _drafts.active().id;
    _drafts.replaceActive(fresh);
    applyActiveDraft();
    afterDraftChange();
}

bool InvoiceEditorScreen::activeDraftHasContent() const {
    return !_book.isEmpty() || _editingInvoiceId.has_value() ||
           (_selectedPartnerId && !_selectedPartnerId->trimmed().isEmpty());
}

bool InvoiceEditorScreen::anyOpenDraftHasContent() const { return _drafts.anyHasContent(activeDraftHasContent()); }

// ---------------------------------------------------------------- saving and leaving

void InvoiceEditorScreen::saveInvoice() {
    if (_saving || _saveFlowActive || _loading) {
        return;
    }
    ++_saveRuns;
    QPointer<InvoiceEditorScreen> self(this);
    if (_saveHook) {
        setSaving(true);
        try {
            _saveHook(*this);
        } catch (const std::exception& e) {
            if (self) {
                showNotice(errorText(e), true);
            }
        }
        if (self) {
            setSaving(false);
        }
        return;
    }
    _saveFlowActive = true;
    try {
        builtInSave();
    } catch (const std::exception& e) {
        if (self) {
            showNotice(errorText(e), true);
            setSaving(false);
        }
    }
    if (self) {
        _saveFlowActive = false;
    }
}

void InvoiceEditorScreen::setSaving(bool on) {
    _saving = on;
    refreshSaveButton();
}

void InvoiceEditorScreen::refreshSaveButton() {
    if (!_saveButton) {
        return;
    }
    const QString label = isPriceQuoteFlow() ? L::txPriceQuoteSave() : L::txEditorSaveButton();
    _saveButton->setText(_saving ? QStringLiteral("…  ") + label : label + QStringLiteral("  (F4)"));
    _saveButton->setEnabled(!_saving);
}

void InvoiceEditorScreen::syncPaymentTax() { _payment.setTaxPercent(combinedTaxPercent()); }

InvoiceSaveValidation::Rules InvoiceEditorScreen::saveRules() const {
    InvoiceSaveValidation::Rules rules;
    rules.isSale = isSale();
    rules.quoteSave = isPriceQuoteFlow();
    rules.editing = _editingInvoiceId.has_value();
    rules.allowCreditSales = _config.uiPrefs.allowCreditSales();
    rules.preventSaleWhenOutOfStock = _config.uiPrefs.preventSaleWhenOutOfStock();
    rules.allowSellBelowCost = _config.uiPrefs.allowSellBelowCost();
    return rules;
}

std::optional<QString> InvoiceEditorScreen::validateForSave() const {
    return InvoiceSaveValidation::validate(
        saveRules(), _book.lines(), [this](const QString& id) { return _rows.row(id); }, _payment, _selectedPartnerId);
}

QString InvoiceEditorScreen::selectedPartnerDisplayName() const {
    if (_selectedPartnerId && !_selectedPartnerId->trimmed().isEmpty()) {
        try {
            const auto partner = _service.partners().partnerById(
                isSale() ? PartnerKind::Customer : PartnerKind::Supplier, *_selectedPartnerId);
            if (partner) {
                return partner->name.trimmed().isEmpty() ? QStringLiteral("-") : partner->name;
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen partner caption:" << errorText(e);
        }
    }
    return isSale() ? L::walkInCustomer() : L::walkInSupplier();
}

bool InvoiceEditorScreen::confirmSave() {
    if (isPriceQuoteFlow()) {
        return PriceQuoteSaveQuestion::ask(this);
    }
    const bool partnerSelected = _selectedPartnerId && !_selectedPartnerId->trimmed().isEmpty();
    SaveInvoiceConfirmScope scope;
    scope.isSaleInvoice = isSale();
    scope.allowDeferredPayment = !isSale() || _config.uiPrefs.allowCreditSales();
    scope.allowBalanceActions = _config.uiPrefs.allowAddBalanceFromTransaction();
    scope.payment = &_payment;
    scope.invoiceLineCount = _book.count();
    scope.partnerCaption = selectedPartnerDisplayName();
    scope.partnerSelected = partnerSelected;
    if (partnerSelected) {
        try {
            scope.previousPartnerBalance = _service.partners().partnerPreviousBalanceDue(
                _editingInvoiceId.value_or(QString()), isSale(), *_selectedPartnerId);
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen previous balance:" << errorText(e);
        }
    }
    if (isSale() && partnerSelected) {
        const QString partner = *_selectedPartnerId;
        const std::optional<QString> editing = _editingInvoiceId;
        scope.refreshCredit = [this, partner, editing]() -> std::optional<CustomerCreditStatus> {
            try {
                return _service.invoicing().evaluateCustomerCreditForSale(partner, editing,
                                                                          _payment.currentSaleArAmount());
            } catch (const std::exception& e) {
                qWarning().noquote() << "InvoiceEditorScreen credit:" << errorText(e);
                return std::nullopt;
            }
        };
    }
    scope.taxes = _taxes;
    scope.taxTicked = [this](const QString& id) { return _selectedTaxIds.contains(id); };
    scope.setTaxTicked = [this](const QString& id, bool on) { setTaxSelected(id, on); };
    scope.taxPercent = [this] { return combinedTaxPercent(); };
    scope.validateForSave = [this] { return validateForSave(); };
    scope.checkBelowCost = [this] {
        const auto below = InvoiceSaveValidation::firstBelowCostViolation(
            saveRules(), _book.lines(), [this](const QString& id) { return _rows.row(id); });
        if (!below) {
            return true;
        }
        if (_prompts.belowCost) {
            _prompts.belowCost(*below);
        } else {
            SellBelowCostDialog::showSellBelowCostBlockedDialog(QApplication::activeModalWidget(),
                                                                below->productName, below->costPrice, below->unitPrice);
        }
        return false;
    };
    scope.setCreditLimitOverride = [this](bool on) { _creditLimitOverride = on; };
    scope.money = _money;
    _creditLimitOverride = false;
    return SaveInvoiceConfirmDialog::showSaveInvoiceConfirmDialog(this, std::move(scope));
}

bool InvoiceEditorScreen::builtInSave() {
    QPointer<InvoiceEditorScreen> self(this);
    flushActiveDraft();
    syncPaymentTax();
    const InvoiceSaveValidation::Rules rules = saveRules();
    const auto rowOf = [this](const QString& id) { return _rows.row(id); };
    // 1. Below cost: its own blocking dialog, before anything else.
    if (const auto below = InvoiceSaveValidation::firstBelowCostViolation(rules, _book.lines(), rowOf)) {
        if (_prompts.belowCost) {
            _prompts.belowCost(*below);
        } else {
            SellBelowCostDialog::showSellBelowCostBlockedDialog(this, below->productName, below->costPrice,
                                                                below->unitPrice);
        }
        return false;
    }
    // 2. The rules, first failing one wins.
    if (const std::optional<QString> message = validateForSave()) {
        showNotice(*message, true);
        return false;
    }
    // 3. The cashier's confirmation.
    const bool confirmed = _prompts.confirm ? _prompts.confirm(*this) : confirmSave();
    if (!self || !confirmed) {
        return false;
    }
    // 4. From here one save runs; the state read below is the confirmed one.
    setSaving(true);
    syncPaymentTax();
    const bool quote = isPriceQuoteFlow();
    InvoiceSavePlan::Input in;
    in.isSale = isSale();
    in.quoteSave = quote;
    in.editingId = _editingInvoiceId;
    in.lines = _book.toInvoiceLineInputs();
    in.partnerId = _selectedPartnerId;
    in.partnerCaption = selectedPartnerDisplayName();
    // The day on the screen at the time of saving; an edit whose day was
    // left alone keeps its stored time.
    in.invoiceDate = _editingInvoiceDate && _editingInvoiceDate->date() == _invoiceDate
                         ? *_editingInvoiceDate
                         : QDateTime(_invoiceDate, QTime::currentTime());
    if (isSale()) {
        in.priceListId = _selectedPriceListId;
    }
    in.warehouseId = _selectedWarehouseId;
    const QList<InvoiceAppliedTax> applied =
        InvoiceAppliedTaxesCodec::selectedFromCatalog(taxCatalogue(), _selectedTaxIds);
    if (!applied.isEmpty()) {
        in.appliedTaxesJson = InvoiceAppliedTaxesCodec::encode(applied);
    }
    in.allowCreditLimitOverride = _creditLimitOverride;
    const InvoiceSavePlan plan = InvoiceSavePlan::build(in, _payment, _config.uiPrefs);

    // 5. What a new invoice's cheque, wallet and card parts need, in this
    // order; a cancelled dialog saves nothing.
    InvoiceSavePlan::Captures captures;
    const QString caption = in.partnerCaption;
    // Each capture asked in turn; closing one saves nothing.
    const auto take = [&](auto& slot, auto&& prompt) {
        slot = prompt();
        if (!self) {
            return false;
        }
        if (!slot) {
            setSaving(false);
            return false;
        }
        return true;
    };
    if (plan.asksCheque() && !take(captures.cheque, [&] {
            const double amount = plan.amountFor(QStringLiteral("check"));
            return _prompts.cheque ? _prompts.cheque(amount)
                                   : ChequeCaptureDialog::showChequeCaptureDialog(_service, this, caption, isSale(),
                                                                                  amount);
        })) {
        return false;
    }
    if (plan.asksWallet() && !take(captures.wallet, [&] {
            const double amount = plan.amountFor(QStringLiteral("wallet"));
            return _prompts.wallet ? _prompts.wallet(amount)
                                   : InstrumentCaptureDialog::showWalletCaptureDialog(this, _service, isSale(), caption,
                                                                                      amount);
        })) {
        return false;
    }
    if (plan.asksCard() && !take(captures.card, [&] {
            const double amount = plan.amountFor(QStringLiteral("bank"));
            return _prompts.card ? _prompts.card(amount)
                                 : InstrumentCaptureDialog::showCardCaptureDialog(this, _service, isSale(), caption,
                                                                                  amount);
        })) {
        return false;
    }

    // 6. The document.
    InvoicingService& invoicing = _service.invoicing();
    QString id;
    try {
        if (plan.kind() == InvoiceSavePlan::Kind::quote) {
            if (plan.isNew()) {
                id = invoicing.createPriceQuote(plan.quote());
            } else {
                invoicing.updatePriceQuote(*plan.editingId(), plan.quote());
                id = *plan.editingId();
            }
        } else if (plan.isNew()) {
            InvoiceCreateInput input = plan.invoice();
            if (plan.needsSettlement()) {
                // The cheque, card or wallet record is written with the
                // invoice, in its transaction.
                BankingService& banking = _service.banking();
                input.completeInTransaction = [&banking, &plan, &captures](const QString& newId) {
                    banking.attachInvoiceSettlement(plan.settlementFor(newId, captures));
                };
            }
            id = isSale() ? invoicing.createSale(input) : invoicing.createPurchase(input);
        } else {
            if (isSale()) {
                invoicing.updateSaleInvoice(*plan.editingId(), plan.invoice());
            } else {
                invoicing.updatePurchaseInvoice(*plan.editingId(), plan.invoice());
            }
            id = *plan.editingId();
        }
    } catch (const std::exception& e) {
        if (self) {
            showNotice(L::invoicePostingUserMessage(errorText(e)));
            setSaving(false);
        }
        return false;
    }

    // 7. The document is saved: whatever fails from here on is a warning,
    // and the editor moves on to the next invoice either way.
    QStringList warnings;
    try {
        invoicing.persistInvoiceAppliedTaxes(plan.appliedTaxesJson(), id, isSale());
    } catch (const std::exception& e) {
        warnings << L::txInvoiceSavedTaxesNotStored(errorText(e));
    }
    if (!self) {
        return true;
    }
    const double savedTotal = _payment.grandTotal();
    const std::optional<QString> savedPartnerId = _selectedPartnerId;
    QString number = QStringLiteral("-");
    try {
        number = invoicing.invoiceDisplayNumber(id, isSale());
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen display number:" << errorText(e);
    }
    setSaving(false);
    afterInvoiceSavedCleanup();
    reloadProductsWithWarehouseStock();
    if (_config.onAfterMutation) {
        try {
            _config.onAfterMutation();
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen after save:" << errorText(e);
        }
    }
    if (!self) {
        return true;
    }
    Q_EMIT invoiceSaved(id);
    if (!warnings.isEmpty()) {
        SnackBar::show(this, warnings.join(QLatin1Char('\n')), SnackBar::Kind::Error);
    }
    presentSavedFeedback(id, number, savedTotal, savedPartnerId, quote);
    return true;
}

void InvoiceEditorScreen::issueSaleFromPriceQuote(const QString& quoteId) {
    QPointer<InvoiceEditorScreen> self(this);
    try {
        const auto header = _service.invoicing().invoiceHeaderById(quoteId, true);
        if (!self) {
            return;
        }
        const double total =
            header ? InvoiceAmounts::storedNumber(header->value(QStringLiteral("total")), 0) : 0.0;
        std::optional<QString> customer;
        if (header) {
            const QString c = header->value(QStringLiteral("customerId")).toString().trimmed();
            if (!c.isEmpty()) {
                customer = c;
            }
        }
        setSaving(true);
        const QString saleId = _service.invoicing().convertPriceQuoteToSale(
            customer, quoteId, _config.uiPrefs.recordsCashBoxForPaymentType(QStringLiteral("cash")), total);
        if (!self) {
            return;
        }
        setSaving(false);
        setPriceQuoteMode(false);
        flushActiveDraft();
        reloadProductsWithWarehouseStock();
        if (_config.onAfterMutation) {
            try {
                _config.onAfterMutation();
            } catch (const std::exception& e) {
                qWarning().noquote() << "InvoiceEditorScreen after issue:" << errorText(e);
            }
        }
        if (!self) {
            return;
        }
        QString number = QStringLiteral("-");
        try {
            number = _service.invoicing().invoiceDisplayNumber(saleId, true);
        } catch (const std::exception&) {
        }
        Q_EMIT invoiceSaved(saleId);
        presentSavedFeedback(saleId, number, total, customer, false);
    } catch (const std::exception& e) {
        if (self) {
            showNotice(errorText(e), true);
            setSaving(false);
        }
    }
}

void InvoiceEditorScreen::presentSavedFeedback(const QString& id, const QString& displayCode, double total,
                                               const std::optional<QString>& partnerId, bool priceQuote) {
    const QString money = _money.format(total);
    if (!_config.uiPrefs.showInvoicePreviewAfterSave()) {
        showNotice(L::txInvoiceSavedSnackWithTotal(displayCode, money));
        return;
    }
    const bool sale = isSale();
    AccountingService& service = _service;
    const QString message = L::txInvoiceShareWhatsAppMessage(displayCode, money);
    const QString fileName = QStringLiteral("invoice_") + displayCode + QStringLiteral(".pdf");
    auto pdfOn = [&service, id, sale](InvoicePaperFormat paper) {
        const StoreSettingsBundle settings = StoreSettingsStore().loadSettings().bundle;
        return InvoicePdfRequest::buildSavedInvoicePdf(service.invoicing(), settings, id, sale, paper);
    };
    auto shareFile = [fileName, message](const QByteArray& pdf) {
        DesktopPdfShare(DesktopUrlOpener::instance()).shareInvoicePdfToSocial(pdf, fileName, message);
    };
    InvoiceSavedResultDialog::Actions actions;
    actions.previewPdf = [pdfOn] { return pdfOn(InvoicePaperFormat::a4); };
    actions.share = shareFile;
    // The print dialog, when one is needed, opens over the result dialog.
    auto printParent = std::make_shared<QPointer<QWidget>>();
    actions.print = [pdfOn, printParent] {
        const StoreSettingsStore store;
        const InvoicePaperFormat paper = store.loadSettings().bundle.uiPrefs.invoicePaperFormat();
        const QByteArray bytes = pdfOn(paper);
        if (bytes.isEmpty()) {
            throw ServiceException(L::txRecentInvoicePreviewFailed());
        }
        QtPdfPrintService printer(printParent->data());
        PreferredPrinterPrinting::print(printer, store, paper == InvoicePaperFormat::a4,
                                        InvoicePdfPaper::pageFormat(paper),
                                        [bytes](const PdfPageSpec&) { return bytes; });
    };
    actions.sendToMessagingApp = [&service, partnerId, sale, message, pdfOn, shareFile, self = QPointer(this)] {
        try {
            QString digits;
            if (partnerId && !partnerId->trimmed().isEmpty()) {
                const auto partner = service.partners().partnerById(
                    sale ? PartnerKind::Customer : PartnerKind::Supplier, *partnerId);
                if (partner) {
                    for (const QChar c : partner->phone) {
                        if (c.isDigit() && c.unicode() < 128) {
                            digits.append(c);
                        }
                    }
                }
            }
            if (!digits.isEmpty()) {
                QUrl chat(QStringLiteral("https://wa.me/") + digits);
                QUrlQuery query;
                query.addQueryItem(QStringLiteral("text"), QString::fromLatin1(QUrl::toPercentEncoding(message)));
                chat.setQuery(query);
                if (DesktopUrlOpener::instance().openUrl(chat)) {
                    return;
                }
            }
            shareFile(pdfOn(InvoicePaperFormat::a4));
        } catch (const std::exception& e) {
            if (self) {
                self->showNotice(errorText(e), true);
            }
        }
    };
    auto* dialog = new InvoiceSavedResultDialog(this, displayCode, priceQuote, std::move(actions));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (priceQuote) {
        connect(dialog, &InvoiceSavedResultDialog::issueSaleRequested, this, [this, id] {
            QTimer::singleShot(0, this, [this, id] { issueSaleFromPriceQuote(id); });
        });
    }
    *printParent = dialog;
    _lastResultDialog = dialog;
    dialog->open();
}

bool InvoiceEditorScreen::requestLeave() {
    if (_loading) {
        return true;
    }
    flushActiveDraft();
    if (!anyOpenDraftHasContent()) {
        return true;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const InvoiceLeaveDialog::Answer answer = InvoiceLeaveDialog::ask(this);
    if (!self) {
        return false;
    }
    switch (answer) {
    case InvoiceLeaveDialog::Answer::discard:
        _drafts.clearAll();
        _book.setLines({});
        _editingInvoiceId.reset();
        _selectedPartnerId.reset();
        syncPartnerFieldFromSelection();
        _customerCreditSnapshot.reset();
        return true;
    case InvoiceLeaveDialog::Answer::save:
        saveInvoice();
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- layout and views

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
    if (_toolbar->layout()) {
        _toolbar->layout()->setContentsMargins(dense ? 10 : 12, dense ? 6 : 10, dense ? 10 : 12, dense ? 6 : 10);
    }
    _compactActions->setVisible(compact);
    _topBarSpacer->setVisible(!compact);
    _partnerBlock->setDense(dense);
    if (compact || _showInlineProductBrowse) {
        _suggestions->hide();
    }
    _bodyStack->setCurrentIndex(compact ? 1 : 0);
    const bool panel = !compact && _showInlineProductBrowse;
    _browse->setVisible(panel);
    _divider->setVisible(panel);
    if (panel && _browseStale) {
        refreshBrowse();
    }
    refreshBrowseToggle();
    _linesShowPanelButton->setVisible(!_showInlineProductBrowse);
    _title->setStyleSheet(QStringLiteral("color:white;font-weight:700;font-size:%1px;").arg(compact ? 17 : 20));
    _footer->setCompact(compact);
    _browse->setDense(dense);
    _table->verticalHeader()->setDefaultSectionSize(dense ? kDenseRowHeight : kRowHeight);
    _table->horizontalHeader()->setFixedHeight(dense ? 34 : 38);
    QHeaderView* h = _table->horizontalHeader();
    h->resizeSection(InvoiceLinesTableModel::ColNumber, 36);
    h->resizeSection(InvoiceLinesTableModel::ColUnit, 88);
    h->resizeSection(InvoiceLinesTableModel::ColPrice, dense ? 120 : 138);
    h->resizeSection(InvoiceLinesTableModel::ColQty, dense ? 128 : 148);
    h->resizeSection(InvoiceLinesTableModel::ColTotal, 88);
    h->resizeSection(InvoiceLinesTableModel::ColDelete, 44);
    QFont hf = h->font();
    hf.setPixelSize(dense ? 12 : 13);
    h->setFont(hf);
    // The table keeps at least 760 pixels and scrolls sideways below that.
    const int fixed = 36 + 88 + (dense ? 120 : 138) + (dense ? 128 : 148) + 88 + 44;
    h->setMinimumSectionSize(30);
    h->setSectionResizeMode(InvoiceLinesTableModel::ColProduct,
                            _table->viewport()->width() >= kMinTableWidth ? QHeaderView::Stretch : QHeaderView::Fixed);
    if (_table->viewport()->width() < kMinTableWidth) {
        h->resizeSection(InvoiceLinesTableModel::ColProduct, kMinTableWidth - fixed);
    }
    if (changed) {
        refreshCards();
    }
}

void InvoiceEditorScreen::refreshAll() {
    refreshTaxChips();
    refreshToolbar();
    refreshLines();
    refreshBrowse();
}

void InvoiceEditorScreen::refreshLines() {
    _linesModel->setPriceEditable(!isSale() || _config.uiPrefs.editPriceInSales());
    _linesModel->setHighlightedRow(_highlightedLine < _book.count() ? _highlightedLine : -1);
    _linesModel->refresh();
    // The units column shows whenever lines do: the empty hint covers the
    // table while there are none.
    _tableEmpty->setText(!_compact && _showInlineProductBrowse ? L::txLinesEmptyPickFromPanel()
                                                               : L::txLinesEmptySearchOrScan());
    _emptyPage->setVisible(_book.isEmpty());
    refreshCards();
    refreshFooter();
}

void InvoiceEditorScreen::refreshCards() {
    while (QLayoutItem* item = _cardsLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    if (!_compact) {
        return;
    }
    if (_book.isEmpty()) {
        auto* hint = new QLabel(L::txLinesEmptySearchOrScan(), _cardsArea->widget());
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color:#64748B;font-size:15px;padding:30px;"));
        _cardsLayout->addWidget(hint);
        _cardsLayout->addStretch(1);
        return;
    }
    const bool priceEditable = !isSale() || _config.uiPrefs.editPriceInSales();
    for (int i = 0; i < _book.count(); ++i) {
        const InvoiceLineDraft& line = _book.lines()[static_cast<size_t>(i)];
        InvoiceLineCard::Values v;
        v.index = i;
        v.productName = line.productName;
        v.unit = _book.displayUnit(line);
        v.canChangeUnit = _book.canChangeUnit(line);
        v.quantityText = LineFieldText::format(_book.entryQuantity(line), 2);
        v.priceText = LineFieldText::format(_book.entryPrice(line), _config.currencyDigits);
        v.priceEditable = priceEditable;
        v.totalText = _money.number(line.lineTotal());
        auto* card = new InvoiceLineCard(v, _cardsArea->widget());
        connect(card, &InvoiceLineCard::deleteRequested, this,
                [this](int row) { QTimer::singleShot(0, this, [this, row] { removeLine(row); }); });
        connect(card, &InvoiceLineCard::unitRequested, this,
                [this](int row) { QTimer::singleShot(0, this, [this, row] { editLineSaleUnit(row); }); });
        connect(card, &InvoiceLineCard::quantityCommitted, this, [this](int row, const QString& t) {
            QTimer::singleShot(0, this, [this, row, t] { applyLineEntryQuantityText(row, t); });
        });
        connect(card, &InvoiceLineCard::priceCommitted, this, [this](int row, const QString& t) {
            QTimer::singleShot(0, this, [this, row, t] { applyLineEntryPriceText(row, t); });
        });
        _cardsLayout->addWidget(card);
    }
    _cardsLayout->addStretch(1);
}

void InvoiceEditorScreen::refreshFooter() {
    syncPaymentTax();
    // The paid amount follows the total unless the payment is on account
    // or split.
    _payment.followGrandTotal();
    _footer->setFigures(_book.totalQuantity(), _book.count(), _money.format(grandTotal()));
    refreshDraftsIndicators();
}

void InvoiceEditorScreen::refreshDraftsIndicators() {
    const int badge = ToolbarModel::compactDraftsBadge(openDraftCount(), activeDraftIndex(), _book.count());
    const QString label = draftsChipLabel();
    if (_draftsChip) {
        _draftsChip->setLabel(label);
        _draftsChip->setBadge(badge);
        const QString plain = isSale() ? L::txEditorDraftsTooltipSale() : L::txEditorDraftsTooltipPurchase();
        _draftsChip->setToolTip(label == newInvoiceLabel() ? plain : label + QStringLiteral("\n") + plain);
    }
    if (_compactDraftsBadge) {
        _compactDraftsBadge->setText(QString::number(badge));
        _compactDraftsBadge->setVisible(badge > 0);
        _compactDrafts->setToolTip(label);
    }
    if (_moreMenu && !_moreMenu->actions().isEmpty()) {
        _moreMenu->actions().constFirst()->setText(label);
    }
}

void InvoiceEditorScreen::refreshTaxChips() {
    while (QLayoutItem* item = _taxChips->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    for (const TaxRow& t : _taxes) {
        auto* chip = new QToolButton(_footerBar);
        chip->setObjectName(QStringLiteral("editorTaxChip"));
        chip->setCheckable(true);
        chip->setChecked(_selectedTaxIds.contains(t.id));
        chip->setText(t.name + QStringLiteral(" ") + QString::number(t.percent) + QStringLiteral("%"));
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setStyleSheet(QStringLiteral("QToolButton{border:1px solid #CBD5E1;border-radius:12px;padding:4px 10px;"
                                           "background:white;}QToolButton:checked{background:%1;color:white;}")
                                .arg(AppDesign::css(accent())));
        const QString id = t.id;
        connect(chip, &QToolButton::toggled, this, [this, id](bool on) {
            QTimer::singleShot(0, this, [this, id, on] { setTaxSelected(id, on); });
        });
        _taxChips->addWidget(chip);
    }
}

void InvoiceEditorScreen::refreshToolbar() {
    rebuildToolbarControls();
    refreshCompactTopActions();
    refreshMoreMenu();
    refreshEditingChip();
    refreshBrowseToggle();
}

QString InvoiceEditorScreen::productPriceLine(const ProductRow& row) const {
    if (isSale()) {
        return _money.format(_book.productPrice(row));
    }
    return L::colPrice() + QStringLiteral(" ") + _money.format(_book.salePriceOf(row)) + QStringLiteral(" · ") +
           L::colCost() + QStringLiteral(" ") + _money.format(row.costPrice);
}

QString InvoiceEditorScreen::productSubtitle(const ProductRow& row) const {
    QStringList parts;
    if (isSale()) {
        parts << L::colCost() + QStringLiteral(" ") + _money.format(row.costPrice);
    }
    if (_config.uiPrefs.showQtyInProductPicker()) {
        parts << L::availableQty(row.stockQty);
    }
    return parts.join(QStringLiteral(" · "));
}

void InvoiceEditorScreen::refreshBrowse() {
    if (!_browse) {
        return;
    }
    // A hidden panel is brought up to date when it is shown again.
    if (_loadedOnce && !browseFiltersInPanel()) {
        _browseStale = true;
        return;
    }
    _browseStale = false;
    const std::vector<ProductRow> source = _rows.effectiveBrowseSource();
    std::vector<ProductRow> shown = _rows.filterBrowseRows(source, _search->text());
    ProductBrowsePanel::Content c;
    c.total = _rows.browseTotal(source);
    if (shown.empty()) {
        if (_rows.favoritesOnly() && _search->text().trimmed().isEmpty()) {
            c.emptyText = L::txNoFavoriteProductsYet();
        } else if (!_search->text().trimmed().isEmpty()) {
            c.emptyText = L::txNoProductMatch();
        } else {
            c.emptyText = L::txBrowseNoProducts();
        }
    }
    c.rows = std::move(shown);
    c.priceLabelFor = [this](const ProductRow& r) { return productPriceLine(r); };
    c.subtitleFor = [this](const ProductRow& r) { return productSubtitle(r); };
    c.loading = _sqlBrowseLoading;
    c.favoritesOnly = _rows.favoritesOnly();
    c.gridView = _browseGridView;
    if (isSale() && selectedIsNonDefaultWarehouse()) {
        c.zeroStockToggleText = _showZeroStockProducts ? L::txBrowseHideZeroStock() : L::txBrowseShowAll();
    }
    _browse->setContent(std::move(c));
}

void InvoiceEditorScreen::markLineAdded(int index) {
    if (index < 0 || _compact) {
        return;
    }
    _highlightTimer->stop();
    _highlightedLine = index;
    _linesModel->setHighlightedRow(index);
    _highlightTimer->start();
    // After the next frame, and once more after the one after it.
    QTimer::singleShot(0, this, &InvoiceEditorScreen::scrollToHighlightedLine);
    QTimer::singleShot(16, this, &InvoiceEditorScreen::scrollToHighlightedLine);
}

void InvoiceEditorScreen::scrollToHighlightedLine() {
    if (_highlightedLine < 0) {
        return;
    }
    QScrollBar* bar = _table->verticalScrollBar();
    const double target = _highlightedLine * kRowHeight + kRowHeight - 0.88 * _table->viewport()->height();
    const int value = std::clamp(static_cast<int>(std::lround(target)), 0, bar->maximum());
    if (value == bar->value()) {
        return;
    }
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(350);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

InvoiceSavedResultDialog* InvoiceEditorScreen::lastResultDialog() const {
    return _lastResultDialog.data();
}

// ---------------------------------------------------------------- product search

bool InvoiceEditorScreen::browseFiltersInPanel() const { return !_compact && _showInlineProductBrowse; }

QStringList InvoiceEditorScreen::productSuggestionIds(const QString& text) const {
    if (browseFiltersInPanel()) {
        return {};
    }
    const std::vector<ProductRow>& source = _rows.sqlBrowseMode() ? _rows.sqlBrowseRows() : _rows.products();
    return ProductSuggestionRanking::suggestionIds(
        source, text, ProductSuggestionRanking::lineUsage(_book.lines()), _rows.recentProductIds(),
        [this](const QString& id) { return _rows.row(id); });
}

void InvoiceEditorScreen::refreshSuggestions() {
    if (!_suggestions) {
        return;
    }
    // The list opens for typed text in the focused field; Down opens it on
    // an empty field.
    if (browseFiltersInPanel() || !_search->hasFocus() || _search->text().trimmed().isEmpty()) {
        _suggestions->hide();
        return;
    }
    QList<EditorSuggestionList::Entry> entries;
    for (const QString& id : productSuggestionIds(_search->text())) {
        const ProductRow* row = _rows.row(id);
        if (!row) {
            continue;
        }
        QStringList meta;
        if (!isSale()) {
            meta << productPriceLine(*row);
        }
        const QString barcode = row->barcode.value_or(QString()).trimmed();
        if (!barcode.isEmpty()) {
            meta << L::txEditorSuggestionBarcode(barcode);
        }
        entries.push_back({id, row->name.isEmpty() ? QStringLiteral("-") : row->name, meta.join(QStringLiteral(" · "))});
    }
    _suggestions->setEntries(entries);
    const int windowWidth = static_cast<int>(LayoutBreakpoints::windowSizeOf(this).width());
    const int maxWidth = _compact ? windowWidth - 32 : kSuggestionWidth;
    _suggestions->showUnder(_search, _compact ? 200 : 260, maxWidth, kSuggestionMaxHeight);
}

void InvoiceEditorScreen::pickSuggestion(const QString& productId) {
    const ProductRow* row = _rows.row(productId);
    if (!row) {
        return;
    }
    const ProductRow copy = *row;
    addProductQuick(copy);
    clearSearchAndRefocus();
}

bool InvoiceEditorScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _search && _suggestions) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->text().size() == 1 && key->text().at(0).isPrint() && !key->isAutoRepeat()) {
                _searchBurst.keyTyped(HardwareBarcodeScanner::instance().nowUs());
            }
            if (key->key() == Qt::Key_Down && !_suggestions->isVisible() && !browseFiltersInPanel()) {
                // The whole ranked list, best first.
                QList<EditorSuggestionList::Entry> entries;
                for (const QString& id : productSuggestionIds(_search->text())) {
                    if (const ProductRow* row = _rows.row(id)) {
                        entries.push_back({id, row->name, QString()});
                    }
                }
                _suggestions->setEntries(entries);
                _suggestions->showUnder(_search, _compact ? 200 : 260,
                                        _compact ? int(LayoutBreakpoints::windowSizeOf(this).width()) - 32
                                                 : kSuggestionWidth,
                                        kSuggestionMaxHeight);
                return true;
            }
            if (_suggestions->handleFieldKey(key)) {
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            _suggestions->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InvoiceEditorScreen::refreshBrowseToggle() {
    if (!_showPanelButton) {
        return;
    }
    _showPanelButton->setVisible(!_compact);
    _showPanelButton->setText(_showInlineProductBrowse ? L::txEditorHideProductsPanel()
                                                       : L::txShowProductBrowsePanel());
}

void InvoiceEditorScreen::refreshEditingChip() {
    if (!_editingChip) {
        return;
    }
    if (!_editingInvoiceId) {
        _editingChip->hide();
        return;
    }
    QString number;
    try {
        number = _service.invoicing().invoiceDisplayNumber(*_editingInvoiceId, isSale());
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen invoice number:" << errorText(e);
    }
    _editingChip->setText(L::txEditorEditingChip(number.trimmed().isEmpty() ? *_editingInvoiceId : number));
    _editingChip->show();
}

void InvoiceEditorScreen::showAddProductDialog() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        SnackBar::show(this, L::invNoAddPerm(), SnackBar::Kind::Error);
        return;
    }
    const std::optional<AppUserSession> session = _service.context().session();
    if (!session) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<AddProductDialogResult> result = ::showAddProductDialog(
        this, _service, isSale() ? AddProductDialogVariant::saleInvoice : AddProductDialogVariant::purchaseInvoice,
        std::nullopt, _selectedWarehouseId);
    if (!result || !self) {
        return;
    }
    try {
        ProductEditorSave::createProduct(_service.catalog(), *session, *result, _selectedWarehouseId.value_or(QString()));
        reload();
    } catch (const std::exception& e) {
        if (self) {
            showNotice(errorText(e), true);
        }
        return;
    }
    if (self) {
        showNotice(L::invProductAdded());
    }
}

// ---------------------------------------------------------------- partner

void InvoiceEditorScreen::loadPartners() {
    try {
        _partnerPicker.setPartners(
            _service.partners().listMaster(isSale() ? PartnerKind::Customer : PartnerKind::Supplier));
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen partners:" << errorText(e);
    }
    syncPartnerFieldFromSelection();
}

void InvoiceEditorScreen::syncPartnerFieldFromSelection() {
    _partnerPicker.setSelectedId(_selectedPartnerId);
    if (_partnerBlock) {
        _partnerBlock->refresh();
    }
}

void InvoiceEditorScreen::afterPartnerSelectionChanged() {
    _selectedPartnerId = _partnerPicker.selectedId();
    refreshCustomerCreditSnapshot();
    flushActiveDraft();
    refreshDraftsIndicators();
    Q_EMIT partnerChanged();
}

void InvoiceEditorScreen::selectWalkInPartner() {
    _partnerPicker.selectWalkIn();
    _customerCreditSnapshot.reset();
    if (_partnerBlock) {
        _partnerBlock->refresh();
    }
    Q_EMIT walkInPartnerChosen();
    afterPartnerSelectionChanged();
}

void InvoiceEditorScreen::applySelectedPartner(const PartnerRow& row) {
    _partnerPicker.applySelected(row);
    if (_partnerBlock) {
        _partnerBlock->refresh();
    }
    afterPartnerSelectionChanged();
}

void InvoiceEditorScreen::refreshCustomerCreditSnapshot() {
    if (!isSale() || !_partnerPicker.isNamedPartnerSelected()) {
        _customerCreditSnapshot.reset();
        return;
    }
    try {
        const double onAccount = _currentSaleArAmount ? _currentSaleArAmount() : 0.0;
        _customerCreditSnapshot = _service.invoicing().evaluateCustomerCreditForSale(
            *_partnerPicker.selectedId(), _editingInvoiceId, onAccount);
    } catch (const std::exception& e) {
        // The last snapshot stays.
        qWarning().noquote() << "InvoiceEditorScreen credit snapshot:" << errorText(e);
    }
}

void InvoiceEditorScreen::showPartnersDialog() {
    if (_partnerBlock && _partnerBlock->isReadOnly()) {
        return;
    }
    const QString title = isSale() ? L::txEditorCustomersManagement() : L::txSuppliersPlural();
    QPointer<InvoiceEditorScreen> self(this);
    const PartnerKind kind = isSale() ? PartnerKind::Customer : PartnerKind::Supplier;
    PartnerPickerDialog dialog(
        title, _partnerPicker.partners(), _selectedPartnerId, L::noneOfPartners(title),
        [this, self, kind](const PartnerRow& row) -> std::optional<std::vector<PartnerRow>> {
            PartnerQuickFormDialog form(_service.partners(), kind, row, QApplication::activeModalWidget());
            if (form.exec() != QDialog::Accepted || !self) {
                return std::nullopt;
            }
            reload();
            return _partnerPicker.partners();
        },
        this);
    if (dialog.exec() != QDialog::Accepted || !self || !dialog.chosen()) {
        return;
    }
    applySelectedPartner(*dialog.chosen());
}

void InvoiceEditorScreen::showAddPartnerDialog() {
    if (_partnerBlock && _partnerBlock->isReadOnly()) {
        return;
    }
    const QSet<QString> before = _partnerPicker.partnerIds();
    QPointer<InvoiceEditorScreen> self(this);
    PartnerQuickFormDialog form(_service.partners(), isSale() ? PartnerKind::Customer : PartnerKind::Supplier,
                                std::nullopt, this);
    if (form.exec() != QDialog::Accepted || !self) {
        return;
    }
    reload();
    if (!self) {
        return;
    }
    if (const std::optional<QString> added = _partnerPicker.newestAddedSince(before)) {
        if (const PartnerRow* row = _partnerPicker.partnerById(*added)) {
            applySelectedPartner(*row);
        }
    }
    showNotice(L::partnerAddedOk(isSale() ? L::txCustomer() : L::txSupplier()));
}

// ---------------------------------------------------------------- toolbar and menu

InvoiceEditorToolbarModel::Inputs InvoiceEditorScreen::toolbarInputs() const {
    ToolbarModel::Inputs in;
    in.sale = isSale();
    in.allowPriceQuotes = _config.uiPrefs.allowPriceQuotes();
    in.allowEditSaleDate = _config.uiPrefs.allowEditSaleDate();
    in.allowAddBalanceFromTransaction = _config.uiPrefs.allowAddBalanceFromTransaction();
    in.canCreateReturns = _service.context().permissions().canCreateReturns();
    in.canModifyInvoices = _service.context().permissions().canModifyInvoices();
    in.warehouseCount = static_cast<int>(_warehouses.size());
    in.priceListCount = static_cast<int>(_priceLists.size());
    in.priceQuoteFlow = isPriceQuoteFlow();
    in.ribbonShown = _showRecentInvoicesRibbon;
    return in;
}

std::vector<InvoiceEditorToolbarModel::MenuEntry> InvoiceEditorScreen::shownMenuEntries() const {
    return ToolbarModel::menuEntries(toolbarInputs());
}

QString InvoiceEditorScreen::draftsChipLabel() const {
    const bool several = openDraftCount() > 1;
    const OpenDraftState& active = _drafts.active();
    const bool named = several || (active.customLabel && !active.customLabel->trimmed().isEmpty()) ||
                       (_selectedPartnerId && !_selectedPartnerId->trimmed().isEmpty());
    const QString title = named ? openDraftTitle(activeDraftIndex()) : newInvoiceLabel();
    if (_book.isEmpty()) {
        return several ? title : newInvoiceLabel();
    }
    return title + QStringLiteral(" · ") + _money.format(grandTotal());
}

QWidget* InvoiceEditorScreen::makeToolbarControl(InvoiceEditorToolbarModel::Control control) {
    using C = ToolbarModel::Control;
    const ToolbarModel::Inputs in = toolbarInputs();
    const QColor chrome = accent();
    auto chip = [this](const QString& icon, const QString& label, std::function<void()> tap, const QString& tip,
                       std::optional<int> maxWidth = std::nullopt) {
        ModuleToolbarChip::Options o;
        o.labelFontSize = 12;
        o.labelMaxWidth = maxWidth;
        o.onTap = std::move(tap);
        o.tooltip = tip;
        return moduleScreenToolbarChip(icon, accent(), label, o, _toolbar);
    };
    switch (control) {
    case C::date: {
        EditorTopActionChip::Style st;
        st.foreground = QColor(0xC2, 0x41, 0x0C);
        st.background = QColor(0xFF, 0xF7, 0xED);
        st.border = QColor(0xFD, 0xBA, 0x74);
        st.tooltip = ToolbarModel::dateChipTooltip(in.allowEditSaleDate);
        // The day keeps its left-to-right order inside the Arabic words.
        const QString day = _invoiceDate.toString(QStringLiteral("yyyy-MM-dd"));
        auto* w = new EditorTopActionChip(QStringLiteral("calendar"),
                                          ToolbarModel::dateChipLabel(in.allowEditSaleDate, _invoiceDate)
                                              .replace(day, BidiText::leftToRight(day)),
                                          in.allowEditSaleDate ? std::function<void()>([this] { pickInvoiceDate(); })
                                                               : std::function<void()>(),
                                          st, _toolbar);
        w->setProperty("toolbarControl", QStringLiteral("date"));
        return w;
    }
    case C::warehouse: {
        auto* w = chip(QStringLiteral("warehouse"),
                       ToolbarModel::selectedWarehouseLabel(_warehouses, _selectedWarehouseId),
                       [this] { showWarehousePicker(); }, L::txEditorWarehouseWord(), 96);
        w->setProperty("toolbarControl", QStringLiteral("warehouse"));
        return w;
    }
    case C::drafts: {
        EditorTopActionChip::Style st;
        st.foreground = chrome;
        st.maxLabelWidth = 220;
        st.showMenuCaret = true;
        st.badge = ToolbarModel::compactDraftsBadge(openDraftCount(), activeDraftIndex(), _book.count());
        const QString plain = isSale() ? L::txEditorDraftsTooltipSale() : L::txEditorDraftsTooltipPurchase();
        const QString label = draftsChipLabel();
        st.tooltip = label == newInvoiceLabel() ? plain : label + QStringLiteral("\n") + plain;
        auto* w = new EditorTopActionChip(QStringLiteral("receipt"), label, [this] { showOpenDraftsMenu(); }, st,
                                          _toolbar);
        w->setProperty("toolbarControl", QStringLiteral("drafts"));
        _draftsChip = w;
        return w;
    }
    case C::quotePair: {
        auto* pair = new QWidget(_toolbar);
        pair->setProperty("toolbarControl", QStringLiteral("quotePair"));
        auto* h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        EditorTopActionChip::Style st;
        st.foreground = ModuleScreenChrome::purchasesBase();
        st.border = QColor(0xD0, 0xD7, 0xE2);
        EditorTopActionChip::Style saleStyle = st;
        if (!_isPriceQuoteMode) {
            saleStyle.background = ModuleScreenChrome::invoiceRibbonActiveBg(true);
        }
        auto* saleChip = new EditorTopActionChip(
            QStringLiteral("receipt"), L::txSaleInvoice(),
            _isPriceQuoteMode ? std::function<void()>([this] {
                QTimer::singleShot(0, this, [this] { setPriceQuoteMode(false); });
            })
                              : std::function<void()>(),
            saleStyle, pair);
        saleChip->setObjectName(QStringLiteral("editorQuotePairSale"));
        auto* quoteChip = new EditorTopActionChip(QStringLiteral("description"), L::txPriceQuoteMode(),
                                                  [this] { runOpener(_openers.openPriceQuoteDesk); }, st, pair);
        quoteChip->setObjectName(QStringLiteral("editorQuotePairQuote"));
        h->addWidget(saleChip);
        h->addWidget(quoteChip);
        return pair;
    }
    case C::priceList: {
        auto* w = chip(QStringLiteral("sell"), ToolbarModel::selectedPriceListLabel(_priceLists, _selectedPriceListId),
                       [this] { showPriceListPicker(); }, L::txPriceListLabel(), 96);
        w->setProperty("toolbarControl", QStringLiteral("priceList"));
        return w;
    }
    case C::archive: {
        auto* w = chip(QStringLiteral("books"), isSale() ? L::txSaleInvoiceArchive() : L::txPurchaseInvoiceArchive(),
                       [this] { runOpener(_openers.openInvoiceArchive); },
                       isSale() ? L::txSaleInvoiceArchiveTooltip() : L::txPurchaseInvoiceArchiveTooltip());
        w->setProperty("toolbarControl", QStringLiteral("archive"));
        return w;
    }
    case C::ribbon: {
        EditorTopActionChip::Style st;
        st.foreground = chrome;
        if (_showRecentInvoicesRibbon) {
            st.background = ModuleScreenChrome::invoiceRibbonActiveBg(isSale());
            st.border = chrome;
        }
        QString label;
        if (!isSale()) {
            label = _showRecentInvoicesRibbon ? L::txRecentPurchasesRibbonHide() : L::txRecentPurchasesRibbonShow();
        } else if (isPriceQuoteFlow()) {
            label = _showRecentInvoicesRibbon ? L::txRecentPriceQuotesRibbonHide() : L::txRecentPriceQuotesRibbonShow();
        } else {
            label = _showRecentInvoicesRibbon ? L::txRecentSalesRibbonHide() : L::txRecentSalesRibbonShow();
        }
        auto* w = new EditorTopActionChip(
            _showRecentInvoicesRibbon ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), label,
            [this] { QTimer::singleShot(0, this, [this] { setShowRecentInvoicesRibbon(!_showRecentInvoicesRibbon); }); },
            st, _toolbar);
        w->setProperty("toolbarControl", QStringLiteral("ribbon"));
        return w;
    }
    case C::returns: {
        auto* w = chip(QStringLiteral("undo"), isSale() ? L::txEditorSaleReturnsCentre() : L::txEditorPurchaseReturnsCentre(),
                       [this] { runOpener(_openers.openReturnsHub); }, QString());
        w->setProperty("toolbarControl", QStringLiteral("returns"));
        return w;
    }
    case C::settlement: {
        auto* w = chip(QStringLiteral("payments"), isSale() ? L::txSettleCustomer() : L::txSettleSupplier(),
                       [this] { QTimer::singleShot(0, this, [this] { settlePartnerBalance(); }); },
                       isSale() ? QStringLiteral("F8") : QString());
        w->setProperty("toolbarControl", QStringLiteral("settlement"));
        return w;
    }
    }
    return nullptr;
}

void InvoiceEditorScreen::rebuildToolbarControls() {
    if (!_toolbar) {
        return;
    }
    _shownControls = ToolbarModel::toolbarControls(toolbarInputs());
    QList<QWidget*> items;
    for (ToolbarModel::Control c : _shownControls) {
        if (QWidget* w = makeToolbarControl(c)) {
            items.push_back(w);
        }
    }
    if (_toolbarRow) {
        // A chip's own tap may be what rebuilds the bar.
        _toolbarRow->hide();
        _toolbarRow->deleteLater();
    }
    _toolbarRow = new MobileToolbarLayout(items, Qt::AlignCenter, true, _toolbar);
    _toolbarRow->setObjectName(QStringLiteral("editorToolbarRow"));
    _toolbar->layout()->addWidget(_toolbarRow);
}

void InvoiceEditorScreen::refreshCompactTopActions() {
    if (!_compactDate) {
        return;
    }
    const bool editDate = _config.uiPrefs.allowEditSaleDate();
    _compactDate->setEnabled(editDate);
    _compactDate->setToolTip(editDate ? L::txEditorCompactDateTooltip() : L::txEditorCompactTodayTooltip());
    refreshDraftsIndicators();
}

void InvoiceEditorScreen::refreshMoreMenu() {
    if (!_moreMenu) {
        return;
    }
    _moreMenu->clear();
    const ToolbarModel::Inputs in = toolbarInputs();
    const QColor ink(0x33, 0x41, 0x55);
    for (ToolbarModel::MenuEntry e : ToolbarModel::menuEntries(in)) {
        QString icon;
        QString text;
        switch (e) {
        case ToolbarModel::MenuEntry::draft:
            icon = QStringLiteral("receipt");
            text = draftsChipLabel();
            break;
        case ToolbarModel::MenuEntry::ribbon:
            // An open eye while the ribbon is hidden.
            icon = in.ribbonShown ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
            text = ToolbarModel::ribbonMenuText(in);
            break;
        case ToolbarModel::MenuEntry::archive:
            icon = QStringLiteral("books");
            text = isSale() ? L::txSaleInvoiceArchive() : L::txPurchaseInvoiceArchive();
            break;
        case ToolbarModel::MenuEntry::quoteMode:
            icon = QStringLiteral("description");
            text = L::txPriceQuoteMode();
            break;
        case ToolbarModel::MenuEntry::edit:
            icon = QStringLiteral("edit");
            text = L::txEditorMenuEditInvoice();
            break;
        case ToolbarModel::MenuEntry::returnPick:
            icon = QStringLiteral("undo");
            text = L::txEditorMenuReturns();
            break;
        case ToolbarModel::MenuEntry::settle:
            icon = QStringLiteral("payments");
            text = isSale() ? L::txSettleCustomer() : L::txSettleSupplier();
            break;
        case ToolbarModel::MenuEntry::addProduct:
            icon = QStringLiteral("add");
            text = L::txEditorAddProductButton();
            break;
        }
        QAction* a = _moreMenu->addAction(KitIcons::icon(icon, ink, 22), text);
        a->setData(ToolbarModel::menuValue(e));
    }
    _moreMenu->setStyleSheet(QStringLiteral("QMenu::item{min-height:40px;padding:4px 18px;}"));
}

void InvoiceEditorScreen::runOverflowAction(const QString& value) {
    const std::optional<ToolbarModel::MenuEntry> entry = ToolbarModel::menuEntryOf(value);
    if (!entry) {
        return;
    }
    switch (*entry) {
    case ToolbarModel::MenuEntry::draft:
        showOpenDraftsMenu();
        break;
    case ToolbarModel::MenuEntry::ribbon:
        setShowRecentInvoicesRibbon(!_showRecentInvoicesRibbon);
        break;
    case ToolbarModel::MenuEntry::archive:
        runOpener(_openers.openInvoiceArchive);
        break;
    case ToolbarModel::MenuEntry::quoteMode:
        runOpener(_openers.openPriceQuoteDesk);
        break;
    case ToolbarModel::MenuEntry::edit:
        runOpener(_openers.loadInvoiceForEdit);
        break;
    case ToolbarModel::MenuEntry::returnPick:
        runOpener(_openers.openReturnsHub);
        break;
    case ToolbarModel::MenuEntry::settle:
        settlePartnerBalance();
        break;
    case ToolbarModel::MenuEntry::addProduct:
        showAddProductDialog();
        break;
    }
}

void InvoiceEditorScreen::runOpener(const std::function<void(InvoiceEditorScreen&)>& opener) {
    if (!opener) {
        showNotice(L::homeModuleNotAvailable());
        return;
    }
    opener(*this);
}

void InvoiceEditorScreen::setShowRecentInvoicesRibbon(bool on) {
    _showRecentInvoicesRibbon = on;
    _ribbon->setVisible(!_compact && on);
    rebuildToolbarControls();
    refreshMoreMenu();
}

void InvoiceEditorScreen::setInvoiceDate(const QDate& date) {
    if (!date.isValid()) {
        return;
    }
    _invoiceDate = std::clamp(date, ToolbarModel::firstPickableDate(), ToolbarModel::lastPickableDate());
    flushActiveDraft();
    rebuildToolbarControls();
}

void InvoiceEditorScreen::pickInvoiceDate() {
    if (!_config.uiPrefs.allowEditSaleDate()) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QDate> day = InvoiceEditorPickers::pickInvoiceDate(this, _invoiceDate);
    if (day && self) {
        setInvoiceDate(*day);
    }
}

void InvoiceEditorScreen::showWarehousePicker() {
    if (_warehouses.size() < 2) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QString> answer = InvoiceEditorPickers::pickWarehouse(this, _warehouses, _selectedWarehouseId);
    if (!self) {
        return;
    }
    if (const std::optional<QString> change = ToolbarModel::warehouseChange(answer, _selectedWarehouseId)) {
        selectWarehouse(*change);
    }
}

void InvoiceEditorScreen::showPriceListPicker() {
    if (!isSale() || _priceLists.empty()) {
        return;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const std::optional<QString> answer = InvoiceEditorPickers::pickPriceList(this, _priceLists, _selectedPriceListId);
    if (!self) {
        return;
    }
    if (const auto change = ToolbarModel::priceListChange(answer, _selectedPriceListId)) {
        selectPriceList(*change);
    }
}

void InvoiceEditorScreen::showOpenDraftsMenu() {
    flushActiveDraft();
    OpenDraftsPickerDialog::Hooks hooks;
    hooks.rows = [this] { return openDraftRows(); };
    hooks.closeDraft = [this](int index) { return closeOpenDraft(index); };
    hooks.renameDraft = [this](int index) { return renameOpenDraft(index); };
    QPointer<InvoiceEditorScreen> self(this);
    const OpenDraftsPickerDialog::Choice choice = OpenDraftsPickerDialog::pick(this, accent(), std::move(hooks));
    if (!self) {
        return;
    }
    if (choice.newDraft) {
        addNewOpenDraft();
    } else if (choice.draftIndex) {
        switchToDraft(*choice.draftIndex);
    }
}

void InvoiceEditorScreen::settlePartnerBalance() {
    if (_partnerPicker.offerablePartners().empty()) {
        showNotice(isSale() ? L::txNoCustomersPay() : L::txNoSuppliersPay());
        return;
    }
    showNotice(L::txEditorSettleNotAvailable());
}
