/*
 * Builds the widget tree of a return dialog for sales or purchases and connects its signals to the
 * methods that do the work. One page stacks a header, a body and a footer; a second page confirms
 * a saved return, and a floating list offers partners under the dialog. User actions leave through
 * signal handlers that call the model, the partner search or the dialog's own methods, while the
 * widgets kept in members are the handles through which later code fills in texts and switches
 * views. The order in which pages enter a stacked widget fixes their index, so it is part of the
 * contract with that code. _setup, _model and _search have to be ready before the header is built,
 * because it reads the first two and connects to the third.
 */
#include "returns/ui/returns_desk_dialog.h"

#include "l10n/app_localizations.h"
#include "returns/ui/returns_dialog_chrome.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/ui_style_tokens.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The widgets of the returns desk; what they show is drawn in
// returns_desk_dialog.cpp.

using L = AppLocalizations;

namespace {
// The colour is baked into the icon when the button is made, so a button keeps the tint it was
// given. The 22 px icon sits in a fixed 38 px square, which leaves 8 px on each side. The object
// name is the handle by which style sheets or findChild can reach the button. Being a QToolButton,
// it is never picked as the dialog's default button for Enter.
QToolButton* deskIconButton(QWidget* parent, const QString& icon, const QString& tip, const QString& name,
                            const QColor& color) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(KitIcons::icon(icon, color, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(38, 38);
    return b;
}

// Only the thin side is fixed, at 1 px; the other side is left to the layout, which stretches the
// line along its edge. A vertical line therefore suits a horizontal layout, and a horizontal one a
// vertical layout. The frame draws no border of its own, so what shows is the background colour
// alone.
QFrame* hairline(QWidget* parent, bool vertical) {
    auto* f = new QFrame(parent);
    if (vertical) {
        f->setFixedWidth(1);
    } else {
        f->setFixedHeight(1);
    }
    f->setStyleSheet(QStringLiteral("background:%1;").arg(AppDesign::css(AppTheme::instance().colors().lineSoft)));
    return f;
}

// Callers may pass an empty text and keep the pointer to fill it in later, as both empty-state
// labels below do. Word wrap lets a long message grow in height instead of forcing its panel
// wider.
QLabel* mutedLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    return l;
}
} // namespace

// Expects to run once per dialog: it overwrites the member pointers without deleting what they
// pointed to. The widgets belong to their Qt parents, so the members only borrow them. The body
// alone has a stretch factor, so extra height goes to it and not to the header or footer.
QWidget* ReturnsDeskDialog::buildCatalogPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("returnsDeskCatalog"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildHeader(page));
    v->addWidget(hairline(page, false));
    _body = new QStackedWidget(page);
    // A stacked widget shows the first page it receives, so the progress ring is visible until
    // other code switches the body over. The two stretches keep the ring centred vertically.
    auto* loading = new QWidget(_body);
    auto* ll = new QVBoxLayout(loading);
    ll->addStretch(1);
    ll->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    ll->addStretch(1);
    _workspace = new QWidget(_body);
    _workspaceLayout = new QBoxLayout(QBoxLayout::LeftToRight, _workspace);
    _workspaceLayout->setContentsMargins(0, 0, 0, 0);
    _workspaceLayout->setSpacing(0);
    // Both panels are built with the workspace as parent and stored in members, since their
    // visibility is changed after construction through setProductsPanelShown.
    _productsPanel = buildProductsPanel(_workspace);
    _divider = hairline(_workspace, true);
    _linesPanel = buildLinesPanel(_workspace);
    // The factors 4 and 6 split the width left over by the divider. In a workspace 1001 px wide,
    // the divider takes 1 px and the panels get about 400 and 600 px, as long as their minimum
    // sizes allow it. When one panel is hidden, the layout gives its share to the other.
    _workspaceLayout->addWidget(_productsPanel, 4);
    _workspaceLayout->addWidget(_divider);
    _workspaceLayout->addWidget(_linesPanel, 6);
    // Fixes the body's indexes: 0 is the loading page and 1 the workspace. Swapping these two
    // calls would also change which page is shown first.
    _body->addWidget(loading);
    _body->addWidget(_workspace);
    v->addWidget(_body, 1);
    _footer = buildFooter(page);
    v->addWidget(_footer);
    return page;
}

// Lays out two rows: title, subtitle and icon buttons above, then the partner, invoice and filter
// fields. The sale flag picks accent, tint, partner icon and tooltip once, at build time, so a
// later change of _setup.isSale would not reach these widgets. The title and subtitle labels stay
// empty here.
QWidget* ReturnsDeskDialog::buildHeader(QWidget* parent) {
    const bool sale = _setup.isSale;
    const QColor accent = ModuleScreenChrome::invoiceAccent(sale);
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("returnsDeskHeader"));
    // Asks Qt to paint the style sheet's background on a plain QWidget. The sheet names the widget
    // by its id, because a bare declaration would also apply to the child widgets.
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#returnsDeskHeader{background:%1;}")
                              .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(sale))));
    auto* v = new QVBoxLayout(header);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _titleLabel = new QLabel(header);
    _titleLabel->setObjectName(QStringLiteral("returnsDeskTitle"));
    _titleLabel->setStyleSheet(QStringLiteral("font-size:19px;font-weight:800;color:%1;")
                                   .arg(AppDesign::css(colors.textStrong)));
    _subtitleLabel = new QLabel(header);
    _subtitleLabel->setObjectName(QStringLiteral("returnsDeskSubtitle"));
    _subtitleLabel->setWordWrap(true);
    _subtitleLabel->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    texts->addWidget(_titleLabel);
    texts->addWidget(_subtitleLabel);
    auto* saved = deskIconButton(header, QStringLiteral("folder"), L::rdSavedReturns(),
                                 QStringLiteral("returnsDeskSavedReturns"), accent);
    auto* insights = deskIconButton(header, QStringLiteral("bar_chart"), L::rdInsights(),
                                    QStringLiteral("returnsDeskInsights"), accent);
    auto* close = deskIconButton(header, QStringLiteral("close"), L::rdClose(), QStringLiteral("returnsDeskClose"),
                                 colors.textMuted);
    // The desk always has both openers (its own, or the caller's).
    connect(saved, &QToolButton::clicked, this, [this] {
        // The opener is looked up through this at the moment of the click, so it may be set or
        // replaced after the header has been built. The test matters because calling an empty
        // std::function throws.
        if (_savedReturnsOpener) {
            _savedReturnsOpener(*this);
        }
    });
    connect(insights, &QToolButton::clicked, this, [this] {
        if (_insightsOpener) {
            _insightsOpener(*this);
        }
    });
    // Closes through reject, the same slot that Escape triggers in a QDialog, so both ways out
    // share one path. The close button on the success page uses it too.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addLayout(texts, 1);
    top->addWidget(saved);
    top->addWidget(insights);
    top->addWidget(close);
    v->addLayout(top);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    _partnerField = new QLineEdit(header);
    _partnerField->setObjectName(QStringLiteral("returnsDeskPartnerField"));
    _partnerField->setPlaceholderText(_model.partnerPlaceholder());
    _partnerField->setFixedHeight(48);
    // Sends the field's events through the dialog's eventFilter first. That covers key presses and
    // focus changes, which QLineEdit does not report as signals.
    _partnerField->installEventFilter(this);
    // Both actions added to the field belong to it. This one sits on the leading side and is kept
    // in a member so that its state can be changed later; the picker on the trailing side is
    // needed only for its connection and stays local.
    _partnerChosenMark = _partnerField->addAction(KitIcons::icon(QStringLiteral("check_circle"), colors.teal700, 22),
                                                  QLineEdit::LeadingPosition);
    QAction* picker = _partnerField->addAction(
        KitIcons::icon(sale ? QStringLiteral("group") : QStringLiteral("truck"), accent, 22),
        QLineEdit::TrailingPosition);
    picker->setToolTip(sale ? L::rdPickerTipSale() : L::rdPickerTipPurchase());
    picker->setObjectName(QStringLiteral("returnsDeskPartnerPicker"));
    connect(picker, &QAction::triggered, this, &ReturnsDeskDialog::showPartnersPicker);
    // textEdited fires only for changes made by the user, not for setText. Code can therefore
    // write a chosen partner's name into the field without starting a new search. The search
    // object has to exist at this point, as it is the receiver of the connection.
    connect(_partnerField, &QLineEdit::textEdited, _search.get(),
            &ReturnsDeskPartnerSearch::onPartnerTextEdited);

    _fromInvoice = new QPushButton(KitIcons::icon(QStringLiteral("receipt"), accent, 20), L::rdFromInvoice(), header);
    _fromInvoice->setObjectName(QStringLiteral("returnsDeskFromInvoice"));
    _fromInvoice->setFixedHeight(48);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in a line edit
    // would then press one. This header has fields where Enter is expected, from a scanner among
    // others, so the push buttons on this page and on the success page switch it off.
    _fromInvoice->setAutoDefault(false);
    _fromInvoice->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:12px;"
                                               "padding:0 16px;font-weight:700;}")
                                    .arg(AppDesign::css(ModuleScreenChrome::invoiceActionSoft(sale)),
                                         AppDesign::css(accent)));
    connect(_fromInvoice, &QPushButton::clicked, this, &ReturnsDeskDialog::pickInvoiceInPlace);

    auto* filterBox = new QWidget(header);
    auto* fl = new QHBoxLayout(filterBox);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(2);
    _filterField = new QLineEdit(filterBox);
    _filterField->setObjectName(QStringLiteral("returnsDeskFilterField"));
    _filterField->setFixedHeight(48);
    // The filter field has to be created before this call, since the scan button is handed a
    // pointer to it, along with a callback that redraws the products.
    _scanButton = ReturnsDialogChrome::scanIconButton(filterBox, _filterField, [this] { refreshProducts(); });
    _filterClear = new QToolButton(filterBox);
    _filterClear->setObjectName(QStringLiteral("returnsDeskFilterClear"));
    _filterClear->setIcon(KitIcons::icon(QStringLiteral("close"), colors.textMuted, 18));
    _filterClear->setToolTip(L::rdClearFilter());
    _filterClear->setAutoRaise(true);
    // Clearing the field emits textChanged, so the handler below resets the model's filter and
    // redraws the products; nothing more is needed here. If the field is already empty, no signal
    // is sent and nothing happens.
    connect(_filterClear, &QToolButton::clicked, this, [this] { _filterField->clear(); });
    // Uses textChanged, which also fires when code sets the text, unlike the partner field's
    // textEdited. The syncingFilter test makes up for that: while the search object reports that
    // it is syncing the field, the change is neither stored in the model nor drawn. Otherwise the
    // text goes into the model first, so that refreshProducts works from the new filter.
    connect(_filterField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (_search->syncingFilter()) {
            return;
        }
        _model.setFilterText(text);
        refreshProducts();
    });
    // A reader typing into the focused filter field ends with Enter: the
    // code is matched as a scan then, as it is when the field had no focus.
    connect(_filterField, &QLineEdit::returnPressed, this, [this] {
        // Enter does nothing without a context in the model or when the field holds only blanks.
        // Trimming serves this test alone: for a text such as " 123 " the scan handler receives
        // the blanks as well.
        if (_model.hasContext() && !_filterField->text().trimmed().isEmpty()) {
            onHardwareScan(_filterField->text());
        }
    });
    fl->addWidget(_scanButton);
    fl->addWidget(_filterField, 1);
    fl->addWidget(_filterClear);

    _invoiceChip = new QWidget(header);
    _invoiceChip->setObjectName(QStringLiteral("returnsDeskInvoiceChip"));
    _invoiceChip->setAttribute(Qt::WA_StyledBackground);
    _invoiceChip->setStyleSheet(QStringLiteral("QWidget#returnsDeskInvoiceChip{background:%1;border:1px solid %2;"
                                               "border-radius:16px;}")
                                    .arg(AppDesign::css(colors.surfaceSubtle), AppDesign::css(accent)));
    auto* cl = new QHBoxLayout(_invoiceChip);
    cl->setContentsMargins(10, 2, 4, 2);
    cl->setSpacing(4);
    auto* chipIcon = new QLabel(_invoiceChip);
    chipIcon->setPixmap(KitIcons::pixmap(QStringLiteral("receipt"), accent, 16));
    _invoiceChipText = new QLabel(_invoiceChip);
    _invoiceChipText->setObjectName(QStringLiteral("returnsDeskInvoiceChipText"));
    auto* chipClose = new QToolButton(_invoiceChip);
    chipClose->setObjectName(QStringLiteral("returnsDeskInvoiceChipRemove"));
    chipClose->setIcon(KitIcons::icon(QStringLiteral("close"), colors.textMuted, 14));
    chipClose->setAutoRaise(true);
    // Passes false, while the new-return button on the success page passes true. The two calls ask
    // for different kinds of reset and are not interchangeable.
    connect(chipClose, &QToolButton::clicked, this, [this] { resetSession(false); });
    cl->addWidget(chipIcon);
    cl->addWidget(_invoiceChipText);
    cl->addWidget(chipClose);

    // The partner field and the filter box share the spare width 3 to 4, so 700 px would split
    // into about 300 and 400. The invoice button and the chip have no factor and keep roughly
    // their preferred width.
    fields->addWidget(_partnerField, 3);
    fields->addWidget(_fromInvoice);
    fields->addWidget(filterBox, 4);
    fields->addWidget(_invoiceChip);
    v->addLayout(fields);
    return header;
}

// Holds a title row, a count label and a stack of four alternative views. The toggle button gets
// neither icon nor tooltip here, and the count and prompt labels start without text.
QWidget* ReturnsDeskDialog::buildProductsPanel(QWidget* parent) {
    const QColor accent = ModuleScreenChrome::invoiceAccent(_setup.isSale);
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("returnsDeskProducts"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#returnsDeskProducts{background:%1;}").arg(AppDesign::css(colors.surfaceCard)));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(12, 10, 12, 8);
    v->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(panel);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("warehouse"), accent, 20));
    auto* title = new QLabel(L::rdProductsTitle(), panel);
    title->setStyleSheet(QStringLiteral("font-weight:700;"));
    _viewToggle = new QToolButton(panel);
    _viewToggle->setObjectName(QStringLiteral("returnsDeskViewToggle"));
    _viewToggle->setAutoRaise(true);
    // The new mode is worked out from _gridView at the time of the click, so the button needs no
    // checked state of its own that could drift from the member.
    connect(_viewToggle, &QToolButton::clicked, this, [this] { setGridView(!_gridView); });
    _hideProducts = new QToolButton(panel);
    _hideProducts->setObjectName(QStringLiteral("returnsDeskHideProducts"));
    _hideProducts->setAutoRaise(true);
    _hideProducts->setIcon(KitIcons::icon(QStringLiteral("chevron_right"), colors.textMuted, 20));
    _hideProducts->setToolTip(L::rdHideProducts());
    connect(_hideProducts, &QToolButton::clicked, this, [this] { setProductsPanelShown(false); });
    head->addWidget(icon);
    head->addWidget(title, 1);
    head->addWidget(_viewToggle);
    head->addWidget(_hideProducts);
    v->addLayout(head);
    _productsCount = new QLabel(panel);
    _productsCount->setObjectName(QStringLiteral("returnsDeskProductsCount"));
    _productsCount->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    v->addWidget(_productsCount);

    _productsStack = new QStackedWidget(panel);
    auto* prompt = new QWidget(_productsStack);
    auto* pl = new QVBoxLayout(prompt);
    pl->addStretch(1);
    auto* big = new QLabel(prompt);
    // A copy is needed because accent is const; the alpha of 0.7 softens only this large picture,
    // while the small icon in the title row keeps the full accent.
    QColor faded = accent;
    faded.setAlphaF(0.7);
    big->setPixmap(KitIcons::pixmap(QStringLiteral("warehouse"), faded, 64));
    big->setAlignment(Qt::AlignCenter);
    _productsPrompt = mutedLabel(QString(), prompt);
    _productsPrompt->setObjectName(QStringLiteral("returnsDeskProductsPrompt"));
    pl->addWidget(big);
    pl->addWidget(_productsPrompt);
    pl->addStretch(1);
    auto* none = mutedLabel(L::rdNoMatching(), _productsStack);
    none->setObjectName(QStringLiteral("returnsDeskNoMatching"));
    _productList = new QListWidget(_productsStack);
    _productList->setObjectName(QStringLiteral("returnsDeskProductList"));
    _productList->setFrameShape(QFrame::NoFrame);
    _productList->setIconSize(QSize(44, 44));
    _productList->setStyleSheet(QStringLiteral("QListWidget::item{border-bottom:1px solid %1;padding:2px;}"
                                               "QListWidget::item:selected{background:%2;color:%3;}")
                                    .arg(AppDesign::css(colors.lineSoft),
                                         AppDesign::css(ModuleScreenChrome::invoiceSoftTint(_setup.isSale)),
                                         AppDesign::css(colors.textStrong)));
    // Rows act as buttons, so a tap should leave no lasting selection. itemClicked is still
    // emitted in this mode.
    _productList->setSelectionMode(QAbstractItemView::NoSelection);
    _productGrid = new QListWidget(_productsStack);
    _productGrid->setObjectName(QStringLiteral("returnsDeskProductGrid"));
    _productGrid->setViewMode(QListView::IconMode);
    // Adjust lays the tiles out again whenever the view is resized. Static is needed as well,
    // because icon mode by default lets the user drag items about.
    _productGrid->setResizeMode(QListView::Adjust);
    _productGrid->setMovement(QListView::Static);
    _productGrid->setIconSize(QSize(48, 48));
    // Fixes every tile's cell at 150 by 150 px, with room for wrapped text below the 48 px icon,
    // so long names do not upset the grid.
    _productGrid->setGridSize(QSize(150, 150));
    _productGrid->setWordWrap(true);
    _productGrid->setFrameShape(QFrame::NoFrame);
    _productGrid->setSelectionMode(QAbstractItemView::NoSelection);
    // List and grid share one handler, so both have to be filled with items that carry the
    // product's key as a string under Qt::UserRole. An item without it would yield an empty
    // string.
    for (QListWidget* list : {_productList, _productGrid}) {
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // Queued: a tap redraws the list that holds the item.
            const QString product = item->data(Qt::UserRole).toString();
            // The key is captured by value, so the deferred call does not touch the item, which
            // may be gone by then. With the dialog as context object, Qt drops the pending call if
            // the dialog is destroyed first.
            QMetaObject::invokeMethod(this, [this, product] { tapProduct(product); }, Qt::QueuedConnection);
        });
    }
    // Fixes the stack's indexes: 0 prompt, 1 no match, 2 list, 3 grid. Code that selects a view by
    // number depends on this order, and the prompt is what shows at first.
    _productsStack->addWidget(prompt);
    _productsStack->addWidget(none);
    _productsStack->addWidget(_productList);
    _productsStack->addWidget(_productGrid);
    v->addWidget(_productsStack, 1);
    return panel;
}

// Puts a bar with bulk actions above a stack that holds either an empty-state page or the table of
// lines. The table is only shaped here: it starts with no rows, and its cells are filled
// elsewhere.
QWidget* ReturnsDeskDialog::buildLinesPanel(QWidget* parent) {
    const bool sale = _setup.isSale;
    const QColor accent = ModuleScreenChrome::invoiceAccent(sale);
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("returnsDeskLines"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("returnsDeskLinesBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#returnsDeskLinesBar{background:%1;border-bottom:1px solid %2;}")
                           .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(sale)),
                                AppDesign::css(colors.lineSoft)));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(12, 6, 12, 6);
    bl->setSpacing(8);
    _showProducts = new QPushButton(KitIcons::icon(QStringLiteral("warehouse"), accent, 18), L::rdProductsButton(), bar);
    _showProducts->setObjectName(QStringLiteral("returnsDeskShowProducts"));
    _showProducts->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(_showProducts);
    // Counterpart of the hide button in the products panel: both go through setProductsPanelShown,
    // which keeps the change of state in one place.
    connect(_showProducts, &QPushButton::clicked, this, [this] { setProductsPanelShown(true); });
    _fillAll = new QPushButton(L::rdFillAll(), bar);
    _fillAll->setObjectName(QStringLiteral("returnsDeskFillAll"));
    _fillAll->setFlat(true);
    _fillAll->setAutoDefault(false);
    connect(_fillAll, &QPushButton::clicked, this, &ReturnsDeskDialog::fillAllRemaining);
    _emptyCart = new QPushButton(L::rdEmptyCart(), bar);
    _emptyCart->setObjectName(QStringLiteral("returnsDeskEmptyCart"));
    _emptyCart->setFlat(true);
    _emptyCart->setAutoDefault(false);
    connect(_emptyCart, &QPushButton::clicked, this, &ReturnsDeskDialog::emptyCart);
    auto* mark = new QFrame(bar);
    mark->setFixedSize(4, 20);
    mark->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(AppDesign::css(accent)));
    auto* title = new QLabel(L::rdLinesTitle(), bar);
    title->setStyleSheet(QStringLiteral("font-weight:800;"));
    bl->addWidget(mark);
    bl->addWidget(title);
    bl->addStretch(1);
    bl->addWidget(_showProducts);
    bl->addWidget(_fillAll);
    bl->addWidget(_emptyCart);
    v->addWidget(bar);

    _linesStack = new QStackedWidget(panel);
    auto* empty = new QWidget(_linesStack);
    auto* el = new QVBoxLayout(empty);
    el->addStretch(1);
    auto* basket = new QLabel(empty);
    // The side of 64 px and the radius of 32 px in the sheet below belong together: half the side
    // as radius turns the square into a circle. Change them as a pair.
    basket->setFixedSize(64, 64);
    basket->setAlignment(Qt::AlignCenter);
    QColor soft = accent;
    soft.setAlphaF(0.85);
    basket->setPixmap(KitIcons::pixmap(QStringLiteral("point_of_sale"), soft, 32));
    basket->setStyleSheet(QStringLiteral("background:%1;border-radius:32px;")
                              .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(sale))));
    _linesEmpty = mutedLabel(QString(), empty);
    _linesEmpty->setObjectName(QStringLiteral("returnsDeskLinesEmpty"));
    el->addWidget(basket, 0, Qt::AlignHCenter);
    el->addWidget(_linesEmpty);
    el->addStretch(1);
    // The column count of 9 has to match the header labels and the widths array below. The last
    // column has an empty heading because it holds the delete control.
    _table = new QTableWidget(0, 9, _linesStack);
    _table->setObjectName(QStringLiteral("returnsDeskLinesTable"));
    _table->setHorizontalHeaderLabels({L::rdColNumber(), L::rdColProduct(), L::rdColUnit(), L::rdColInvoice(),
                                       L::rdColPrice(), L::rdColQty(), L::rdColRemaining(), L::rdColTotal(),
                                       QString()});
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(52);
    _table->horizontalHeader()->setFixedHeight(40);
    _table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:%1;font-weight:700;border:none;padding:4px;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceTableHeaderBg(sale))));
    _table->setAlternatingRowColors(true);
    // The unit pills are styled here once, not each by a sheet of its own.
    QColor pill = accent;
    pill.setAlphaF(0.10);
    // Descendant widgets inherit this sheet, so a label placed in a cell gets the pill look just
    // by having the object name returnsDeskUnitChip. The alternate background colour takes effect
    // because alternating rows are switched on above.
    _table->setStyleSheet(QStringLiteral("QTableWidget{alternate-background-color:%1;background:%2;border:none;}"
                                         "QLabel#returnsDeskUnitChip{background:%3;color:%4;border-radius:10px;"
                                         "padding:2px 8px;font-weight:700;font-size:12px;}")
                              .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(sale)),
                                   AppDesign::css(colors.surfaceCard), AppDesign::css(pill), AppDesign::css(accent)));
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    // Stops the item view from opening its own cell editors, so a double click or key press does
    // not change a cell's text behind the model's back.
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setWordWrap(true);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* h = _table->horizontalHeader();
    // Has to come before the widths are set. The header raises any smaller section to its minimum,
    // and the style's default minimum may be above the 36 px wanted for the first column.
    h->setMinimumSectionSize(36);
    // Fixed keeps the user from dragging the column edges, while setColumnWidth still works from
    // code.
    h->setSectionResizeMode(QHeaderView::Fixed);
    // #, product, unit, invoice, price, quantity, remaining, total, delete.
    const int widths[] = {36, 140, 80, 64, 96, 132, 72, 104, 40};
    // Gives the starting widths, 764 px in total. In a narrower viewport the table scrolls
    // sideways, pixel by pixel as set above, instead of squeezing the columns.
    for (int c = 0; c < 9; ++c) {
        _table->setColumnWidth(c, widths[c]);
    }
    // The filter sits on the viewport and not on the table, because a scroll area delivers mouse
    // events and the resizing of its visible area to the viewport.
    _table->viewport()->installEventFilter(this);
    // Fixes the indexes: 0 is the empty state, shown at first, and 1 the table.
    _linesStack->addWidget(empty);
    _linesStack->addWidget(_table);
    v->addWidget(_linesStack, 1);
    return panel;
}

// The upper row holds the reason chips and the choice of refund, the lower one the summary and the
// save button. Neither the summary nor the save button has a text yet, and no chip or refund
// button is checked here; that is left to the code that draws the state.
QWidget* ReturnsDeskDialog::buildFooter(QWidget* parent) {
    const bool sale = _setup.isSale;
    const QColor accent = ModuleScreenChrome::invoiceAccent(sale);
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("returnsDeskFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("QWidget#returnsDeskFooter{background:%1;border-top:1px solid %2;}")
                              .arg(AppDesign::css(ModuleScreenChrome::invoiceFooterBg(sale)),
                                   AppDesign::css(colors.lineSoft)));
    auto* v = new QVBoxLayout(footer);
    v->setContentsMargins(14, 8, 14, 10);
    v->setSpacing(8);
    auto* first = new QHBoxLayout;
    auto* scroll = new QScrollArea(footer);
    scroll->setObjectName(QStringLiteral("returnsDeskReasons"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the strip grow to the width of the viewport when the chips need less, and scroll
    // sideways when they need more. The fixed height keeps the footer from changing size when the
    // scroll bar appears.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(56);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    _reasonStrip = new QWidget(scroll);
    _reasonStrip->setObjectName(QStringLiteral("returnsDeskReasonStrip"));
    _reasonStrip->setStyleSheet(QStringLiteral("QWidget#returnsDeskReasonStrip{background:transparent;}"));
    _reasonLayout = new QHBoxLayout(_reasonStrip);
    _reasonLayout->setContentsMargins(0, 0, 0, 0);
    _reasonLayout->setSpacing(6);
    // One sheet is prepared for all chips. Passing the colours in a single arg call fills the
    // numbered places in one pass, and %4 is used twice, for the checked background and its
    // border.
    const QString chipCss = QStringLiteral("QPushButton{border:1px solid %1;border-radius:14px;padding:4px 12px;"
                                           "background:%2;color:%3;}"
                                           "QPushButton:checked{background:%4;color:%5;border-color:%4;}")
                                .arg(AppDesign::css(ModuleScreenChrome::invoiceFooterChipBorder(sale)),
                                     AppDesign::css(colors.surfaceCard), AppDesign::css(colors.textStrong),
                                     AppDesign::css(accent), AppDesign::css(colors.onAccent));
    const QStringList all = reasons();
    for (const QString& r : all) {
        auto* chip = new QPushButton(r, _reasonStrip);
        chip->setObjectName(QStringLiteral("returnsDeskReasonChip"));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setStyleSheet(chipCss);
        // The reason is copied into the handler, as the list it comes from is gone when this
        // function returns. The clicked signal is not sent by setChecked, so code can update the
        // chips without calling setReason again. The chips are in no button group, so nothing here
        // unchecks one when another is clicked.
        connect(chip, &QPushButton::clicked, this, [this, r] { setReason(r); });
        _reasonLayout->addWidget(chip);
    }
    // An extra chip after the fixed reasons whose text may change, so its handler reads the text
    // at the moment of the click instead of capturing it. It shares the object name of the other
    // chips, so a lookup by that name finds it too.
    _editReasonChip = new QPushButton(_reasonStrip);
    _editReasonChip->setObjectName(QStringLiteral("returnsDeskReasonChip"));
    _editReasonChip->setCheckable(true);
    _editReasonChip->setAutoDefault(false);
    _editReasonChip->setStyleSheet(chipCss);
    connect(_editReasonChip, &QPushButton::clicked, this, [this] { setReason(_editReasonChip->text()); });
    _reasonLayout->addWidget(_editReasonChip);
    _reasonLayout->addStretch(1);
    // Comes after the strip has its layout, as QScrollArea requires for the widget to be sized and
    // shown properly. The scroll area owns the strip from here on.
    scroll->setWidget(_reasonStrip);

    auto* refund = new QWidget(footer);
    auto* rl = new QHBoxLayout(refund);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    _refundGroup = new QButtonGroup(refund);
    _refundGroup->setExclusive(true);
    const QString segCss = QStringLiteral("QPushButton{border:1px solid %1;padding:6px 16px;background:%2;color:%3;}"
                                          "QPushButton:checked{background:%4;color:%5;}")
                               .arg(AppDesign::css(accent), AppDesign::css(colors.surfaceCard),
                                    AppDesign::css(colors.textStrong), AppDesign::css(accent),
                                    AppDesign::css(colors.onAccent));
    auto* cash = new QPushButton(L::rdRefundCash(), refund);
    cash->setObjectName(QStringLiteral("returnsDeskRefundCash"));
    auto* account = new QPushButton(L::rdRefundAccount(), refund);
    account->setObjectName(QStringLiteral("returnsDeskRefundAccount"));
    for (QPushButton* b : {cash, account}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setStyleSheet(segCss);
        rl->addWidget(b);
    }
    // The ids carry the meaning: 0 is cash and 1 is account, and the handler below turns the id
    // into a flag by comparing it with 1. A click on account thus calls setRefundToAccount(true),
    // a click on cash passes false. Code that restores the choice has to use the same ids;
    // idClicked does not fire for setChecked, so restoring it does not call the setter again.
    _refundGroup->addButton(cash, 0);
    _refundGroup->addButton(account, 1);
    connect(_refundGroup, &QButtonGroup::idClicked, this, [this](int id) { setRefundToAccount(id == 1); });
    // The reasons take all the spare width, while the refund buttons keep their preferred size and
    // stay visible however many chips there are.
    first->addWidget(scroll, 1);
    first->addSpacing(8);
    first->addWidget(refund);
    v->addLayout(first);

    auto* second = new QHBoxLayout;
    _footerSummary = new QLabel(footer);
    _footerSummary->setObjectName(QStringLiteral("returnsDeskFooterSummary"));
    _footerSummary->setStyleSheet(QStringLiteral("font-weight:800;color:%1;").arg(AppDesign::css(colors.textStrong)));
    _saveButton = new QPushButton(footer);
    _saveButton->setObjectName(QStringLiteral("returnsDeskSave"));
    _saveButton->setMinimumHeight(42);
    _saveButton->setAutoDefault(false);
    UiStyleTokens::applyPrimaryButtonStyle(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, &ReturnsDeskDialog::submit);
    second->addWidget(_footerSummary, 1);
    second->addSpacing(12);
    second->addWidget(_saveButton);
    v->addLayout(second);
    return footer;
}

// The three labels for line, partner and reason are left empty and kept in members, to be filled
// once a return has been saved. The page takes its main colour from the theme's seed colour and
// not from the sale or purchase accent used on the other page.
QWidget* ReturnsDeskDialog::buildSuccessPage() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor primary = AppTheme::instance().seedColor();
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("returnsDeskSuccess"));
    auto* outer = new QHBoxLayout(page);
    auto* column = new QWidget(page);
    column->setMaximumWidth(560);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(0);
    v->addStretch(1);
    auto* badge = new QLabel(column);
    // As with the empty-state picture, the radius of 38 px is half the side of 76 px, which makes
    // the badge round.
    badge->setFixedSize(76, 76);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(KitIcons::pixmap(QStringLiteral("check_circle"), primary, 44));
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:38px;").arg(AppDesign::css(colors.chipHover)));
    v->addWidget(badge, 0, Qt::AlignHCenter);
    v->addSpacing(14);
    auto* title = new QLabel(L::rdSavedTitle(), column);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:22px;font-weight:800;"));
    v->addWidget(title);
    v->addSpacing(8);
    _successLine = new QLabel(column);
    _successLine->setObjectName(QStringLiteral("returnsDeskSuccessLine"));
    _successLine->setAlignment(Qt::AlignCenter);
    _successLine->setStyleSheet(QStringLiteral("font-size:15px;font-weight:600;"));
    v->addWidget(_successLine);
    v->addSpacing(4);
    _successPartner = new QLabel(column);
    _successPartner->setObjectName(QStringLiteral("returnsDeskSuccessPartner"));
    _successPartner->setAlignment(Qt::AlignCenter);
    v->addWidget(_successPartner);
    v->addSpacing(2);
    _successReason = new QLabel(column);
    _successReason->setObjectName(QStringLiteral("returnsDeskSuccessReason"));
    _successReason->setAlignment(Qt::AlignCenter);
    _successReason->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    v->addWidget(_successReason);
    v->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* print = new QPushButton(KitIcons::icon(QStringLiteral("receipt"), colors.onAccent, 18), L::rdPrintVoucher(),
                                  column);
    print->setObjectName(QStringLiteral("returnsDeskPrint"));
    auto* fresh = new QPushButton(KitIcons::icon(QStringLiteral("add"), primary, 18), L::rdNewReturn(), column);
    fresh->setObjectName(QStringLiteral("returnsDeskNewReturn"));
    auto* close = new QPushButton(L::rdClose(), column);
    close->setObjectName(QStringLiteral("returnsDeskSuccessClose"));
    close->setFlat(true);
    UiStyleTokens::applyPrimaryButtonStyle(print);
    UiStyleTokens::applyOutlinedButtonStyle(fresh);
    for (QPushButton* b : {print, fresh, close}) {
        b->setMinimumHeight(40);
        b->setAutoDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(fresh);
    buttons->addWidget(close);
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);
    connect(print, &QPushButton::clicked, this, &ReturnsDeskDialog::printVoucher);
    // Passes true, in contrast to the invoice chip's remove button, which passes false.
    connect(fresh, &QPushButton::clicked, this, [this] { resetSession(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    outer->addStretch(1);
    // The factors 1, 4 and 1 centre the column, and its maximum width caps it. Leaving margins
    // aside, a page of 1200 px would offer it 800 px, but it stops at 560 and the two sides get
    // 320 each; at 600 px it gets about 400, if its contents fit.
    outer->addWidget(column, 4);
    outer->addStretch(1);
    return page;
}

// The overlay is a direct child of the dialog and sits in no layout, so its position and size have
// to be set by code before it is shown. Qt stacks later siblings on top, so it has to be created
// after the pages or raised to lie above them.
void ReturnsDeskDialog::buildOverlay() {
    _overlay = new QFrame(this);
    _overlay->setObjectName(QStringLiteral("returnsDeskPartnerOverlay"));
    _overlay->setStyleSheet(QStringLiteral("QFrame#returnsDeskPartnerOverlay{background:palette(base);"
                                           "border:1px solid %1;border-radius:8px;}")
                                .arg(AppDesign::css(AppTheme::instance().colors().lineControl)));
    auto* ol = new QVBoxLayout(_overlay);
    ol->setContentsMargins(2, 2, 2, 2);
    _overlayList = new QListWidget(_overlay);
    _overlayList->setObjectName(QStringLiteral("returnsDeskPartnerOverlayList"));
    _overlayList->setFrameShape(QFrame::NoFrame);
    // Keeps the keyboard focus in the partner field while the list is open, so the user can go on
    // typing after a press or scroll in the list.
    _overlayList->setFocusPolicy(Qt::NoFocus);
    ol->addWidget(_overlayList);
    // Without this call the overlay would appear together with the dialog, since child widgets are
    // shown with their parent unless they were hidden explicitly.
    _overlay->hide();
    // A press picks before the partner field loses its focus.
    connect(_overlayList, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        // The row is worked out at once and passed on as a number, because the item pointer may no
        // longer be valid when the queued call runs.
        const int row = _overlayList->row(item);
        // Queued so that the list finishes handling the mouse press before pickPartnerFromOverlay
        // runs and possibly changes or hides the list.
        QMetaObject::invokeMethod(this, [this, row] { pickPartnerFromOverlay(row); }, Qt::QueuedConnection);
    });
}
