/*
 * Builds the widgets of the desk's two pages: the editing page with header, product panel, quote
 * lines and footer, and the success page for a saved quote. The builders keep the widgets that
 * change later in members and wire the signals to the desk's own methods. Stacked widgets number
 * their pages in the order of the addWidget calls, so that order is part of the contract with the
 * code that switches them. Colours are read from the theme while building and written into style
 * sheets as fixed text, so a later theme change doesn't reach them by itself.
 */
#include "invoicing/ui/quote_desk_dialog.h"

#include "invoicing/ui/product_browse_model.h"
#include "invoicing/ui/product_catalog_grid.h"
#include "invoicing/ui/product_catalog_grid_tile.h"
#include "invoicing/ui/quote_desk_lines_table.h"
#include "invoicing/ui/quote_desk_product_row.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icon_button.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/ui_style_tokens.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// A small barcode glyph for the scan button.
QIcon quoteDeskBarcodeIcon(const QColor& color) {
    QPixmap pix(20, 20);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    // Entries at even positions are bars and those at odd positions are gaps, with one more clear
    // pixel after each. From x = 2 the position runs 5, 7, 9, 12, 14, 18, so bars land at 2, 7 and
    // 12 and the loop ends at the right margin of the 20-pixel picture.
    const int widths[] = {2, 1, 1, 2, 1, 3, 1, 1, 2};
    int x = 2;
    for (int i = 0; i < 9 && x < 18; ++i) {
        if (i % 2 == 0) {
            p.fillRect(QRect(x, 4, widths[i], 12), color);
        }
        x += widths[i] + 1;
    }
    return QIcon(pix);
}

// The header's buttons, 36 × 36.
QToolButton* quoteDeskIconButton(QWidget* parent, const QString& icon, const QString& tip, const QString& name,
                                 const QColor& color) {
    return KitIconButton::make(parent, icon, tip, name, color, 36);
}
} // namespace

// ---- Building ---------------------------------------------------------

QWidget* QuoteDeskDialog::buildEditingPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("quoteDeskEditing"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(16, 12, 16, 10);
    v->setSpacing(8);
    v->addWidget(buildHeader(page));
    // The body holds two pages: index 0 is the loading ring and index 1 the workspace. The header
    // and footer stay outside it, so switching the body leaves them in place.
    _body = new QStackedWidget(page);
    QWidget* loading = ProgressRing::loadingPage(_body);
    auto* workspace = new QWidget(_body);
    auto* wl = new QHBoxLayout(workspace);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(0);
    _productPanel = buildProductPanel(workspace);
    _divider = new QFrame(workspace);
    _divider->setFixedWidth(1);
    _divider->setStyleSheet(
        QStringLiteral("background:%1;").arg(AppDesign::css(AppTheme::instance().colors().lineSoft)));
    // The panels share the width 3 to 5 around the fixed divider. With no spacing or margins, a
    // workspace 801 pixels wide gives about 300 to the products, 1 to the line and 500 to the
    // quote lines, as far as their minimum widths allow.
    wl->addWidget(_productPanel, 3);
    wl->addWidget(_divider);
    wl->addWidget(buildLinesPanel(workspace), 5);
    _body->addWidget(loading);
    _body->addWidget(workspace);
    v->addWidget(_body, 1);
    _footer = buildFooter(page);
    v->addWidget(_footer);
    return page;
}

// Stacks the title row, the editing line, the disclaimer and the two input fields. It creates
// _customerField and _filterField, which other methods read directly, so it has to run before any
// of them is called.
QWidget* QuoteDeskDialog::buildHeader(QWidget* parent) {
    const QColor accent = AppTheme::instance().seedColor();
    const QColor muted = AppTheme::instance().colors().textMuted;
    auto* header = new QWidget(parent);
    auto* v = new QVBoxLayout(header);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(header);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("receipt"), accent, 26));
    auto* title = new QLabel(L::qdTitle(), header);
    title->setStyleSheet(QStringLiteral("font-size:18px;font-weight:800;"));
    auto* badge = new QLabel(L::qdBadge(), header);
    badge->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:10px;padding:2px 10px;font-size:12px;")
                             .arg(AppDesign::css(AppTheme::instance().colors().chipHover), AppDesign::css(accent)));
    auto* saved = quoteDeskIconButton(header, QStringLiteral("folder"), L::qdSavedQuotesTooltip(),
                                      QStringLiteral("quoteDeskSavedQuotes"), accent);
    auto* close =
        quoteDeskIconButton(header, QStringLiteral("close"), L::qdClose(), QStringLiteral("quoteDeskClose"), muted);
    connect(saved, &QToolButton::clicked, this, &QuoteDeskDialog::openSavedQuotes);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(icon);
    top->addWidget(title);
    top->addWidget(badge);
    top->addStretch(1);
    top->addWidget(saved);
    top->addWidget(close);
    v->addLayout(top);
    // Created without text; it is kept in a member so that its content can follow the quote being
    // edited.
    _editingLine = new QLabel(header);
    _editingLine->setObjectName(QStringLiteral("quoteDeskEditingLine"));
    _editingLine->setStyleSheet(QStringLiteral("color:%1;font-weight:700;").arg(AppDesign::css(accent)));
    v->addWidget(_editingLine);
    auto* disclaimer = new QLabel(L::qdDisclaimer(), header);
    disclaimer->setWordWrap(true);
    disclaimer->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(muted)));
    v->addWidget(disclaimer);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(10);
    _customerField = new QLineEdit(header);
    _customerField->setObjectName(QStringLiteral("quoteDeskCustomerField"));
    _customerField->setPlaceholderText(L::qdCustomerPlaceholder());
    // The prompt is also set as real text, not just as Qt's grey placeholder. That is why the
    // customer code compares the text with customerPlaceholder() before it searches; without that
    // check the prompt itself would be taken for a name.
    _customerField->setText(L::qdCustomerPlaceholder());
    _customerField->setFixedHeight(40);
    // Routes the field's events through the desk's eventFilter before the field handles them.
    _customerField->installEventFilter(this);
    QAction* showCustomers = _customerField->addAction(KitIcons::icon(QStringLiteral("group"), accent, 20),
                                                       QLineEdit::TrailingPosition);
    showCustomers->setToolTip(L::qdShowCustomersTooltip());
    connect(showCustomers, &QAction::triggered, this, &QuoteDeskDialog::showCustomersDialog);
    _clearCustomerButton = new QToolButton(header);
    _clearCustomerButton->setObjectName(QStringLiteral("quoteDeskClearCustomer"));
    _clearCustomerButton->setIcon(KitIcons::icon(QStringLiteral("close"), muted, 18));
    _clearCustomerButton->setToolTip(L::qdClearCustomerTooltip());
    _clearCustomerButton->setAutoRaise(true);
    connect(_clearCustomerButton, &QToolButton::clicked, this, &QuoteDeskDialog::clearCustomer);
    // textEdited reports the user's typing but not setText. With textChanged, the setText in
    // clearCustomer or pickCustomer would come back into onCustomerTextChanged while the desk is
    // changing the customer itself.
    connect(_customerField, &QLineEdit::textEdited, this, &QuoteDeskDialog::onCustomerTextChanged);
    auto* customerBox = new QHBoxLayout;
    customerBox->setSpacing(2);
    customerBox->addWidget(_clearCustomerButton);
    // The stretch gives the field the spare width, while the clear button keeps its natural size.
    customerBox->addWidget(_customerField, 1);

    _filterField = new QLineEdit(header);
    _filterField->setObjectName(QStringLiteral("quoteDeskFilterField"));
    _filterField->setPlaceholderText(L::qdFilterHint());
    _filterField->setFixedHeight(40);
    _filterField->setClearButtonEnabled(true);
    QAction* scan = _filterField->addAction(quoteDeskBarcodeIcon(accent), QLineEdit::LeadingPosition);
    scan->setToolTip(L::qdScanTooltip());
    // The scan button puts the cursor into the field, ready for a code. Text already there is
    // applied at once, just as if Enter had been pressed; blank text leaves it at the focus.
    connect(scan, &QAction::triggered, this, [this] {
        _filterField->setFocus();
        if (!_filterField->text().trimmed().isEmpty()) {
            applyBarcodeOrSearch(_filterField->text());
        }
    });
    connect(_filterField, &QLineEdit::returnPressed, this, [this] { applyBarcodeOrSearch(_filterField->text()); });
    // textChanged also fires for clear() and setText, so the product list follows when
    // applyBarcodeOrSearch rewrites the field. Nothing sets this text while the page is built,
    // which matters because _productModel doesn't exist until buildProductPanel runs.
    connect(_filterField, &QLineEdit::textChanged, this, [this] { refreshProducts(); });
    // The customer box and the filter share the row 3 to 4, so of 700 spare pixels about 300 go to
    // the customer and 400 to the filter.
    fields->addLayout(customerBox, 3);
    fields->addWidget(_filterField, 4);
    v->addLayout(fields);
    return header;
}

// Offers the same products as a list or as a grid. A click in either view looks the row up in the
// model and passes it to addOrBumpProduct.
QWidget* QuoteDeskDialog::buildProductPanel(QWidget* parent) {
    const QColor accent = AppTheme::instance().seedColor();
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("quoteDeskProductPanel"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 4, 0, 0);
    v->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(panel);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("warehouse"), accent, 20));
    // Created without text here, because the header is refreshed together with the products.
    _productsHeader = new QLabel(panel);
    _productsHeader->setObjectName(QStringLiteral("quoteDeskProductsHeader"));
    _productsHeader->setStyleSheet(QStringLiteral("font-weight:700;"));
    _viewToggle = new QToolButton(panel);
    _viewToggle->setObjectName(QStringLiteral("quoteDeskViewToggle"));
    _viewToggle->setAutoRaise(true);
    // The click just flips the flag; refreshProducts then brings the panel in line with it, so the
    // choice between list and grid has one place to be applied.
    connect(_viewToggle, &QToolButton::clicked, this, [this] {
        _gridView = !_gridView;
        refreshProducts();
    });
    head->addWidget(icon);
    head->addWidget(_productsHeader, 1);
    head->addWidget(_viewToggle);
    v->addLayout(head);
    _productViews = new QStackedWidget(panel);
    auto* empty = new QLabel(L::qdNoMatchingProducts(), _productViews);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(
        QStringLiteral("color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    // One model serves both views, so they show the same products and a row number means the same
    // product in either. The desk is its parent, because neither view takes ownership of a model.
    _productModel = new ProductBrowseModel(this);
    _productList = new QListView(_productViews);
    _productList->setObjectName(QStringLiteral("quoteDeskProductList"));
    _productList->setModel(_productModel);
    // A view doesn't own its delegate, so the list is given as the parent that deletes it.
    _productList->setItemDelegate(new QuoteDeskProductRow(_setup.money, _productList));
    // Lets the view measure one row and use that size for the rest, which keeps a long catalogue
    // quick. It requires the delegate to give every row the same size.
    _productList->setUniformItemSizes(true);
    _productList->setSpacing(2);
    _productList->setMouseTracking(true);
    _productList->setFrameShape(QFrame::NoFrame);
    // A click adds the product instead of marking it, so no row stays highlighted.
    _productList->setSelectionMode(QAbstractItemView::NoSelection);
    _productList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _productList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(_productList, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The lookup can give null, for instance for a row outside the model, so the pointer is
        // checked before it is dereferenced.
        if (const ProductRow* row = _productModel->rowAt(index.row())) {
            addOrBumpProduct(*row);
        }
    });
    _productGrid = new ProductCatalogGrid(_productViews);
    _productGrid->setModel(_productModel);
    _productGrid->tile()->setShowBadge(false);
    _productGrid->setDense(true);
    // The grid reports a plain row number, not a model index, and leads to the same lookup as the
    // list.
    connect(_productGrid, &ProductCatalogGrid::tapped, this, [this](int row) {
        if (const ProductRow* r = _productModel->rowAt(row)) {
            addOrBumpProduct(*r);
        }
    });
    // Page order: 0 is the "no matching products" text, 1 the list, 2 the grid. Code that switches
    // the stack by index depends on it.
    _productViews->addWidget(empty);
    _productViews->addWidget(_productList);
    _productViews->addWidget(_productGrid);
    v->addWidget(_productViews, 1);
    return panel;
}

// Shows the quote's lines under a header with a badge, or a hint while there are none. The table
// doesn't change the lines itself: it signals a request, the desk alters _lines and then redraws.
QWidget* QuoteDeskDialog::buildLinesPanel(QWidget* parent) {
    const QColor accent = AppTheme::instance().seedColor();
    auto* panel = new QWidget(parent);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(8, 4, 8, 0);
    v->setSpacing(6);
    auto* head = new QWidget(panel);
    head->setObjectName(QStringLiteral("quoteDeskLinesHeader"));
    // Tells Qt to draw a plain QWidget's background from its style sheet. The rule below names the
    // widget by its object name, so the background isn't passed on to the icon and labels inside;
    // renaming the object would drop the style.
    head->setAttribute(Qt::WA_StyledBackground);
    head->setStyleSheet(QStringLiteral("QWidget#quoteDeskLinesHeader{background:%1;border-radius:8px;}")
                            .arg(AppDesign::css(AppTheme::instance().colors().surfaceSubtle)));
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(8, 4, 8, 4);
    auto* icon = new QLabel(head);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("receipt"), accent, 20));
    auto* title = new QLabel(L::qdLinesTitle(), head);
    title->setStyleSheet(QStringLiteral("font-weight:700;"));
    _linesBadge = new QLabel(head);
    _linesBadge->setObjectName(QStringLiteral("quoteDeskLinesBadge"));
    _linesBadge->setStyleSheet(
        QStringLiteral("background:%1;color:%2;border-radius:9px;padding:1px 8px;")
            .arg(AppDesign::css(accent), AppDesign::css(AppTheme::instance().colors().onAccent)));
    hl->addWidget(icon);
    hl->addWidget(title);
    hl->addStretch(1);
    hl->addWidget(_linesBadge);
    v->addWidget(head);
    _linesStack = new QStackedWidget(panel);
    auto* empty = new QWidget(_linesStack);
    auto* el = new QVBoxLayout(empty);
    el->addStretch(1);
    auto* basket = new QLabel(empty);
    basket->setPixmap(KitIcons::pixmap(QStringLiteral("point_of_sale"), AppTheme::instance().colors().textFaint, 48));
    basket->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(L::qdLinesEmpty(), empty);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(
        QStringLiteral("color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    el->addWidget(basket);
    el->addWidget(hint);
    el->addStretch(1);
    _table = new QuoteDeskLinesTable(_linesStack);
    // Queued: every change redraws the table, which replaces the button
    // that asked for it.
    connect(_table, &QuoteDeskLinesTable::unitTapped, this, &QuoteDeskDialog::editLineSaleUnit, Qt::QueuedConnection);
    // Price and quantity take the queued route too, so the dialog opens after the table has
    // finished handling the click.
    connect(_table, &QuoteDeskLinesTable::priceTapped, this, &QuoteDeskDialog::editLinePrice, Qt::QueuedConnection);
    connect(_table, &QuoteDeskLinesTable::quantityTapped, this, &QuoteDeskDialog::editLineQuantity,
            Qt::QueuedConnection);
    connect(
        _table, &QuoteDeskLinesTable::bumpRequested, this,
        [this](int row, double step) {
            // The line book applies the step first and refreshLines runs after it, so the table
            // shows the new quantity; the other order would draw the old one.
            _lines.bumpQty(row, step);
            refreshLines();
        },
        Qt::QueuedConnection);
    connect(
        _table, &QuoteDeskLinesTable::removeRequested, this,
        [this](int row) {
            // A removal is a quantity of 0, sent through the same setQty that the quantity dialog
            // uses, so both ways share one rule in the line book.
            _lines.setQty(row, 0);
            refreshLines();
        },
        Qt::QueuedConnection);
    // Page 0 is the empty hint and page 1 the table.
    _linesStack->addWidget(empty);
    _linesStack->addWidget(_table);
    v->addWidget(_linesStack, 1);
    return panel;
}

// Puts the caption on one side and the figures with the save button on the other, held apart by a
// stretch. The two figure labels start without text.
QWidget* QuoteDeskDialog::buildFooter(QWidget* parent) {
    auto* footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("quoteDeskFooter"));
    // Needed for the top border to be drawn on a plain QWidget; the object name in the selector
    // keeps the border off the labels and the button.
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("QWidget#quoteDeskFooter{border-top:1px solid %1;}")
                              .arg(AppDesign::css(AppTheme::instance().colors().lineSoft)));
    auto* h = new QHBoxLayout(footer);
    h->setContentsMargins(4, 8, 4, 2);
    auto* caption = new QLabel(L::qdFooterCaption(), footer);
    caption->setStyleSheet(
        QStringLiteral("color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    auto* figures = new QVBoxLayout;
    figures->setSpacing(0);
    _footerSummary = new QLabel(footer);
    _footerSummary->setObjectName(QStringLiteral("quoteDeskFooterSummary"));
    _footerSummary->setStyleSheet(QStringLiteral("font-weight:700;"));
    _footerSummary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _footerTax = new QLabel(footer);
    _footerTax->setObjectName(QStringLiteral("quoteDeskFooterTax"));
    _footerTax->setStyleSheet(QStringLiteral("color:%1;font-size:12px;")
                                  .arg(AppDesign::css(AppTheme::instance().colors().textSecondary)));
    _footerTax->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    figures->addWidget(_footerSummary);
    figures->addWidget(_footerTax);
    _saveButton = new QPushButton(footer);
    _saveButton->setObjectName(QStringLiteral("quoteDeskSave"));
    _saveButton->setMinimumHeight(40);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit would
    // then press one. Here Enter in the filter field applies a barcode, so it must not save the
    // quote as well.
    _saveButton->setAutoDefault(false);
    UiStyleTokens::applyPrimaryButtonStyle(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, &QuoteDeskDialog::saveQuote);
    h->addWidget(caption);
    h->addStretch(1);
    h->addLayout(figures);
    h->addSpacing(12);
    h->addWidget(_saveButton);
    return footer;
}

// Shows the number, subtotal, tax and total of the saved quote above the next steps. The fixed
// texts are set here, while the four value labels are kept in members to be filled for each quote.
QWidget* QuoteDeskDialog::buildSuccessPage() {
    const QColor accent = AppTheme::instance().seedColor();
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("quoteDeskSuccess"));
    auto* outer = new QHBoxLayout(page);
    auto* column = new QWidget(page);
    // Works with the 1:4:1 stretches at the end: the column gets two thirds of the width until it
    // reaches 400 pixels, at a page of about 600, margins aside. Beyond that the extra width goes
    // to the sides and the column stays centred.
    column->setMaximumWidth(400);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(10);
    v->addStretch(1);
    auto* icon = new QLabel(column);
    // The fixed square leaves a coloured frame of 15 pixels on each side of the 34-pixel glyph.
    icon->setFixedSize(64, 64);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("receipt"), accent, 34));
    icon->setStyleSheet(QStringLiteral("background:%1;border-radius:16px;")
                            .arg(AppDesign::css(AppTheme::instance().colors().chipHover)));
    v->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(L::qdSavedTitle(), column);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:18px;font-weight:800;"));
    v->addWidget(title);
    _successNumber = new QLabel(column);
    _successNumber->setObjectName(QStringLiteral("quoteDeskSuccessNumber"));
    _successNumber->setAlignment(Qt::AlignCenter);
    v->addWidget(_successNumber);
    _successSubtotal = new QLabel(column);
    _successSubtotal->setObjectName(QStringLiteral("quoteDeskSuccessSubtotal"));
    _successSubtotal->setAlignment(Qt::AlignCenter);
    _successTax = new QLabel(column);
    _successTax->setObjectName(QStringLiteral("quoteDeskSuccessTax"));
    _successTax->setAlignment(Qt::AlignCenter);
    v->addWidget(_successSubtotal);
    v->addWidget(_successTax);
    auto* totalCaption = new QLabel(L::qdSavedTotalCaption(), column);
    totalCaption->setAlignment(Qt::AlignCenter);
    totalCaption->setStyleSheet(
        QStringLiteral("color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    v->addWidget(totalCaption);
    _successTotal = new QLabel(column);
    _successTotal->setObjectName(QStringLiteral("quoteDeskSuccessTotal"));
    _successTotal->setAlignment(Qt::AlignCenter);
    _successTotal->setStyleSheet(QStringLiteral("font-size:26px;font-weight:800;color:%1;").arg(AppDesign::css(accent)));
    v->addWidget(_successTotal);
    auto* reminder = new QLabel(L::qdSavedReminder(), column);
    reminder->setWordWrap(true);
    reminder->setAlignment(Qt::AlignCenter);
    reminder->setStyleSheet(
        QStringLiteral("color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    v->addWidget(reminder);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(L::qdPrint(), column);
    print->setObjectName(QStringLiteral("quoteDeskSuccessPrint"));
    auto* fresh = new QPushButton(L::qdNewQuote(), column);
    fresh->setObjectName(QStringLiteral("quoteDeskNewQuote"));
    // Printing is styled as the main action and a new quote as the second one; equal stretches
    // give both the same share of the row.
    UiStyleTokens::applyPrimaryButtonStyle(print);
    UiStyleTokens::applyOutlinedButtonStyle(fresh);
    print->setMinimumHeight(40);
    fresh->setMinimumHeight(40);
    // As with the save button, Enter must not press one of these by default.
    print->setAutoDefault(false);
    fresh->setAutoDefault(false);
    buttons->addWidget(print, 1);
    buttons->addWidget(fresh, 1);
    v->addLayout(buttons);
    auto* close = new QPushButton(L::qdClose(), column);
    close->setObjectName(QStringLiteral("quoteDeskSuccessClose"));
    close->setFlat(true);
    close->setAutoDefault(false);
    v->addWidget(close, 0, Qt::AlignHCenter);
    v->addStretch(1);
    connect(print, &QPushButton::clicked, this, &QuoteDeskDialog::printSaved);
    connect(fresh, &QPushButton::clicked, this, &QuoteDeskDialog::newQuote);
    // The same reject() as the close button in the header, so leaving from either page ends the
    // dialog with the same result.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    outer->addStretch(1);
    outer->addWidget(column, 4);
    outer->addStretch(1);
    return page;
}
