// The invoice editor's page: its parts built and put together, the wiring
// of what they report, the keyboard shortcuts, the layout by width, and
// the browse panel's switches that change it.
#include "invoicing/ui/invoice_editor_screen.h"

#include "invoicing/ui/editor_suggestion_list.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_editor_search_bar.h"
#include "invoicing/ui/invoice_editor_top_bar.h"
#include "invoicing/ui/invoice_line_cards_area.h"
#include "invoicing/ui/partner_picker_block.h"
#include "invoicing/ui/product_browse_panel.h"
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/progress_ring.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// Builds the invoice editor's page and rearranges it as the window changes. A page stack holds a
// progress ring at index 0 and the editor at index 1, and showLoadedPage switches to the second.
// The command bar, product picker and lines area are created here, while the partner bar and
// totals must exist beforehand because they are used at once. The parts report through signals,
// which the connect methods route to this screen's handlers. Each resize, show or browse switch
// ends in applyLayoutForWidth, which chooses between table and cards and decides whether the
// browse panel fits.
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
    // The parts hand out their widgets one by one, and the order of the addWidget calls on the
    // column is the order from top to bottom: top bar, toolbar, ribbon, search bar, body, footer.
    _parts.commands = std::make_unique<InvoiceEditorCommandBar>(_service, _state.config, _state.money, ribbonKind(), screenTitle(), this);
    column->addWidget(_parts.commands->topBar());
    column->addWidget(_parts.commands->toolbar());
    column->addWidget(_parts.commands->ribbon());
    // The picker and the partner bar need each other. The picker takes the partner's picker in its
    // constructor, and the partner is attached to the block inside the search bar only once the
    // picker has made that bar.
    _parts.picker = std::make_unique<InvoiceEditorProductPicker>(_service, _state.rows, _state.book, _state.config, _state.money, _parts.partner->picker(),
                                                           [this] { return selectedIsNonDefaultWarehouse(); }, this);
    _parts.partner->attach(_parts.picker->searchBar()->partnerBlock());
    column->addWidget(_parts.picker->searchBar());
    _parts.lines = std::make_unique<InvoiceEditorLinesArea>(
        _state.book, _state.rows, _state.config, _state.money, [this](ProductRow& row) { ensureProductSaleUnits(row); }, this);
    // The stretch of 1 goes to the body alone, so it takes the spare height while the bars around
    // it keep theirs.
    column->addWidget(buildBody(content), 1);
    column->addWidget(_parts.totals->buildFooterBar(this));
    refreshSaveButton();
    _pageStack->addWidget(content);
    // The ring stays in front until showLoadedPage is called, although the editor behind it is
    // already built.
    _pageStack->setCurrentIndex(0);
    // Wiring comes last because both connect methods dereference the parts straight away,
    // including the picker's search bar.
    connectParts();
    connectCommands();
}

// Builds the two forms of the body, the wide row at index 0 and the cards at index 1.
// applyLayoutForWidth selects them by these numbers, so the order of the addWidget calls at the
// end has to stay.
QWidget* InvoiceEditorScreen::buildBody(QWidget* parent) {
    _bodyStack = new QStackedWidget(parent);
    auto* widePage = new QWidget(_bodyStack);
    auto* wideRow = new QHBoxLayout(widePage);
    wideRow->setContentsMargins(0, 0, 0, 0);
    wideRow->setSpacing(0);
    _divider = new QFrame(widePage);
    _divider->setFixedWidth(1);
    _divider->setStyleSheet(
        QStringLiteral("background:%1;").arg(AppDesign::css(AppTheme::instance().colors().chipLine)));
    // The browse panel stands on the right in both languages.
    if (layoutDirection() == Qt::RightToLeft) {
        wideRow->addWidget(_parts.picker->browsePanel(), 4);
        wideRow->addWidget(_divider);
        wideRow->addWidget(_parts.lines->panel(), 6);
    } else {
        wideRow->addWidget(_parts.lines->panel(), 6);
        wideRow->addWidget(_divider);
        wideRow->addWidget(_parts.picker->browsePanel(), 4);
    }
    _bodyStack->addWidget(widePage);
    _bodyStack->addWidget(_parts.lines->cards());
    return _bodyStack;
}

// Routes what the picker, partner bar, lines area and totals report to this screen's methods. The
// screen is the receiver throughout, so the connections end when it is destroyed.
void InvoiceEditorScreen::connectParts() {
    InvoiceEditorProductPicker* picker = _parts.picker.get();
    connect(picker, &InvoiceEditorProductPicker::quickAddRequested, this, &InvoiceEditorScreen::quickAddBySearch);
    connect(picker, &InvoiceEditorProductPicker::suggestionPicked, this, &InvoiceEditorScreen::pickSuggestion);
    // A tapped product goes straight to the quick add, without the dialog that addProductAsChosen
    // may open.
    connect(picker, &InvoiceEditorProductPicker::productTapped, this,
            [this](const ProductRow& row) { addProductQuick(row); });
    connect(picker, &InvoiceEditorProductPicker::inlineBrowseToggleRequested, this,
            &InvoiceEditorScreen::setShowInlineProductBrowse);
    connect(picker, &InvoiceEditorProductPicker::favoritesFilterToggleRequested, this,
            &InvoiceEditorScreen::toggleFavoritesBrowseFilter);
    // The signal carries no value, so the handler inverts the present setting.
    connect(picker, &InvoiceEditorProductPicker::zeroStockToggleRequested, this,
            [this] { setShowZeroStockProducts(!showZeroStockProducts()); });
    connect(picker, &InvoiceEditorProductPicker::browsePageDue, this, &InvoiceEditorScreen::refreshSqlBrowseProducts);
    connect(picker, &InvoiceEditorProductPicker::productCreated, this, &InvoiceEditorScreen::reload);
    connect(picker, &InvoiceEditorProductPicker::noticeRequested, this, &InvoiceEditorScreen::showNotice);
    connect(picker->searchBar(), &InvoiceEditorSearchBar::addProductRequested, this,
            [this] { showAddProductDialog(); });

    InvoiceEditorPartnerBar* partner = _parts.partner.get();
    connect(partner, &InvoiceEditorPartnerBar::selectionChanged, this,
            &InvoiceEditorScreen::afterPartnerSelectionChanged);
    connect(partner, &InvoiceEditorPartnerBar::walkInChosen, this, &InvoiceEditorScreen::walkInPartnerChosen);
    connect(partner, &InvoiceEditorPartnerBar::reloadRequested, this, &InvoiceEditorScreen::reload);
    connect(partner, &InvoiceEditorPartnerBar::noticeRequested, this, [this](const QString& m) { showNotice(m); });

    InvoiceEditorLinesArea* lines = _parts.lines.get();
    connect(lines, &InvoiceEditorLinesArea::linesChanged, this, &InvoiceEditorScreen::afterLinesChanged);
    connect(lines, &InvoiceEditorLinesArea::linesStale, this, &InvoiceEditorScreen::refreshLines);
    connect(lines, &InvoiceEditorLinesArea::refused, this, &InvoiceEditorScreen::handleRefusal);
    connect(lines, &InvoiceEditorLinesArea::noticeRequested, this, [this](const QString& m) { showNotice(m); });
    connect(lines, &InvoiceEditorLinesArea::showBrowseRequested, this, [this] { setShowInlineProductBrowse(true); });

    connect(_parts.totals.get(), &InvoiceEditorTotals::saveRequested, this, &InvoiceEditorScreen::saveInvoice);
    connect(_parts.totals.get(), &InvoiceEditorTotals::taxToggled, this, &InvoiceEditorScreen::setTaxSelected);
}

void InvoiceEditorScreen::connectCommands() {
    using Bar = InvoiceEditorCommandBar;
    Bar* bar = _parts.commands.get();
    // Leaving is asked for first, and closeRequested goes out only when requestLeave returns true.
    connect(bar, &Bar::backRequested, this, [this] {
        if (requestLeave()) {
            Q_EMIT closeRequested();
        }
    });
    connect(bar, &Bar::dateRequested, this, [this] { pickInvoiceDate(); });
    connect(bar, &Bar::warehouseRequested, this, [this] { showWarehousePicker(); });
    connect(bar, &Bar::priceListRequested, this, [this] { showPriceListPicker(); });
    connect(bar, &Bar::draftsRequested, this, [this] { showOpenDraftsMenu(); });
    connect(bar, &Bar::saleModeRequested, this, [this] { setPriceQuoteMode(false); });
    connect(bar, &Bar::ribbonToggleRequested, this, [this] { setShowRecentInvoicesRibbon(!showRecentInvoicesRibbon()); });
    connect(bar, &Bar::settlementRequested, this, [this] { settlePartnerBalance(); });
    connect(bar, &Bar::addProductRequested, this, [this] { showAddProductDialog(); });
    connect(bar, &Bar::destinationRequested, this, &InvoiceEditorScreen::openDestination);
    // Every save and every sale issued from a quote refreshes the strip,
    // shown or hidden.
    connect(this, &InvoiceEditorScreen::invoiceSaved, this, [this] { refreshRecentInvoices(); });
}

// Binds the editor's keys. Each shortcut works while the focus is in this screen or one of its
// children, so the same keys stay free elsewhere in the window.
void InvoiceEditorScreen::installShortcuts() {
    auto bind = [this](const QKeySequence& keys, auto action, bool repeat = true) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        s->setAutoRepeat(repeat);
        connect(s, &QShortcut::activated, this, [this, action] {
            // The loading state is tested when the key is pressed, not when it is bound, so keys
            // pressed during a load are dropped rather than kept for later.
            if (!_state.loading) {
                action();
            }
        });
        return s;
    };
    bind(QKeySequence(Qt::Key_F3), [this] { focusSearch(); });
    // A held save key saves once.
    bind(QKeySequence(Qt::Key_F4), [this] { saveInvoice(); }, false);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { saveInvoice(); }, false);
    // Qt reports the keypad's Enter as a key of its own, so it needs a binding beside the one for
    // Return.
    bind(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { saveInvoice(); }, false);
    bind(QKeySequence(Qt::Key_F5), [this] { addNewOpenDraft(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { addNewOpenDraft(); });
    // This is tested once, when the shortcuts are installed. Changing the preference afterwards
    // neither adds nor removes the F8 key on an open screen.
    if (side() == DocumentSide::Sale && _state.config.uiPrefs.allowAddBalanceFromTransaction()) {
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

// The event is accepted without calling QWidget's handler, which would repaint the whole screen on
// a focus change. The same holds for losing the focus.
void InvoiceEditorScreen::focusInEvent(QFocusEvent* event) { event->accept(); }

void InvoiceEditorScreen::focusOutEvent(QFocusEvent* event) { event->accept(); }

void InvoiceEditorScreen::showLoadedPage() {
    _pageStack->setCurrentIndex(1);
    // The width is applied again here because the page has just come to the front.
    applyLayoutForWidth();
}

// Fits the page to the present window and may be called repeatedly. It dereferences all the parts
// and both stacks, so buildUi must have run before the first resize or show event arrives.
void InvoiceEditorScreen::applyLayoutForWidth() {
    const QSizeF window = LayoutBreakpoints::windowSizeOf(this);
    const bool compact = LayoutBreakpoints::isCompactLayout(window);
    const bool dense = LayoutBreakpoints::isDenseUiLayout(window);
    // The comparison has to come before the two fields are overwritten, or a change would never be
    // noticed.
    const bool changed = compact != _compact || dense != _dense;
    _compact = compact;
    _dense = dense;
    _parts.commands->applyLayout(compact, dense);
    _parts.picker->setCompact(compact);
    _parts.lines->setCompact(compact);
    _parts.partner->setDense(dense);
    // The suggestion list gives way in the compact layout and wherever products are browsed
    // inline.
    if (compact || showInlineProductBrowse()) {
        _parts.picker->suggestions()->hide();
    }
    _bodyStack->setCurrentIndex(compact ? 1 : 0);
    // Beside the panel the lines keep the table's full width, so product,
    // price, quantity and total stay in view; the panel takes what is left
    // of the 4 : 6 share, and folds away when that is too little for it.
    // Only the panel's largest width is set: the window keeps its own
    // least size.
    const int browseRoom = width() - 1 - _parts.lines->panel()->fullTableWidth();
    // The 1 taken off the width is the divider. With a screen 1400 wide and a full table of 900,
    // the room is 1400 - 1 - 900 = 499, and the panel folds if kMinBrowseWidth is above that.
    const bool folded = browseRoom < kMinBrowseWidth;
    // Read before setFolded, which replaces the value being compared.
    const bool foldChanged = folded != _parts.picker->isFolded();
    _parts.picker->setFolded(folded);
    const bool panel = !compact && showInlineProductBrowse() && !folded;
    ProductBrowsePanel* browse = _parts.picker->browsePanel();
    // When the panel shows, the room is at least kMinBrowseWidth, so the maximum cannot fall below
    // the minimum. Otherwise both limits are lifted, so that an earlier width does not linger.
    browse->setMinimumWidth(panel ? kMinBrowseWidth : 0);
    browse->setMaximumWidth(panel ? browseRoom : QWIDGETSIZE_MAX);
    browse->setVisible(panel);
    _divider->setVisible(panel);
    if (panel) {
        // A hidden panel is not refreshed, so it may fall behind and has to catch up when it comes
        // into view.
        _parts.picker->refreshBrowseIfStale();
    }
    _parts.picker->refreshBrowseToggle();
    // The button is offered only when the panel is switched off and there is room for it. In a
    // folded layout, pressing it would bring up nothing.
    _parts.lines->panel()->setShowBrowseButtonVisible(!showInlineProductBrowse() && !folded);
    if (foldChanged) {
        // The empty hint names the panel only while it is there.
        refreshLines();
    }
    _parts.totals->setCompact(compact);
    browse->setDense(dense);
    _parts.lines->applyDense(dense);
    // Resize events come in quick succession, so the cards are rebuilt only when the compact or
    // dense state flips, not for every pixel.
    if (changed) {
        _parts.lines->refreshCards();
    }
}

// ---------------------------------------------------------------- browse panel switches

void InvoiceEditorScreen::setShowInlineProductBrowse(bool on) {
    // The setting goes first, since the layout pass reads it. The lines follow because the wording
    // of their empty hint depends on where products are browsed.
    _parts.picker->setInlineShown(on);
    applyLayoutForWidth();
    refreshLines();
}

void InvoiceEditorScreen::toggleFavoritesBrowseFilter() {
    _state.rows.setFavoritesOnly(!_state.rows.favoritesOnly());
    // Turning the filter on opens the panel so that its effect can be seen. Turning it off leaves
    // the panel as it stands.
    if (_state.rows.favoritesOnly() && !showInlineProductBrowse()) {
        setShowInlineProductBrowse(true);
    }
    // Rows browsed through SQL are asked for again under the new filter before the panel is
    // refreshed.
    if (_state.rows.sqlBrowseMode()) {
        refreshSqlBrowseProducts();
    }
    refreshBrowse();
}

void InvoiceEditorScreen::setShowZeroStockProducts(bool on) {
    _parts.picker->setShowZeroStock(on);
    // The rules are brought up to date before the panel is refreshed, so the refresh already runs
    // under the new setting.
    updateRules();
    refreshBrowse();
}
