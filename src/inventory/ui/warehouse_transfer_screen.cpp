#include "inventory/ui/warehouse_transfer_screen.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "foundation/double_text.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/inventory_embedded_chrome.h"
#include "inventory/ui/warehouse_picker_chip.h"
#include "inventory/ui/warehouse_transfer_note_printing.h"
#include "invoicing/barcode_scan_match.h"
#include "l10n/app_localizations.h"
#include "printing/warehouse_transfer_note_pdf.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/module_toolbar_chip.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
constexpr int kLongPressMs = 500;

QString dash(const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : QStringLiteral("-"); }

QString historyDate(const QString& stored) {
    QDateTime when = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(stored, Qt::ISODate);
    }
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QLabel* label(const QString& text, const QString& css, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(css);
    return l;
}

// The route as a row: source, arrow, destination, names bold and elided.
QWidget* routeRow(const std::optional<QString>& from, const std::optional<QString>& to, const QColor& color,
                  QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setLayoutDirection(Qt::RightToLeft);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    const QString css = QStringLiteral("font-weight: 700; color: %1;").arg(AppDesign::css(color));
    for (const QString& name : {dash(from), QString(), dash(to)}) {
        if (name.isEmpty()) {
            l->addWidget(label(QStringLiteral("←"), QStringLiteral("font-size: 16px; color: %1;").arg(AppDesign::css(color)), row));
            continue;
        }
        auto* n = label(name, css, row);
        n->setMinimumWidth(40);
        n->setMaximumWidth(170);
        n->setToolTip(name);
        n->setText(n->fontMetrics().elidedText(name, Qt::ElideRight, 170));
        l->addWidget(n);
    }
    l->addStretch();
    return row;
}
} // namespace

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
    _viewButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 700; padding: 4px 8px; border: none; "
                                              "border-radius: 8px; background: transparent; }"
                                              " QToolButton:hover, QToolButton:pressed { background: rgba(255, 255, 255, 46); }")
                                   .arg(AppDesign::css(c.onAccent)));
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
        _scanHost = new HardwareBarcodeScanHost(this, _search, [this](const QString&) {
            _searchText = _search->text();
            quickAddBySearch();
        });
    }
    load();
}

QWidget* WarehouseTransferScreen::_buildWorkspace() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    auto* page = new QWidget;
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(14, 10, 14, 12);
    root->setSpacing(10);

    _toolbar = new QWidget(page);
    _toolbar->setObjectName(QStringLiteral("transferToolbar"));
    new QHBoxLayout(_toolbar);
    _toolbar->layout()->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_toolbar);

    auto* searchRow = new QHBoxLayout;
    _search = new QLineEdit(page);
    _search->setObjectName(QStringLiteral("transferSearch"));
    UiStyleTokens::applyFormFieldDecoration(_search, L::whTransferSearchLabel());
    _search->setPlaceholderText(L::whTransferSearchLabel());
    _search->addAction(KitIcons::icon(QStringLiteral("search"), c.textSecondary, 18), QLineEdit::TrailingPosition);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        _searchText = t;
        _showProducts();
    });
    connect(_search, &QLineEdit::returnPressed, this, &WarehouseTransferScreen::quickAddBySearch);
    searchRow->addWidget(_search, 1);
    _addButton = new QToolButton(page);
    _addButton->setObjectName(QStringLiteral("transferQuickAdd"));
    _addButton->setToolTip(L::whTransferAddTooltip());
    _addButton->setIcon(KitIcons::icon(QStringLiteral("qr_scanner"), seed, 22));
    _addButton->setIconSize(QSize(22, 22));
    _addButton->setAutoRaise(true);
    connect(_addButton, &QToolButton::clicked, this, &WarehouseTransferScreen::quickAddBySearch);
    searchRow->addWidget(_addButton);
    root->addLayout(searchRow);

    const QString panelCss = QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }");
    _productPanel = new QFrame(page);
    _productPanel->setObjectName(QStringLiteral("transferProductPanel"));
    _productPanel->setStyleSheet(panelCss.arg(_productPanel->objectName(), AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    auto* productLayout = new QVBoxLayout(_productPanel);
    productLayout->setContentsMargins(10, 10, 10, 10);
    _productsHeading = label(QString(), QStringLiteral("font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)), _productPanel);
    productLayout->addWidget(_productsHeading);
    _productList = new QListWidget(_productPanel);
    _productList->setObjectName(QStringLiteral("transferProductList"));
    _productList->setFrameShape(QFrame::NoFrame);
    _productList->setSpacing(3);
    _productList->setWordWrap(true);
    _productList->setStyleSheet(QStringLiteral("QListWidget::item { border: 1px solid %1; border-radius: 10px; padding: 8px; }")
                                    .arg(AppDesign::css(c.lineCard)));
    productLayout->addWidget(_productList, 1);
    _productsEmpty = label(QString(), QStringLiteral("color: %1; padding: 18px;").arg(AppDesign::css(c.textMuted)), _productPanel);
    _productsEmpty->setAlignment(Qt::AlignCenter);
    _productsEmpty->setWordWrap(true);
    productLayout->addWidget(_productsEmpty, 1);
    _longPress = new QTimer(this);
    _longPress->setSingleShot(true);
    _longPress->setInterval(kLongPressMs);
    connect(_longPress, &QTimer::timeout, this, [this] {
        _longPressFired = true;
        addProductToDraft(_pressedId, 5);
    });
    connect(_productList, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        _pressedId = item->data(Qt::UserRole).toString();
        _longPressFired = false;
        _longPress->start();
    });
    connect(_productList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        _longPress->stop();
        if (_longPressFired) {
            _longPressFired = false;
            return;
        }
        addProductToDraft(item->data(Qt::UserRole).toString(), 1);
    });

    _linesPanel = new QFrame(page);
    _linesPanel->setObjectName(QStringLiteral("transferLinesPanel"));
    _linesPanel->setStyleSheet(panelCss.arg(_linesPanel->objectName(), AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    auto* linesLayout = new QVBoxLayout(_linesPanel);
    linesLayout->setContentsMargins(10, 10, 10, 10);
    auto* linesHead = new QHBoxLayout;
    _linesHeading = label(QString(), QStringLiteral("font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)), _linesPanel);
    linesHead->addWidget(_linesHeading, 1);
    _clearButton = new QPushButton(L::whTransferClear(), _linesPanel);
    _clearButton->setObjectName(QStringLiteral("transferClear"));
    _clearButton->setFlat(true);
    _clearButton->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(AppDesign::css(c.errorStrong)));
    connect(_clearButton, &QPushButton::clicked, this, &WarehouseTransferScreen::clearDraft);
    linesHead->addWidget(_clearButton);
    linesLayout->addLayout(linesHead);
    auto* scroll = new QScrollArea(_linesPanel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _linesBox = new QWidget;
    _linesLayout = new QVBoxLayout(_linesBox);
    _linesLayout->setContentsMargins(0, 0, 0, 0);
    _linesLayout->setSpacing(6);
    scroll->setWidget(_linesBox);
    linesLayout->addWidget(scroll, 1);
    _linesEmpty = label(L::whTransferLinesEmpty(), QStringLiteral("color: %1; padding: 18px;").arg(AppDesign::css(c.textMuted)), _linesPanel);
    _linesEmpty->setAlignment(Qt::AlignCenter);
    _linesEmpty->setWordWrap(true);
    linesLayout->addWidget(_linesEmpty, 1);

    _panels = new QBoxLayout(QBoxLayout::LeftToRight);
    _panels->setSpacing(10);
    _panels->addWidget(_productPanel, 4);
    _panels->addWidget(_linesPanel, 6);
    root->addLayout(_panels, 1);

    auto* footer = new QHBoxLayout;
    _notes = new QLineEdit(page);
    _notes->setObjectName(QStringLiteral("transferNotes"));
    UiStyleTokens::applyFormFieldDecoration(_notes, L::whTransferNotesHint());
    _notes->setPlaceholderText(L::whTransferNotesHint());
    footer->addWidget(_notes, 1);
    _submit = new QPushButton(page);
    _submit->setObjectName(QStringLiteral("transferSubmit"));
    _submit->setMinimumHeight(40);
    UiStyleTokens::applyPrimaryButtonStyle(_submit);
    connect(_submit, &QPushButton::clicked, this, &WarehouseTransferScreen::submitTransfer);
    footer->addWidget(_submit);
    root->addLayout(footer);
    _applySaving();
    return page;
}

QWidget* WarehouseTransferScreen::_buildHistory() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* page = new QWidget;
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(14, 10, 14, 12);
    _historyList = new QListWidget(page);
    _historyList->setObjectName(QStringLiteral("transferHistoryList"));
    _historyList->setFrameShape(QFrame::NoFrame);
    _historyList->setSpacing(3);
    _historyList->setStyleSheet(QStringLiteral("QListWidget::item { background: %1; border: 1px solid %2; border-radius: 12px; padding: 10px; }")
                                    .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    connect(_historyList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int i = item->data(Qt::UserRole).toInt();
        if (i >= 0 && i < static_cast<int>(_history.size())) {
            showTransferDetail(_history[static_cast<size_t>(i)]);
        }
    });
    root->addWidget(_historyList);
    return page;
}

void WarehouseTransferScreen::_msg(const QString& text, bool failure) {
    SnackBar::show(this, text, failure ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

QString WarehouseTransferScreen::warehouseName(const QString& id) const {
    for (const WarehouseRow& w : _warehouses) {
        if (!id.isEmpty() && w.id == id) {
            return w.name.isEmpty() ? QStringLiteral("—") : w.name;
        }
    }
    return QStringLiteral("—");
}

QString WarehouseTransferScreen::routeText(const std::optional<QString>& from, const std::optional<QString>& to) {
    const QChar rlm = BidiText::kRightToLeftMark;
    return dash(from) + QLatin1Char(' ') + rlm + QStringLiteral("←") + rlm + QLatin1Char(' ') + dash(to);
}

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
    _loading = true;
    _failure.clear();
    _showAll();
    QPointer<WarehouseTransferScreen> self(this);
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
        _loading = false;
        _showAll();
        return;
    }
    if (!self) {
        return;
    }
    QString source = _sourceId;
    QString destination = _destinationId;
    if (warehouses.size() > 1) {
        if (source.isEmpty()) {
            source = warehouses.front().id;
            for (const WarehouseRow& w : warehouses) {
                if (w.isDefault) {
                    source = w.id;
                    break;
                }
            }
        }
        if (destination.isEmpty() || destination == source) {
            destination = source;
            for (const WarehouseRow& w : warehouses) {
                if (w.id != source) {
                    destination = w.id;
                    break;
                }
            }
        }
    } else {
        source.clear();
        destination.clear();
    }
    _products = std::move(products);
    _warehouses = std::move(warehouses);
    _sourceId = source;
    _destinationId = destination;
    _loading = false;
    if (_view == View::history) {
        _loadHistory();
    }
    _refreshSourceStock();
}

void WarehouseTransferScreen::_refreshSourceStock() {
    if (_sourceId.isEmpty()) {
        _draft.clearSourceStock();
        _showAll();
        return;
    }
    QPointer<WarehouseTransferScreen> self(this);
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
    stock.remove(QString());
    _draft.setSourceStock(std::move(stock));
    _showAll();
}

void WarehouseTransferScreen::_loadHistory() {
    _historyLoading = true;
    _showAll();
    QPointer<WarehouseTransferScreen> self(this);
    try {
        auto rows = _service.inventory().listWarehouseTransferRows();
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
    _historyLoading = false;
    _showAll();
}

// ---- Views ----

void WarehouseTransferScreen::toggleView() {
    _setView(_view == View::workspace ? View::history : View::workspace);
    if (_view == View::history && _history.empty()) {
        _loadHistory();
    }
}

void WarehouseTransferScreen::_setView(View view) {
    _view = view;
    _showAll();
}

QString WarehouseTransferScreen::statusText() const {
    return _pages->currentIndex() == 0 ? _status->text() : QString();
}

void WarehouseTransferScreen::_showAll() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const bool workspace = _view == View::workspace;
    _chrome->titleLabel()->setText(workspace ? L::whTransferTitle() : L::whTransferLogTitle());
    _viewButton->setVisible(!_loading && _warehouses.size() > 1);
    _viewButton->setText(workspace ? L::whTransferLogButton() : L::whTransferNewButton());
    _viewButton->setIcon(KitIcons::icon(workspace ? QStringLiteral("history") : QStringLiteral("swap_horiz"), c.onAccent, 20));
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
    _retry->setVisible(!_loading && !_failure.isEmpty());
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

void WarehouseTransferScreen::_showToolbar() {
    QLayout* l = _toolbar->layout();
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    auto* row = static_cast<QHBoxLayout*>(l);
    row->addStretch();
    const QColor seed = AppTheme::instance().seedColor();
    const auto chip = [&](bool source) {
        ModuleToolbarChip::Options o;
        o.labelMaxWidth = 110;
        o.tooltip = source ? L::whTransferFromTooltip() : L::whTransferToTooltip();
        o.onTap = [this, source] { _pickWarehouse(source); };
        auto* ch = moduleScreenToolbarChip(source ? QStringLiteral("warehouse") : QStringLiteral("inbox"), seed,
                                           warehouseName(source ? _sourceId : _destinationId), o, _toolbar);
        ch->setObjectName(source ? QStringLiteral("transferSourceChip") : QStringLiteral("transferDestinationChip"));
        ch->setEnabled(!_saving);
        return ch;
    };
    row->addWidget(chip(true));
    auto* arrow = new QLabel(_toolbar);
    arrow->setPixmap(KitIcons::pixmap(QStringLiteral("arrow_back"), seed, 22, devicePixelRatioF()));
    row->addWidget(arrow);
    row->addWidget(chip(false));
    row->addStretch();
}

std::vector<ProductRow> WarehouseTransferScreen::_inSource() const {
    std::vector<ProductRow> out;
    for (const ProductRow& p : _products) {
        if (!p.isService && _draft.sourceQuantity(p.id) > WarehouseTransferDraft::kTolerance) {
            out.push_back(p);
        }
    }
    return out;
}

std::vector<ProductRow> WarehouseTransferScreen::shownProducts() const {
    std::vector<ProductRow> inSource = _inSource();
    if (_searchText.trimmed().isEmpty()) {
        return inSource;
    }
    BarcodeScanMatch m = BarcodeScanMatch::matchProducts(inSource, _searchText);
    return m.exact.empty() ? m.partial : m.exact;
}

void WarehouseTransferScreen::_showProducts() {
    if (!_productList) {
        return;
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    const std::vector<ProductRow> shown = shownProducts();
    _productsHeading->setText(L::whTransferProductsHeading(static_cast<qint64>(shown.size())));
    _productList->setUpdatesEnabled(false);
    _productList->clear();
    QColor tint = seed;
    tint.setAlpha(36);
    const QIcon add = KitIcons::icon(QStringLiteral("add_circle"), seed, 20);
    for (const ProductRow& p : shown) {
        QString line = L::whTransferAvailable(WarehouseTransferNotePdf::quantityText(_draft.sourceQuantity(p.id)));
        const bool inDraft = _draft.contains(p.id);
        if (inDraft) {
            line += QLatin1Char(' ') + L::whTransferInListSuffix(WarehouseTransferNotePdf::quantityText(_draft.draftQuantity(p.id)));
        }
        auto* item = new QListWidgetItem(add, (p.name.isEmpty() ? QStringLiteral("-") : p.name) + QLatin1Char('\n') + line);
        item->setData(Qt::UserRole, p.id);
        if (inDraft) {
            item->setBackground(tint);
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        item->setForeground(c.textStrong);
        _productList->addItem(item);
    }
    _productList->setUpdatesEnabled(true);
    const bool empty = shown.empty();
    _productList->setVisible(!empty);
    _productsEmpty->setVisible(empty);
    if (empty) {
        _productsEmpty->setText(_inSource().empty() ? L::whTransferNoStockIn(warehouseName(_sourceId))
                                                    : L::whTransferNoSearchResults());
    }
}

void WarehouseTransferScreen::_showLines() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    _linesHeading->setText(L::whTransferLinesHeading(static_cast<qint64>(_draft.lines().size())));
    _clearButton->setVisible(!_draft.isEmpty());
    while (QLayoutItem* item = _linesLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const WarehouseTransferDraft::Line& line : _draft.lines()) {
        auto* row = new QFrame(_linesBox);
        row->setObjectName(QStringLiteral("transferLine"));
        row->setProperty("productId", line.productId);
        row->setStyleSheet(QStringLiteral("#transferLine { border: 1px solid %1; border-radius: 10px; }").arg(AppDesign::css(c.lineCard)));
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(10, 6, 10, 6);
        auto* texts = new QVBoxLayout;
        texts->addWidget(label(line.productName, QStringLiteral("font-weight: 700; color: %1;").arg(AppDesign::css(c.textStrong)), row));
        texts->addWidget(label(L::whTransferLineAvailable(_draft.sourceQuantity(line.productId)),
                               QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)), row));
        l->addLayout(texts, 1);
        const QString id = line.productId;
        const auto button = [&](const QString& icon, const QColor& color, const QString& name) {
            auto* b = new QToolButton(row);
            b->setObjectName(name);
            b->setAutoRaise(true);
            b->setIcon(KitIcons::icon(icon, color, 20));
            l->addWidget(b);
            return b;
        };
        connect(button(QStringLiteral("remove"), seed, QStringLiteral("transferLineMinus")), &QToolButton::clicked, this,
                [this, id] { decrementLine(id); });
        auto* qty = label(WarehouseTransferNotePdf::quantityText(line.quantity),
                          QStringLiteral("font-weight: 800; font-size: 15px; color: %1; min-width: 34px;").arg(AppDesign::css(c.textStrong)), row);
        qty->setAlignment(Qt::AlignCenter);
        l->addWidget(qty);
        connect(button(QStringLiteral("add"), seed, QStringLiteral("transferLinePlus")), &QToolButton::clicked, this,
                [this, id] { incrementLine(id); });
        connect(button(QStringLiteral("delete_outline"), c.errorStrong, QStringLiteral("transferLineDelete")),
                &QToolButton::clicked, this, [this, id] { removeLine(id); });
        _linesLayout->addWidget(row);
    }
    _linesLayout->addStretch();
    _linesEmpty->setVisible(_draft.isEmpty());
    _linesBox->parentWidget()->parentWidget()->setVisible(!_draft.isEmpty());
    _linesPanel->setEnabled(!_saving);
}

void WarehouseTransferScreen::_showHistory() {
    _historyList->clear();
    const QColor seed = AppTheme::instance().seedColor();
    const QIcon icon = KitIcons::icon(QStringLiteral("swap_horiz"), seed, 22);
    for (size_t i = 0; i < _history.size(); ++i) {
        const WarehouseTransferRow& t = _history[i];
        QStringList parts;
        const QString when = historyDate(t.transferDate);
        if (!when.isEmpty()) {
            // Kept in its own reading order inside the right-to-left line.
            parts << BidiText::kLeftToRightIsolate + when + BidiText::kPopDirectionalIsolate;
        }
        parts << L::whTransferItemCount(t.lineCount);
        auto* item = new QListWidgetItem(icon, routeText(t.fromWarehouseName, t.toWarehouseName) + QLatin1Char('\n') +
                                                   parts.join(QStringLiteral(" · ")));
        item->setData(Qt::UserRole, static_cast<int>(i));
        _historyList->addItem(item);
    }
}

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

void WarehouseTransferScreen::_applyLayout() {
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

// ---- Draft ----

void WarehouseTransferScreen::chooseSource(const QString& warehouseId) {
    if (warehouseId.isEmpty() || _saving) {
        return;
    }
    _sourceId = warehouseId;
    _refreshSourceStock();
}

void WarehouseTransferScreen::chooseDestination(const QString& warehouseId) {
    if (warehouseId.isEmpty() || _saving) {
        return;
    }
    _destinationId = warehouseId;
    _showAll();
}

void WarehouseTransferScreen::_pickWarehouse(bool source) {
    if (_warehouses.size() <= 1 || _saving) {
        return;
    }
    QPointer<WarehouseTransferScreen> self(this);
    const auto chosen = WarehousePickerChip::showWarehouseSelectionSheet(
        this, source ? _sourceId : _destinationId, _warehouses,
        source ? L::whTransferFromTooltip() : L::whTransferToTooltip());
    if (!self || !chosen || chosen->isEmpty()) {
        return;
    }
    if (source) {
        chooseSource(*chosen);
    } else {
        chooseDestination(*chosen);
    }
}

void WarehouseTransferScreen::setSearchText(const QString& text) {
    _search->setText(text);
    _searchText = text;
    _showProducts();
}

void WarehouseTransferScreen::_addProduct(const ProductRow& product, double quantity) {
    if (_draft.isLocked()) {
        return;
    }
    const QString refusal = _draft.add(product.id, product.name, product.barcode, quantity, warehouseName(_sourceId));
    if (!refusal.isEmpty()) {
        _msg(refusal, true);
        return;
    }
    if (product.id.isEmpty()) {
        return;
    }
    _search->clear();
    _searchText.clear();
    _showProducts();
    _showLines();
}

void WarehouseTransferScreen::addProductToDraft(const QString& productId, double quantity) {
    for (const ProductRow& p : _products) {
        if (p.id == productId) {
            _addProduct(p, quantity);
            return;
        }
    }
}

void WarehouseTransferScreen::quickAddBySearch() {
    const QString text = _search->text().trimmed();
    if (text.isEmpty() || _saving) {
        return;
    }
    QPointer<WarehouseTransferScreen> self(this);
    std::vector<ProductRow> found;
    try {
        found = _service.catalog().findProductsByExactBarcode(text, true);
    } catch (const std::exception&) {
        found.clear(); // the local match below still runs
    }
    if (!self) {
        return;
    }
    if (found.size() > 1) {
        _msg(L::whTransferDuplicateBarcode(), true);
        return;
    }
    if (found.size() == 1) {
        _addProduct(found.front(), 1);
        _search->setFocus();
        return;
    }
    const BarcodeScanMatch m = BarcodeScanMatch::matchProducts(_inSource(), text);
    if (m.exact.size() == 1) {
        _addProduct(m.exact.front(), 1);
    } else if (!m.partial.empty()) {
        _addProduct(m.partial.front(), 1);
    } else {
        _msg(L::whTransferNoMatch(), true);
        return;
    }
    _search->setFocus();
}

void WarehouseTransferScreen::incrementLine(const QString& productId) {
    const QString refusal = _draft.increment(productId);
    if (!refusal.isEmpty()) {
        _msg(refusal, true);
        return;
    }
    _showProducts();
    _showLines();
}

void WarehouseTransferScreen::decrementLine(const QString& productId) {
    _draft.decrement(productId);
    _showProducts();
    _showLines();
}

void WarehouseTransferScreen::removeLine(const QString& productId) {
    _draft.remove(productId);
    _showProducts();
    _showLines();
}

void WarehouseTransferScreen::clearDraft() {
    _draft.clear();
    _showProducts();
    _showLines();
}

// ---- Submit ----

void WarehouseTransferScreen::submitTransfer() {
    if (_saving) {
        return;
    }
    if (_warehouses.size() <= 1) {
        _msg(L::whTransferNeedSecondWarehouse(), true);
        return;
    }
    if (_sourceId.isEmpty() || _destinationId.isEmpty()) {
        _msg(L::whTransferChooseEnds(), true);
        return;
    }
    if (_sourceId == _destinationId) {
        _msg(L::whTransferEndsDiffer(), true);
        return;
    }
    if (_draft.isEmpty()) {
        _msg(L::whTransferAddItems(), true);
        return;
    }
    _saving = true;
    _draft.setLocked(true);
    _applySaving();
    const std::vector<WarehouseTransferLineInput> lines = _draft.toInput();
    const QString notes = _notes->text();
    QPointer<WarehouseTransferScreen> self(this);
    QString id;
    try {
        id = _service.inventory().createWarehouseTransfer(_sourceId, lines, notes, _destinationId);
    } catch (const std::exception& e) {
        if (!self) {
            return;
        }
        _saving = false;
        _draft.setLocked(false);
        _applySaving();
        _msg(UserErrorText::printable(e), true);
        return;
    }
    if (!self) {
        return;
    }
    _saving = false;
    _draft.setLocked(false);
    _draft.clear();
    _notes->clear();
    _applySaving();
    _refreshSourceStock();
    _loadHistory();
    _setView(View::history);
    std::vector<WarehouseTransferLineRow> saved;
    try {
        saved = _service.inventory().listWarehouseTransferLineRows(id);
    } catch (const std::exception& e) {
        if (self) {
            _msg(UserErrorText::of(e), true);
        }
    }
    if (!self) {
        return;
    }
    WarehouseTransferRow transfer;
    transfer.id = id;
    transfer.fromWarehouseName = warehouseName(_sourceId);
    transfer.toWarehouseName = warehouseName(_destinationId);
    transfer.transferDate = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    transfer.notes = notes;
    transfer.lineCount = static_cast<qint64>(saved.size());
    for (const WarehouseTransferRow& row : _history) {
        if (row.id == id) {
            transfer = row;
            break;
        }
    }
    _showTransferSavedDialog(noteInput(transfer, saved), static_cast<qint64>(saved.size()));
}

void WarehouseTransferScreen::_showTransferSavedDialog(const WarehouseTransferNoteInput& note, qint64 lineCount) {
    if (!isVisible()) {
        return;
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("transferSavedDialog"));
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(L::whTransferSavedTitle());
    auto* root = new QVBoxLayout(&dialog);
    root->setContentsMargins(22, 18, 22, 16);
    root->setSpacing(10);
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("check_circle"), seed, 44, dialog.devicePixelRatioF()));
    root->addWidget(icon, 0, Qt::AlignHCenter);
    root->addWidget(label(L::whTransferSavedTitle(), QStringLiteral("font-size: 18px; font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)), &dialog), 0, Qt::AlignHCenter);
    auto* body = label(L::whTransferSavedBody(), QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)), &dialog);
    body->setWordWrap(true);
    body->setFixedWidth(420);
    root->addWidget(body);
    root->addWidget(routeRow(note.fromWarehouseName, note.toWarehouseName, c.textStrong, &dialog));
    root->addWidget(label(L::whTransferItemCount(lineCount), QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)), &dialog));
    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(L::whTransferPreview(), &dialog);
    preview->setObjectName(QStringLiteral("transferSavedPreview"));
    auto* print = new QPushButton(KitIcons::icon(QStringLiteral("print"), c.onAccent, 18), L::whTransferPrint(), &dialog);
    print->setObjectName(QStringLiteral("transferSavedPrint"));
    auto* close = new QPushButton(L::whTransferClose(), &dialog);
    close->setObjectName(QStringLiteral("transferSavedClose"));
    UiStyleTokens::applyOutlinedButtonStyle(preview);
    UiStyleTokens::applyPrimaryButtonStyle(print);
    UiStyleTokens::applyOutlinedButtonStyle(close);
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(preview, &QPushButton::clicked, &dialog, [&dialog, note] { WarehouseTransferNotePrinting::preview(&dialog, note); });
    connect(print, &QPushButton::clicked, &dialog, [&dialog, note] { WarehouseTransferNotePrinting::print(&dialog, note); });
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Only the buttons close it: Escape is ignored.
    dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* esc = new QAction(&dialog);
    esc->setShortcut(Qt::Key_Escape);
    dialog.addAction(esc);
    dialog.exec();
}

void WarehouseTransferScreen::showTransferDetail(const WarehouseTransferRow& transfer) {
    if (transfer.id.isEmpty()) {
        return;
    }
    QPointer<WarehouseTransferScreen> self(this);
    std::vector<WarehouseTransferLineRow> lines;
    try {
        lines = _service.inventory().listWarehouseTransferLineRows(transfer.id);
    } catch (const std::exception& e) {
        if (self) {
            _msg(UserErrorText::of(e), true);
        }
        return;
    }
    if (!self || !isVisible()) {
        return;
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    const WarehouseTransferNoteInput note = noteInput(transfer, lines);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("transferDetailDialog"));
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(L::whTransferDetailTitle());
    auto* root = new QVBoxLayout(&dialog);
    root->setContentsMargins(20, 16, 20, 14);
    root->addWidget(label(L::whTransferDetailTitle(), QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)), &dialog));
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(420);
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->addWidget(routeRow(transfer.fromWarehouseName, transfer.toWarehouseName, c.textStrong, content));
    for (const WarehouseTransferLineRow& l : lines) {
        auto* row = new QHBoxLayout;
        row->addWidget(label(dash(l.productName), QStringLiteral("color: %1;").arg(AppDesign::css(c.textStrong)), content), 1);
        row->addWidget(label(DoubleText::toQString(l.quantity), QStringLiteral("font-weight: 700; color: %1;").arg(AppDesign::css(c.textStrong)), content));
        cl->addLayout(row);
    }
    cl->addStretch();
    scroll->setWidget(content);
    root->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(L::whTransferPreview(), &dialog);
    preview->setObjectName(QStringLiteral("transferDetailPreview"));
    auto* print = new QPushButton(L::whTransferPrint(), &dialog);
    print->setObjectName(QStringLiteral("transferDetailPrint"));
    auto* close = new QPushButton(L::whTransferClose(), &dialog);
    close->setObjectName(QStringLiteral("transferDetailClose"));
    for (QPushButton* b : {preview, print, close}) {
        UiStyleTokens::applyOutlinedButtonStyle(b);
    }
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(preview, &QPushButton::clicked, &dialog, [&dialog, note] { WarehouseTransferNotePrinting::preview(&dialog, note); });
    connect(print, &QPushButton::clicked, &dialog, [&dialog, note] { WarehouseTransferNotePrinting::print(&dialog, note); });
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
}
