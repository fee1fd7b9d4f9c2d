#include "invoicing/ui/quote_desk_dialog.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/quote_desk_workflow.h"
#include "invoicing/quote_pdf_builder.h"
#include "invoicing/ui/product_browse_model.h"
#include "invoicing/ui/product_catalog_grid.h"
#include "invoicing/ui/product_catalog_grid_tile.h"
#include "invoicing/ui/quote_desk_customers_dialog.h"
#include "invoicing/ui/quote_desk_lines_table.h"
#include "invoicing/ui/quote_desk_number_dialog.h"
#include "invoicing/ui/quote_desk_product_row.h"
#include "invoicing/ui/quote_desk_saved_quotes_dialog.h"
#include "invoicing/ui/quote_desk_unit_dialog.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "platform/desktop_url_opener.h"
#include "printing/desktop_pdf_share.h"
#include "printing/ui/qt_pdf_print_service.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "settings/store_settings_store.h"
#include "storage/user_error_text.h"
#include "printing/invoice_display_number.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
constexpr int kCompactWidth = 900;

// A small barcode glyph for the scan button.
QIcon barcodeIcon(const QColor& color) {
    QPixmap pix(20, 20);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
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

QToolButton* iconButton(QWidget* parent, const QString& icon, const QString& tip, const QString& name,
                        const QColor& color) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(KitIcons::icon(icon, color, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(36, 36);
    return b;
}

QString trimmedOr(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

bool isBlank(const std::optional<QString>& text) { return trimmedOr(text).isEmpty(); }
} // namespace

QuoteDeskDialog::QuoteDeskDialog(AccountingService& service, Setup setup, QWidget* parent)
    : QDialog(parent), _service(service), _setup(std::move(setup)),
      _workflow(std::make_unique<QuoteDeskWorkflow>(service.invoicing())) {
    setObjectName(QStringLiteral("quoteDeskDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(L::qdTitle());
    setModal(true);
    _lines.setRowLookup([this](const QString& id) { return productById(id); });
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _pages = new QStackedWidget(this);
    _pages->addWidget(buildEditingPage());
    _pages->addWidget(buildSuccessPage());
    root->addWidget(_pages);

    _overlay = new QFrame(this);
    _overlay->setObjectName(QStringLiteral("quoteDeskCustomerOverlay"));
    _overlay->setFrameShape(QFrame::StyledPanel);
    _overlay->setStyleSheet(QStringLiteral("QFrame#quoteDeskCustomerOverlay{background:palette(base);"
                                           "border:1px solid #CBD5E1;border-radius:8px;}"));
    auto* ol = new QVBoxLayout(_overlay);
    ol->setContentsMargins(2, 2, 2, 2);
    _overlayList = new QListWidget(_overlay);
    _overlayList->setObjectName(QStringLiteral("quoteDeskCustomerOverlayList"));
    _overlayList->setFrameShape(QFrame::NoFrame);
    _overlayList->setFocusPolicy(Qt::NoFocus);
    ol->addWidget(_overlayList);
    _overlay->hide();
    // A press picks before the customer field loses its focus.
    connect(_overlayList, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        const int row = _overlayList->row(item);
        const std::vector<PartnerRow>& rows = customerOverlayRows();
        if (row >= 0 && row < static_cast<int>(rows.size())) {
            const PartnerRow picked = rows[static_cast<size_t>(row)];
            pickCustomer(picked.id, picked.name);
        }
    });

    _customerDebounce = new QTimer(this);
    _customerDebounce->setSingleShot(true);
    _customerDebounce->setInterval(260);
    connect(_customerDebounce, &QTimer::timeout, this, [this] { searchCustomers(_customerQuery); });

    _scanHost = new HardwareBarcodeScanHost(this, _filterField, [this](const QString& code) {
        applyBarcodeOrSearch(code);
    });
    _scanHost->setEnabled(false);
    refreshAll();
}

QuoteDeskDialog::~QuoteDeskDialog() {
    if (_customerDebounce) {
        _customerDebounce->stop();
    }
}

QSize QuoteDeskDialog::deskSizeFor(const QSize& window) {
    const int mx = std::clamp(static_cast<int>(window.width() * 0.08), 20, 64);
    const int my = std::clamp(static_cast<int>(window.height() * 0.08), 20, 56);
    return {std::clamp(window.width() - 2 * mx, 320, 1040), std::clamp(window.height() - 2 * my, 380, 640)};
}

// ---- Building ---------------------------------------------------------

QWidget* QuoteDeskDialog::buildEditingPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("quoteDeskEditing"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(16, 12, 16, 10);
    v->setSpacing(8);
    v->addWidget(buildHeader(page));
    _body = new QStackedWidget(page);
    auto* loading = new QWidget(_body);
    auto* ll = new QVBoxLayout(loading);
    ll->addStretch(1);
    ll->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    ll->addStretch(1);
    auto* workspace = new QWidget(_body);
    auto* wl = new QHBoxLayout(workspace);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(0);
    _productPanel = buildProductPanel(workspace);
    _divider = new QFrame(workspace);
    _divider->setFixedWidth(1);
    _divider->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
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
    auto* saved = iconButton(header, QStringLiteral("folder"), L::qdSavedQuotesTooltip(),
                             QStringLiteral("quoteDeskSavedQuotes"), accent);
    auto* close = iconButton(header, QStringLiteral("close"), L::qdClose(), QStringLiteral("quoteDeskClose"), muted);
    connect(saved, &QToolButton::clicked, this, &QuoteDeskDialog::openSavedQuotes);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(icon);
    top->addWidget(title);
    top->addWidget(badge);
    top->addStretch(1);
    top->addWidget(saved);
    top->addWidget(close);
    v->addLayout(top);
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
    _customerField->setText(L::qdCustomerPlaceholder());
    _customerField->setFixedHeight(40);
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
    connect(_customerField, &QLineEdit::textEdited, this, &QuoteDeskDialog::onCustomerTextChanged);
    auto* customerBox = new QHBoxLayout;
    customerBox->setSpacing(2);
    customerBox->addWidget(_clearCustomerButton);
    customerBox->addWidget(_customerField, 1);

    _filterField = new QLineEdit(header);
    _filterField->setObjectName(QStringLiteral("quoteDeskFilterField"));
    _filterField->setPlaceholderText(L::qdFilterHint());
    _filterField->setFixedHeight(40);
    _filterField->setClearButtonEnabled(true);
    QAction* scan = _filterField->addAction(barcodeIcon(accent), QLineEdit::LeadingPosition);
    scan->setToolTip(L::qdScanTooltip());
    connect(scan, &QAction::triggered, this, [this] {
        _filterField->setFocus();
        if (!_filterField->text().trimmed().isEmpty()) {
            applyBarcodeOrSearch(_filterField->text());
        }
    });
    connect(_filterField, &QLineEdit::returnPressed, this, [this] { applyBarcodeOrSearch(_filterField->text()); });
    connect(_filterField, &QLineEdit::textChanged, this, [this] { refreshProducts(); });
    fields->addLayout(customerBox, 3);
    fields->addWidget(_filterField, 4);
    v->addLayout(fields);
    return header;
}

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
    _productsHeader = new QLabel(panel);
    _productsHeader->setObjectName(QStringLiteral("quoteDeskProductsHeader"));
    _productsHeader->setStyleSheet(QStringLiteral("font-weight:700;"));
    _viewToggle = new QToolButton(panel);
    _viewToggle->setObjectName(QStringLiteral("quoteDeskViewToggle"));
    _viewToggle->setAutoRaise(true);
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
    empty->setStyleSheet(QStringLiteral("color:#64748B;"));
    _productModel = new ProductBrowseModel(this);
    _productList = new QListView(_productViews);
    _productList->setObjectName(QStringLiteral("quoteDeskProductList"));
    _productList->setModel(_productModel);
    _productList->setItemDelegate(new QuoteDeskProductRow(_setup.money, _productList));
    _productList->setUniformItemSizes(true);
    _productList->setSpacing(2);
    _productList->setMouseTracking(true);
    _productList->setFrameShape(QFrame::NoFrame);
    _productList->setSelectionMode(QAbstractItemView::NoSelection);
    _productList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _productList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(_productList, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (const ProductRow* row = _productModel->rowAt(index.row())) {
            addOrBumpProduct(*row);
        }
    });
    _productGrid = new ProductCatalogGrid(_productViews);
    _productGrid->setModel(_productModel);
    _productGrid->tile()->setShowBadge(false);
    _productGrid->setDense(true);
    connect(_productGrid, &ProductCatalogGrid::tapped, this, [this](int row) {
        if (const ProductRow* r = _productModel->rowAt(row)) {
            addOrBumpProduct(*r);
        }
    });
    _productViews->addWidget(empty);
    _productViews->addWidget(_productList);
    _productViews->addWidget(_productGrid);
    v->addWidget(_productViews, 1);
    return panel;
}

QWidget* QuoteDeskDialog::buildLinesPanel(QWidget* parent) {
    const QColor accent = AppTheme::instance().seedColor();
    auto* panel = new QWidget(parent);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(8, 4, 8, 0);
    v->setSpacing(6);
    auto* head = new QWidget(panel);
    head->setObjectName(QStringLiteral("quoteDeskLinesHeader"));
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
    _linesBadge->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:9px;padding:1px 8px;")
                                   .arg(AppDesign::css(accent)));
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
    hint->setStyleSheet(QStringLiteral("color:#64748B;"));
    el->addWidget(basket);
    el->addWidget(hint);
    el->addStretch(1);
    _table = new QuoteDeskLinesTable(_linesStack);
    // Queued: every change redraws the table, which replaces the button
    // that asked for it.
    connect(_table, &QuoteDeskLinesTable::unitTapped, this, &QuoteDeskDialog::editLineSaleUnit, Qt::QueuedConnection);
    connect(_table, &QuoteDeskLinesTable::priceTapped, this, &QuoteDeskDialog::editLinePrice, Qt::QueuedConnection);
    connect(_table, &QuoteDeskLinesTable::quantityTapped, this, &QuoteDeskDialog::editLineQuantity,
            Qt::QueuedConnection);
    connect(
        _table, &QuoteDeskLinesTable::bumpRequested, this,
        [this](int row, double step) {
            _lines.bumpQty(row, step);
            refreshLines();
        },
        Qt::QueuedConnection);
    connect(
        _table, &QuoteDeskLinesTable::removeRequested, this,
        [this](int row) {
            _lines.setQty(row, 0);
            refreshLines();
        },
        Qt::QueuedConnection);
    _linesStack->addWidget(empty);
    _linesStack->addWidget(_table);
    v->addWidget(_linesStack, 1);
    return panel;
}

QWidget* QuoteDeskDialog::buildFooter(QWidget* parent) {
    auto* footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("quoteDeskFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("QWidget#quoteDeskFooter{border-top:1px solid #E2E8F0;}"));
    auto* h = new QHBoxLayout(footer);
    h->setContentsMargins(4, 8, 4, 2);
    auto* caption = new QLabel(L::qdFooterCaption(), footer);
    caption->setStyleSheet(QStringLiteral("color:#64748B;"));
    auto* figures = new QVBoxLayout;
    figures->setSpacing(0);
    _footerSummary = new QLabel(footer);
    _footerSummary->setObjectName(QStringLiteral("quoteDeskFooterSummary"));
    _footerSummary->setStyleSheet(QStringLiteral("font-weight:700;"));
    _footerSummary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _footerTax = new QLabel(footer);
    _footerTax->setObjectName(QStringLiteral("quoteDeskFooterTax"));
    _footerTax->setStyleSheet(QStringLiteral("color:#475569;font-size:12px;"));
    _footerTax->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    figures->addWidget(_footerSummary);
    figures->addWidget(_footerTax);
    _saveButton = new QPushButton(footer);
    _saveButton->setObjectName(QStringLiteral("quoteDeskSave"));
    _saveButton->setMinimumHeight(40);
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

QWidget* QuoteDeskDialog::buildSuccessPage() {
    const QColor accent = AppTheme::instance().seedColor();
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("quoteDeskSuccess"));
    auto* outer = new QHBoxLayout(page);
    auto* column = new QWidget(page);
    column->setMaximumWidth(400);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(10);
    v->addStretch(1);
    auto* icon = new QLabel(column);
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
    totalCaption->setStyleSheet(QStringLiteral("color:#64748B;"));
    v->addWidget(totalCaption);
    _successTotal = new QLabel(column);
    _successTotal->setObjectName(QStringLiteral("quoteDeskSuccessTotal"));
    _successTotal->setAlignment(Qt::AlignCenter);
    _successTotal->setStyleSheet(QStringLiteral("font-size:26px;font-weight:800;color:%1;").arg(AppDesign::css(accent)));
    v->addWidget(_successTotal);
    auto* reminder = new QLabel(L::qdSavedReminder(), column);
    reminder->setWordWrap(true);
    reminder->setAlignment(Qt::AlignCenter);
    reminder->setStyleSheet(QStringLiteral("color:#64748B;"));
    v->addWidget(reminder);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(L::qdPrint(), column);
    print->setObjectName(QStringLiteral("quoteDeskSuccessPrint"));
    auto* fresh = new QPushButton(L::qdNewQuote(), column);
    fresh->setObjectName(QStringLiteral("quoteDeskNewQuote"));
    UiStyleTokens::applyPrimaryButtonStyle(print);
    UiStyleTokens::applyOutlinedButtonStyle(fresh);
    print->setMinimumHeight(40);
    fresh->setMinimumHeight(40);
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
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    outer->addStretch(1);
    outer->addWidget(column, 4);
    outer->addStretch(1);
    return page;
}

// ---- Window ----------------------------------------------------------

void QuoteDeskDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitToWindow();
    if (!_bootstrapStarted) {
        _bootstrapStarted = true;
        // The desk follows the size of the window it sits over.
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
            owner->installEventFilter(this);
        }
        QPointer<QuoteDeskDialog> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->bootstrap();
            }
        });
    }
}

void QuoteDeskDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeOverlay();
}

void QuoteDeskDialog::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the field that has it (the filter field looks its
    // text up); it never presses a button of the desk.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (_customerOverlayOpen) {
            setOverlayOpen(false);
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QuoteDeskDialog::fitToWindow() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize window = owner ? owner->size() : size();
    const QSize desk = deskSizeFor(window);
    resize(desk);
    if (owner) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(desk.width() / 2, desk.height() / 2));
    }
    const bool wide = window.width() >= kCompactWidth;
    _productPanel->setVisible(wide);
    _divider->setVisible(wide);
}

bool QuoteDeskDialog::productPanelShown() const { return _productPanel && !_productPanel->isHidden(); }

bool QuoteDeskDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window() && isVisible()) {
        fitToWindow();
    }
    if (watched == _customerField) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, _customerField, [f = QPointer<QLineEdit>(_customerField)] {
                if (f) {
                    f->selectAll();
                }
            });
        } else if (event->type() == QEvent::FocusOut) {
            QPointer<QuoteDeskDialog> self(this);
            QTimer::singleShot(160, this, [self] {
                if (self && !self->_customerField->hasFocus() && self->_customerOverlayOpen) {
                    self->setOverlayOpen(false);
                }
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Loading ---------------------------------------------------------

void QuoteDeskDialog::bootstrap() {
    try {
        const StoreUiPreferences prefs = StoreSettingsStore().loadStoreUiPreferences();
        _soundsEnabled = prefs.enableSounds();
        ProductPickSound::warmUp(_soundsEnabled);
        std::vector<ProductRow> products = _service.catalog().listProducts(true);
        std::vector<PartnerRow> recent =
            _service.partners().searchReturnPartners(PartnerKind::Customer, 30, QString());
        _products = std::move(products);
        _recentCustomers = std::move(recent);
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
    }
    _productIndex.clear();
    for (int i = 0; i < static_cast<int>(_products.size()); ++i) {
        _productIndex.insert(_products[static_cast<size_t>(i)].id, i);
    }
    _loading = false;
    _scanHost->setEnabled(true);
    refreshAll();
    _filterField->setFocus();
}

const ProductRow* QuoteDeskDialog::productById(const QString& id) const {
    const auto it = _productIndex.constFind(id);
    return it == _productIndex.constEnd() ? nullptr : &_products[static_cast<size_t>(it.value())];
}

std::vector<ProductRow> QuoteDeskDialog::filteredProducts() const {
    const QString q = _filterField ? _filterField->text().trimmed().toLower() : QString();
    if (q.isEmpty()) {
        return _products;
    }
    std::vector<ProductRow> out;
    for (const ProductRow& p : _products) {
        if (p.name.toLower().contains(q) || p.barcode.value_or(QString()).toLower().contains(q)) {
            out.push_back(p);
        }
    }
    return out;
}

// ---- Customers -------------------------------------------------------

QString QuoteDeskDialog::customerPlaceholder() const { return L::qdCustomerPlaceholder(); }

void QuoteDeskDialog::onCustomerTextChanged(const QString& text) {
    const QString q = text.trimmed();
    if (!isBlank(_customerId) && q != trimmedOr(_customerName)) {
        _customerId.reset();
        _customerName.reset();
        refreshHeader();
    }
    if (!q.isEmpty() && q != customerPlaceholder()) {
        _customerQuery = q;
        setOverlayOpen(true);
        _customerDebounce->start();
        return;
    }
    _customerDebounce->stop();
    setOverlayOpen(false);
}

void QuoteDeskDialog::searchCustomers(const QString& query) {
    try {
        std::vector<PartnerRow> hits = _service.partners().searchReturnPartners(PartnerKind::Customer, 40, query);
        _customerHits = std::move(hits);
    } catch (const std::exception&) {
        return; // the previous suggestions stay
    }
    setOverlayOpen(_customerOverlayOpen);
}

const std::vector<PartnerRow>& QuoteDeskDialog::customerOverlayRows() const {
    static const std::vector<PartnerRow> none;
    const QString q = _customerField->text().trimmed();
    if (q.isEmpty() || q == customerPlaceholder() || (!isBlank(_customerId) && q == trimmedOr(_customerName))) {
        return none;
    }
    return _customerHits;
}

void QuoteDeskDialog::setOverlayOpen(bool open) {
    _customerOverlayOpen = open;
    const std::vector<PartnerRow>& rows = customerOverlayRows();
    _overlayList->clear();
    for (const PartnerRow& r : rows) {
        const QString name = r.name.trimmed().isEmpty() ? QStringLiteral("-") : r.name;
        auto* item = new QListWidgetItem(r.phone.trimmed().isEmpty() ? name : name + QLatin1Char('\n') + r.phone);
        item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        _overlayList->addItem(item);
    }
    const bool shown = open && !rows.empty();
    _overlay->setVisible(shown);
    if (shown) {
        placeOverlay();
        _overlay->raise();
    }
}

void QuoteDeskDialog::placeOverlay() {
    if (!_overlay || !_customerField) {
        return;
    }
    const QPoint at = _customerField->mapTo(this, QPoint(0, 44));
    const int rowsHeight = std::max(1, _overlayList->count()) * 44 + 6;
    _overlay->setGeometry(at.x(), at.y(), _customerField->width(), std::min(180, rowsHeight));
}

void QuoteDeskDialog::pickCustomer(const QString& id, const QString& name) {
    const QString i = id.trimmed();
    if (i.isEmpty()) {
        return;
    }
    _customerDebounce->stop();
    _customerId = i;
    _customerName = name.trimmed();
    _customerField->setText(name.trimmed());
    setOverlayOpen(false);
    _customerField->clearFocus();
    refreshHeader();
}

void QuoteDeskDialog::clearCustomer() {
    _customerId.reset();
    _customerName.reset();
    _customerField->setText(customerPlaceholder());
    setOverlayOpen(false);
    refreshHeader();
}

void QuoteDeskDialog::showCustomersDialog() {
    std::vector<PartnerRow> start = _recentCustomers;
    QPointer<QuoteDeskDialog> self(this);
    PartnerService& partners = _service.partners();
    try {
        if (start.empty()) {
            start = partners.searchReturnPartners(PartnerKind::Customer, 60, QString());
        }
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
        return;
    }
    QuoteDeskCustomersDialog dialog(this, std::move(start), [&partners](const QString& query) {
        return partners.searchReturnPartners(PartnerKind::Customer, 60, query);
    });
    if (dialog.exec() != QDialog::Accepted || !self) {
        return;
    }
    if (const auto row = dialog.chosen()) {
        pickCustomer(row->id, row->name);
    }
}

// ---- Products and lines ----------------------------------------------

void QuoteDeskDialog::applyBarcodeOrSearch(const std::optional<QString>& text) {
    const QString code = text.value_or(_filterField->text()).trimmed();
    if (code.isEmpty()) {
        return;
    }
    std::vector<ProductRow> exact;
    try {
        exact = _service.catalog().findProductsByExactBarcode(code, true);
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
        return;
    }
    const auto addAndReset = [this](const ProductRow& row) {
        addOrBumpProduct(row);
        _filterField->clear();
        refreshProducts();
        _filterField->setFocus();
    };
    if (exact.size() == 1) {
        ProductRow row = exact.front();
        row.matchedSaleUnit.reset(); // always in the stock unit
        addAndReset(row);
        return;
    }
    if (exact.size() > 1) {
        _filterField->setText(code);
        showMessage(L::qdBarcodeMany());
        return;
    }
    const QString lower = code.toLower();
    std::vector<const ProductRow*> matches;
    for (const ProductRow& p : _products) {
        const QString barcode = p.barcode.value_or(QString()).toLower();
        if (barcode == lower || barcode.contains(lower) || p.name.toLower().contains(lower)) {
            matches.push_back(&p);
        }
    }
    if (matches.size() == 1) {
        addAndReset(*matches.front());
        return;
    }
    _filterField->setText(code);
    if (matches.empty()) {
        showMessage(L::qdBarcodeNone());
    }
}

void QuoteDeskDialog::addOrBumpProduct(const ProductRow& row) {
    afterAdd(_lines.addOrBumpProduct(row));
}

void QuoteDeskDialog::afterAdd(const QuoteDeskLineBook::AddResult& result) {
    if (result.index < 0) {
        return;
    }
    ProductPickSound::playIfEnabled(_soundsEnabled);
    refreshLines();
    QPointer<QuoteDeskLinesTable> table(_table);
    const bool added = result.added;
    const int index = result.index;
    QTimer::singleShot(0, this, [table, added, index] {
        if (!table) {
            return;
        }
        if (added) {
            table->scrollToLatest();
        } else {
            table->scrollToLine(index);
        }
    });
}

void QuoteDeskDialog::editLineQuantity(int index) {
    if (index < 0 || index >= _lines.count()) {
        return;
    }
    const QuoteDeskLine line = _lines.lines()[static_cast<size_t>(index)];
    const QString key = line.key();
    QPointer<QuoteDeskDialog> self(this);
    const auto value = QuoteDeskNumberDialog::ask(this, L::qdEditQtyTitle(line.productName), L::qdQtyLabel(),
                                                  line.entryQty);
    if (!value || !self) {
        return;
    }
    const int at = _lines.indexOfKey(key);
    _lines.setQty(at, *value);
    refreshLines();
}

void QuoteDeskDialog::editLinePrice(int index) {
    if (index < 0 || index >= _lines.count()) {
        return;
    }
    const QuoteDeskLine line = _lines.lines()[static_cast<size_t>(index)];
    const QString key = line.key();
    QPointer<QuoteDeskDialog> self(this);
    const auto value = QuoteDeskNumberDialog::ask(this, L::qdEditPriceTitle(line.productName), L::qdPriceLabel(),
                                                  line.entryPrice);
    if (!value || !self) {
        return;
    }
    _lines.setPrice(_lines.indexOfKey(key), *value);
    refreshLines();
}

void QuoteDeskDialog::editLineSaleUnit(int index) {
    if (index < 0 || index >= _lines.count()) {
        return;
    }
    const QuoteDeskLine line = _lines.lines()[static_cast<size_t>(index)];
    const ProductRow* product = productById(line.productId);
    if (!product || !QuoteDeskLineBook::productHasAltSaleUnits(*product)) {
        return;
    }
    const QStringList choices = QuoteDeskLineBook::saleUnitChoices(*product);
    const QString current = choices.contains(line.unitKey) ? line.unitKey : QuoteDeskLine::kBaseUnit;
    QPointer<QuoteDeskDialog> self(this);
    const auto choice = QuoteDeskUnitDialog::ask(this, line.productName, choices,
                                                 QuoteDeskLineBook::baseUnitLabel(*product), current);
    if (!choice || !self) {
        return;
    }
    _lines.changeSaleUnit(_lines.indexOfKey(line.key()), *choice);
    refreshLines();
}

// ---- Saving ----------------------------------------------------------

void QuoteDeskDialog::saveQuote() {
    if (_saving) {
        return;
    }
    if (_lines.isEmpty()) {
        showMessage(L::qdAddItemsFirst());
        return;
    }
    _saving = true;
    refreshFooter();
    QPointer<QuoteDeskDialog> self(this);
    try {
        QuoteDeskWorkflow::Saved saved =
            _workflow->save(_lines, _customerId, _customerName, _editingQuoteId, _setup.taxPercent);
        if (!self) {
            return;
        }
        _saving = false;
        _showSuccess = true;
        _saved = std::move(saved.print);
        _lines.clear();
        _editingQuoteId.reset();
        _editingQuoteNumber.reset();
        refreshAll();
    } catch (const std::exception& e) {
        if (!self) {
            return;
        }
        _saving = false;
        refreshFooter();
        showMessage(UserErrorText::of(e), true);
    }
}

void QuoteDeskDialog::newQuote() {
    _showSuccess = false;
    _saved = QuotePrint();
    _editingQuoteId.reset();
    _editingQuoteNumber.reset();
    _customerId.reset();
    _customerName.reset();
    _customerField->setText(customerPlaceholder());
    setOverlayOpen(false);
    _filterField->clear();
    _lines.clear();
    refreshAll();
    _filterField->setFocus();
}

void QuoteDeskDialog::printSaved() {
    try {
        printQuote(_saved);
    } catch (const std::exception& e) {
        showMessage(L::qdPrintFailed(UserErrorText::of(e)), true);
    }
}

void QuoteDeskDialog::printQuote(const QuotePrint& quote) {
    const QByteArray pdf = QuotePdfBuilder::build(quote, L::isEnglish());
    const QString fileName = QStringLiteral("quote_") + quote.number + QStringLiteral(".pdf");
    if (_pdfPresenter) {
        _pdfPresenter(pdf, fileName);
        return;
    }
    QtPdfPrintService printer(this);
    DesktopPdfShare share(DesktopUrlOpener::instance());
    ReportPdfPreviewDialog::open(this, pdf, fileName, QuotePdfBuilder::title(L::isEnglish()),
                                 ReportPdfPreviewDialog::Options(), printer, share);
}

// ---- Saved quotes ----------------------------------------------------

void QuoteDeskDialog::openSavedQuotes() {
    std::vector<InvoiceListRow> rows;
    try {
        rows = _workflow->savedQuotes();
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
        return;
    }
    if (rows.empty()) {
        showMessage(L::qdNoSavedQuotes());
        return;
    }
    QPointer<QuoteDeskDialog> self(this);
    QuoteDeskSavedQuotesDialog list(
        this, std::move(rows), [this](double v) { return _setup.money.format(v); },
        [this, self](const InvoiceListRow& row) {
            const QString number =
                InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
            try {
                _workflow->deleteQuote(row.id);
            } catch (const std::exception& e) {
                if (self) {
                    showMessage(UserErrorText::of(e), true);
                }
                return false;
            }
            if (self) {
                forgetDeletedQuote(row.id);
                showMessage(L::qdDeleted(number));
            }
            return true;
        });
    list.exec();
    if (!self) {
        return;
    }
    const QuoteDeskSavedQuotesDialog::Choice choice = list.choice();
    switch (choice.action) {
    case QuoteDeskSavedQuotesDialog::Action::Print:
        reprintSavedQuote(choice.row.id, choice.row.partnerName);
        break;
    case QuoteDeskSavedQuotesDialog::Action::Edit:
        loadQuoteForEdit(choice.row.id, QuoteDeskWorkflow::listCustomer(choice.row));
        break;
    case QuoteDeskSavedQuotesDialog::Action::IssueSale:
        issueSaleFromQuote(choice.row.id);
        break;
    case QuoteDeskSavedQuotesDialog::Action::None:
        break;
    }
}

void QuoteDeskDialog::forgetDeletedQuote(const QString& quoteId) {
    if (trimmedOr(_editingQuoteId) == quoteId.trimmed()) {
        _editingQuoteId.reset();
        _editingQuoteNumber.reset();
        refreshAll();
    }
}

void QuoteDeskDialog::loadQuoteForEdit(const QString& quoteId, const QString& customerText) {
    try {
        QuoteDeskWorkflow::Loaded loaded = _workflow->loadForEdit(
            quoteId, customerText,
            [this](const QString& id) {
                for (const PartnerRow& r : _recentCustomers) {
                    if (r.id == id) {
                        return r.name;
                    }
                }
                return QString();
            },
            [this](const QString& id) { return productById(id); });
        _showSuccess = false;
        _editingQuoteId = loaded.id;
        _editingQuoteNumber = loaded.number;
        _lines.setLines(std::move(loaded.lines));
        if (loaded.customerId) {
            _customerId = loaded.customerId;
            _customerName = loaded.customerName;
            _customerField->setText(loaded.customerName.value_or(QString()));
        } else {
            _customerId.reset();
            _customerName.reset();
            _customerField->setText(customerPlaceholder());
        }
        refreshAll();
        showMessage(L::qdQuoteLoaded(loaded.number));
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
    }
}

void QuoteDeskDialog::reprintSavedQuote(const QString& quoteId, const std::optional<QString>& customerName) {
    try {
        printQuote(_workflow->reprint(quoteId, customerName));
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
    }
}

void QuoteDeskDialog::issueSaleFromQuote(const QString& quoteId, bool confirmed) {
    QPointer<QuoteDeskDialog> self(this);
    try {
        if (!confirmed) {
            const auto header = _service.invoicing().invoiceHeaderById(quoteId, true);
            if (!header || !InvoicingService::invoiceRowIsPriceQuote(*header)) {
                showMessage(L::qdQuoteOpenFailed(), true);
                return;
            }
            QMessageBox box(this);
            box.setObjectName(QStringLiteral("quoteDeskIssueSaleConfirm"));
            box.setLayoutDirection(Qt::RightToLeft);
            box.setWindowTitle(L::qdIssueSaleConfirmTitle());
            box.setText(L::qdIssueSaleConfirmBody(
                InvoiceDisplayNumber::fromRow(*header),
                _setup.money.format(header->value(QStringLiteral("total")).toDouble())));
            QPushButton* cancel = box.addButton(L::qdCancel(), QMessageBox::RejectRole);
            QPushButton* issue = box.addButton(L::qdIssueSale(), QMessageBox::AcceptRole);
            issue->setObjectName(QStringLiteral("quoteDeskIssueSaleYes"));
            UiStyleTokens::applyOutlinedButtonStyle(cancel);
            UiStyleTokens::applyPrimaryButtonStyle(issue);
            box.setDefaultButton(cancel);
            box.exec();
            if (!self || box.clickedButton() != issue) {
                return;
            }
        }
        const QuoteDeskWorkflow::IssuedSale sale = _workflow->issueSale(quoteId);
        if (self) {
            showMessage(L::qdSaleIssued(sale.number));
        }
    } catch (const std::exception& e) {
        if (self) {
            showMessage(UserErrorText::of(e), true);
        }
    }
}

// ---- Drawing the state -----------------------------------------------

void QuoteDeskDialog::refreshAll() {
    _pages->setCurrentIndex(_showSuccess ? 1 : 0);
    _body->setCurrentIndex(_loading ? 0 : 1);
    _footer->setVisible(!_loading);
    refreshHeader();
    refreshProducts();
    refreshLines();
    refreshSuccess();
}

void QuoteDeskDialog::refreshHeader() {
    const bool editing = !isBlank(_editingQuoteId);
    _editingLine->setVisible(editing);
    _editingLine->setText(editing ? L::qdEditingQuote(trimmedOr(_editingQuoteNumber)) : QString());
    _clearCustomerButton->setVisible(!isBlank(_customerId));
}

void QuoteDeskDialog::refreshProducts() {
    if (!_productModel) {
        return;
    }
    std::vector<ProductRow> rows = filteredProducts();
    const int count = static_cast<int>(rows.size());
    const EditorMoneyFormat money = _setup.money;
    _productModel->setRows(
        std::move(rows), [money](const ProductRow& r) { return money.format(r.salePrice); },
        [money](const ProductRow& r) {
            return L::qdTileSubtitle(money.format(r.costPrice), QuoteDeskProductRow::stockText(r.stockQty));
        });
    _productsHeader->setText(L::qdProductsHeader(count));
    const QColor accent = AppTheme::instance().seedColor();
    _viewToggle->setIcon(KitIcons::icon(_gridView ? QStringLiteral("receipt") : QStringLiteral("store"), accent, 20));
    _viewToggle->setToolTip(_gridView ? L::qdListTooltip() : L::qdGridTooltip());
    _productViews->setCurrentIndex(count == 0 ? 0 : (_gridView ? 2 : 1));
}

void QuoteDeskDialog::refreshLines() {
    _table->showLines(_lines.lines(), _setup.money,
                      [this](const QuoteDeskLine& line) { return _lines.lineCanChangeUnit(line); });
    _linesStack->setCurrentIndex(_lines.isEmpty() ? 0 : 1);
    _linesBadge->setText(L::qdLinesBadge(_lines.count()));
    refreshFooter();
}

void QuoteDeskDialog::refreshFooter() {
    if (_lines.isEmpty()) {
        _footerSummary->setText(L::qdFooterEmpty());
        _footerTax->clear();
        _footerTax->hide();
    } else {
        const QuoteDeskFigures f = _lines.figures(_setup.taxPercent);
        _footerSummary->setText(L::qdFooterSummary(_lines.count(), _setup.money.format(f.subtotal)));
        _footerTax->setText(L::qdFooterTax(QuotePdfBuilder::percentText(f.taxPercent), _setup.money.format(f.taxAmount),
                                           _setup.money.format(f.total)));
        _footerTax->show();
    }
    _saveButton->setText(_saving ? L::qdSaving() : (isBlank(_editingQuoteId) ? L::qdSaveNew() : L::qdSaveEdits()));
    _saveButton->setIcon(_saving ? QIcon() : KitIcons::icon(QStringLiteral("save"), Qt::white, 18));
    _saveButton->setEnabled(!_saving && !_lines.isEmpty());
}

void QuoteDeskDialog::refreshSuccess() {
    const QuoteDeskFigures& f = _saved.figures;
    _successNumber->setText(L::qdSavedNumber(_saved.number));
    _successSubtotal->setText(L::qdSavedSubtotal(_setup.money.format(f.subtotal)));
    _successTax->setText(L::qdSavedTax(QuotePdfBuilder::percentText(f.taxPercent), _setup.money.format(f.taxAmount)));
    _successTotal->setText(_setup.money.format(f.total));
}

void QuoteDeskDialog::showMessage(const QString& text, bool error) {
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}
