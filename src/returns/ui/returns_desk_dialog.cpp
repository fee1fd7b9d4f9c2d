#include "returns/ui/returns_desk_dialog.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "l10n/app_text_table.h"
#include "printing/invoice_display_number.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_dialog_chrome.h"
#include "returns/ui/product_partner_return_dialog.h"
#include "returns/ui/return_invoice_picker_dialog.h"
#include "returns/ui/returns_insights_dialog.h"
#include "returns/ui/returns_manager_dialog.h"
#include "returns/ui/returns_qty_stepper.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/snack_bar.h"
#include "core/domain_context.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// The desk's window and the drawing of its model; the widgets are built
// in returns_desk_dialog_layout.cpp, what the controls do is
// ReturnsDeskActions' and the partner field's search
// ReturnsDeskPartnerSearch's.

using L = AppLocalizations;

ReturnsDeskDialog::ReturnsDeskDialog(AccountingService& service, Setup setup, QWidget* parent)
    : QDialog(parent), _service(service), _setup(std::move(setup)),
      _model(_setup.isSale, {}, [money = _setup.money](double v) { return money.format(v); }),
      _search(std::make_unique<ReturnsDeskPartnerSearch>(service, *this)),
      _actions(std::make_unique<ReturnsDeskActions>(service, *this)) {
    setObjectName(QStringLiteral("returnsDeskDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setWindowTitle(title());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The desk takes the size the window leaves it, also below what its
    // contents would ask for.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    _pages = new QStackedWidget(this);
    _pages->addWidget(buildCatalogPage());
    _pages->addWidget(buildSuccessPage());
    root->addWidget(_pages);
    buildOverlay();

    _scanHost = ReturnsDialogChrome::wrapHardwareBarcode(this, _filterField, true,
                                                         [this](const QString& code) { onHardwareScan(code); });
    _partnerField->setText(_model.partnerPlaceholder());
    // The header's saved-returns button: the returns manager of this side;
    // its edit comes back here, its new return from an invoice opens the
    // desk's own invoice picker.
    _savedReturnsOpener = [this](ReturnsDeskDialog& desk) {
        ReturnsManagerDialog::Setup manager;
        manager.isSale = _setup.isSale;
        manager.money = _setup.money;
        manager.presenter = _presenter;
        QPointer<ReturnsDeskDialog> self(&desk);
        manager.onEdit = [self](const QString& returnId) {
            if (self) {
                self->loadReturnForEdit(returnId);
            }
        };
        const EditorMoneyFormat format = _setup.money;
        const auto money = [format](double value) { return format.format(value); };
        // A new return from an invoice: the picked invoice opens in this
        // desk (the picker closes), or the product-then-partner return.
        const auto productPartner = [this, self, money] {
            if (!self) {
                return;
            }
            ProductPartnerReturnDialog::Setup wizard;
            wizard.isSale = _setup.isSale;
            wizard.money = money;
            if (ProductPartnerReturnDialog::open(_service, self, wizard) && self && _setup.onSaved) {
                _setup.onSaved();
            }
        };
        manager.onNewFromInvoice = [this, self, money, productPartner] {
            if (!self) {
                return;
            }
            ReturnInvoicePickerDialog::Setup picker;
            picker.isSale = _setup.isSale;
            picker.money = money;
            // An invoice with nothing left to return says so and the
            // picker stays open; another one opens in the desk.
            picker.onPick = [this, self](ReturnInvoicePickerDialog& dialog, const InvoiceListRow& row) {
                try {
                    if (_service.returns().returnableItemsForInvoice(row.id, _setup.isSale).empty()) {
                        SnackBar::show(&dialog, L::rtnNothingReturnable(), SnackBar::Kind::Error, 4000);
                        return;
                    }
                } catch (const std::exception& e) {
                    SnackBar::show(&dialog, UserErrorText::printable(e), SnackBar::Kind::Error);
                    return;
                }
                dialog.accept();
                if (self) {
                    self->openInvoiceRow(row);
                }
            };
            picker.onProductPartner = productPartner;
            ReturnInvoicePickerDialog::open(_service, self, std::move(picker));
        };
        manager.onProductPartner = productPartner;
        ReturnsManagerDialog::open(_service, &desk, std::move(manager));
    };
    // The header's insights button: the returns audit of this side.
    _insightsOpener = [this](ReturnsDeskDialog& desk) {
        ReturnsInsightsDialog::Setup insights;
        insights.isSale = _setup.isSale;
        insights.presenter = _presenter;
        const EditorMoneyFormat money = _setup.money;
        insights.money = [money](double value) { return money.format(value); };
        ReturnsInsightsDialog::open(_service, &desk, std::move(insights));
    };
    try {
        _soundsEnabled = _service.context().storeSettings().preferences().enableSounds();
        ProductPickSound::warmUp(_soundsEnabled);
    } catch (const std::exception&) {
        // Sounds stay on; nothing on screen depends on it.
    }
    refreshAll();
}

ReturnsDeskDialog::~ReturnsDeskDialog() = default;

QSize ReturnsDeskDialog::deskSizeFor(const QSize& window) {
    return {std::clamp(window.width() - 48, 320, 1280), std::clamp(window.height() - 48, 380, 800)};
}

QStringList ReturnsDeskDialog::reasons() {
    return {L::rdReasonChange(),    L::rdReasonDamaged(), L::rdReasonInvoiceError(),
            L::rdReasonWrongItem(), L::rdReasonExcess(),  L::rdReasonOther()};
}

QString ReturnsDeskDialog::partnerWord() const {
    return _setup.isSale ? L::rdPartnerWordSale() : L::rdPartnerWordPurchase();
}

QString ReturnsDeskDialog::title() const {
    if (_model.isEditing()) {
        return L::rdEditTitle(QStringLiteral("-")).trimmed();
    }
    return _setup.isSale ? L::rdTitleSale() : L::rdTitlePurchase();
}

QList<QPushButton*> ReturnsDeskDialog::reasonChips() const {
    QList<QPushButton*> out;
    for (QPushButton* b : _reasonStrip->findChildren<QPushButton*>(QStringLiteral("returnsDeskReasonChip"))) {
        if (!b->isHidden()) {
            out << b;
        }
    }
    std::sort(out.begin(), out.end(), [this](QPushButton* a, QPushButton* b) {
        return _reasonLayout->indexOf(a) < _reasonLayout->indexOf(b);
    });
    return out;
}

// ---- Window ----------------------------------------------------------

void ReturnsDeskDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitToWindow();
    if (_started) {
        return;
    }
    _started = true;
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        owner->installEventFilter(this);
    }
    QPointer<ReturnsDeskDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) {
            return;
        }
        self->_search->loadRecentPartners();
        if (self->_setup.initialInvoice) {
            const InvoiceListRow& row = *self->_setup.initialInvoice;
            ReturnSearchHit hit;
            hit.hitType = QStringLiteral("invoice");
            hit.id = row.id;
            hit.invoiceId = row.id;
            hit.invoiceNumber = row.invoiceNumber;
            hit.title = row.invoiceNumber ? QString::number(*row.invoiceNumber) : row.id;
            if (self->_setup.isSale) {
                hit.customerId = row.partnerId;
            } else {
                hit.supplierId = row.partnerId;
            }
            hit.partnerId = row.partnerId.value_or(QString());
            hit.partnerName = row.partnerName;
            hit.subtitle = row.partnerName.value_or(QString());
            hit.paymentType = row.paymentType;
            hit.total = row.total;
            self->openInvoice(hit);
        }
    });
}

void ReturnsDeskDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrangeWorkspace();
    _search->placeOverlay();
}

void ReturnsDeskDialog::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the field that has it; Escape closes the list of
    // matches, never the desk.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        _search->setPartnerListOpen(false);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReturnsDeskDialog::fitToWindow() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize window = owner ? owner->size() : size() + QSize(48, 48);
    const QSize desk = _model.showsSuccess() ? QSize(std::min(600, deskSizeFor(window).width()), 400)
                                             : deskSizeFor(window);
    _wide = isWideWindow(window.width());
    resize(desk);
    if (owner) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(desk.width() / 2, desk.height() / 2));
    }
    arrangeWorkspace();
}

void ReturnsDeskDialog::arrangeWorkspace() {
    if (!_workspaceLayout) {
        return;
    }
    // Side by side (the products at the reading start) or stacked.
    _workspaceLayout->setDirection(_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _workspaceLayout->setStretch(0, _wide ? 4 : 5);
    _workspaceLayout->setStretch(2, _wide ? 6 : 5);
    _divider->setFixedSize(_wide ? QSize(1, QWIDGETSIZE_MAX) : QSize(QWIDGETSIZE_MAX, 1));
    if (_wide) {
        _divider->setMinimumSize(1, 0);
    } else {
        _divider->setMinimumSize(0, 1);
    }
    _productsPanel->setVisible(_productsShown);
    _divider->setVisible(_productsShown);
}

bool ReturnsDeskDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window() && isVisible()) {
        fitToWindow();
    }
    if (_table && watched == _table->viewport() && event->type() == QEvent::Resize) {
        fitLineColumns();
    }
    if (watched == _partnerField) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, _partnerField, [f = QPointer<QLineEdit>(_partnerField)] {
                if (f) {
                    f->selectAll();
                }
            });
        } else if (event->type() == QEvent::FocusOut) {
            QPointer<ReturnsDeskDialog> self(this);
            QTimer::singleShot(160, this, [self] {
                if (self && !self->_partnerField->hasFocus() && self->_search->partnerListOpen()) {
                    self->_search->setPartnerListOpen(false);
                }
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The amounts are as wide as the widest of them; the product name takes
// what the other columns leave, never under 140 pixels (a narrow panel
// scrolls the table sideways instead); each row is as tall as its wrapped
// name.
void ReturnsDeskDialog::fitLineColumns() {
    for (const auto& [column, least] : {std::pair{4, 96}, std::pair{7, 104}}) {
        int widest = least;
        for (int r = 0; r < _table->rowCount(); ++r) {
            if (const QTableWidgetItem* item = _table->item(r, column)) {
                widest = std::max(widest, QFontMetrics(item->font()).horizontalAdvance(item->text()) + 20);
            }
        }
        if (_table->columnWidth(column) != widest) {
            _table->setColumnWidth(column, widest);
        }
    }
    int others = 0;
    for (int c = 0; c < _table->columnCount(); ++c) {
        if (c != 1) {
            others += _table->columnWidth(c);
        }
    }
    _table->setColumnWidth(1, std::max(140, _table->viewport()->width() - others));
    for (int r = 0; r < _table->rowCount(); ++r) {
        if (auto* name = qobject_cast<QLabel*>(_table->cellWidget(r, 1))) {
            _table->setRowHeight(r, std::max(52, name->heightForWidth(_table->columnWidth(1)) + 8));
        }
    }
}

// ---- Drawing the model -----------------------------------------------

void ReturnsDeskDialog::refreshAll() {
    const bool success = _model.showsSuccess();
    _pages->setCurrentIndex(success ? 1 : 0);
    _scanHost->setEnabled(!success);
    _body->setCurrentIndex(_model.isLoading() ? 0 : 1);
    _footer->setVisible(!_model.isLoading());
    refreshHeader();
    refreshProducts();
    refreshLines();
    refreshSuccess();
    _search->placeOverlay();
}

void ReturnsDeskDialog::refreshHeader() {
    const bool editing = _model.isEditing();
    const bool context = _model.hasContext();
    const bool chosen = !_model.partnerId().trimmed().isEmpty();
    const AppStyleColors& colors = AppTheme::instance().colors();
    _titleLabel->setText(title());
    setWindowTitle(title());
    _subtitleLabel->setText(editing ? L::rdEditSubtitle() : L::rdSubtitle(partnerWord()));
    _partnerChosenMark->setVisible(chosen);
    _partnerField->setStyleSheet(
        QStringLiteral("QLineEdit{border-radius:12px;padding:0 8px;font-weight:700;background:%1;border:%2px solid %3;"
                       "color:%4;}QLineEdit:focus{border:1.6px solid %5;}")
            .arg(AppDesign::css(chosen ? colors.teal100 : colors.surfaceSubtle), chosen ? QStringLiteral("1.6")
                                                                                        : QStringLiteral("1"),
                 AppDesign::css(chosen ? colors.teal700 : colors.lineControl),
                 AppDesign::css(chosen ? colors.textStrong : colors.textMuted), AppDesign::css(colors.teal700)));
    _filterField->setEnabled(context);
    _filterClear->setEnabled(context);
    _filterField->setPlaceholderText(context ? L::rdFilterHint() : L::rdFilterHintIdle());
    _search->syncFilterText();
    const QString number = _model.invoiceNumber();
    _invoiceChip->setVisible(!_model.invoiceId().isEmpty() && !number.isEmpty());
    _invoiceChipText->setText(L::rdInvoiceChip(number));
}

std::vector<std::vector<const ReturnableLine*>> ReturnsDeskDialog::productGroups() const {
    std::vector<std::vector<const ReturnableLine*>> groups;
    QHash<QString, size_t> at;
    const QString q = _model.filterText().trimmed().toLower();
    for (const ReturnableLine& l : _model.returnableLines()) {
        if (!q.isEmpty()) {
            const QString number =
                l.invoiceNumber ? InvoiceDisplayNumber::format(QVariant(*l.invoiceNumber)) : QStringLiteral("-");
            if (!l.productName.value_or(QString()).toLower().contains(q) && !l.barcode.toLower().contains(q) &&
                !number.toLower().contains(q)) {
                continue;
            }
        }
        const auto it = at.constFind(l.productId);
        if (it == at.constEnd()) {
            at.insert(l.productId, groups.size());
            groups.push_back({&l});
        } else {
            groups[it.value()].push_back(&l);
        }
    }
    return groups;
}

QIcon ReturnsDeskDialog::productIcon(const QString& imagePath, int size) {
    const QString key = imagePath + QLatin1Char('#') + QString::number(size);
    const auto it = _iconCache.constFind(key);
    if (it != _iconCache.constEnd()) {
        return it.value();
    }
    QIcon icon;
    QPixmap pix;
    if (!imagePath.isEmpty() && pix.load(imagePath)) {
        icon = QIcon(pix.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    } else {
        icon = KitIcons::icon(QStringLiteral("image"), AppTheme::instance().colors().textFaint, size);
    }
    _iconCache.insert(key, icon);
    return icon;
}

void ReturnsDeskDialog::refreshProducts() {
    const bool context = _model.hasContext();
    const QColor accent = ModuleScreenChrome::invoiceAccent(_setup.isSale);
    _viewToggle->setVisible(context);
    _hideProducts->setVisible(context);
    _productsCount->setVisible(context);
    _viewToggle->setIcon(KitIcons::icon(_gridView ? QStringLiteral("description") : QStringLiteral("store"), accent, 20));
    _viewToggle->setToolTip(_gridView ? L::rdShowList() : L::rdShowGrid());
    if (!context) {
        _productsPrompt->setText(L::rdProductsPrompt(partnerWord()));
        _productsStack->setCurrentIndex(0);
        _productList->clear();
        _productGrid->clear();
        return;
    }
    const std::vector<std::vector<const ReturnableLine*>> groups = productGroups();
    _productsCount->setText(L::rdGroupCount(static_cast<qint64>(groups.size())));
    QListWidget* list = _gridView ? _productGrid : _productList;
    (_gridView ? _productList : _productGrid)->clear();
    // The same products in the same order (a scan, a tap, a quantity
    // change): their rows are brought up to date where they changed, and
    // the list keeps its items and its layout.
    bool sameRows = list->count() == int(groups.size());
    for (int i = 0; sameRows && i < list->count(); ++i) {
        sameRows = list->item(i)->data(Qt::UserRole).toString() == groups[size_t(i)].front()->productId;
    }
    if (!sameRows) {
        list->setUpdatesEnabled(false);
        list->clear();
    }
    const QIcon check = _gridView ? KitIcons::icon(QStringLiteral("check_circle"), accent, 40) : QIcon();
    for (size_t g = 0; g < groups.size(); ++g) {
        const auto& rows = groups[g];
        double remaining = 0;
        double inCart = 0;
        for (const ReturnableLine* r : rows) {
            remaining += r->remainingQty;
            inCart += _model.cart().quantityOf(ReturnsDeskCart::keyOf(*r, _model.invoiceId()));
        }
        const ReturnableLine& first = *rows.front();
        const QString name = first.productName.value_or(QString()).trimmed().isEmpty() ? QStringLiteral("-")
                                                                                         : *first.productName;
        QString text;
        if (_gridView) {
            QStringList parts;
            if (rows.size() > 1) {
                parts << L::rdGridInvoices(static_cast<qint64>(rows.size()));
            }
            if (inCart > 0) {
                parts << L::rdGridReturned(inCart);
            }
            text = name + QLatin1Char('\n') + L::rdRemaining(remaining);
            if (!parts.isEmpty()) {
                text += QLatin1Char('\n') + parts.join(QStringLiteral(" · "));
            }
        } else {
            text = name + QLatin1Char('\n') + L::rdRemaining(remaining) + (inCart > 0 ? QLatin1Char(' ') + L::rdInLines(inCart) : QString());
        }
        QListWidgetItem* item = sameRows ? list->item(int(g)) : nullptr;
        if (item && item->text() == text && item->data(Qt::UserRole + 1).toBool() == (inCart > 0)) {
            continue; // unchanged
        }
        if (!item) {
            item = new QListWidgetItem(list);
            item->setData(Qt::UserRole, first.productId);
            item->setToolTip(name);
            if (_gridView) {
                item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            }
        }
        item->setData(Qt::UserRole + 1, inCart > 0);
        if (_gridView) {
            item->setIcon(inCart > 0 ? check : productIcon(first.imagePath, 48));
        } else {
            if (item->icon().isNull()) {
                item->setIcon(productIcon(first.imagePath, 44));
            }
            item->setBackground(inCart > 0 ? QBrush(ModuleScreenChrome::invoiceSoftTint(_setup.isSale)) : QBrush());
            QFont f = list->font();
            f.setBold(inCart > 0);
            item->setFont(f);
        }
        item->setText(text);
    }
    if (!sameRows) {
        list->setUpdatesEnabled(true);
        // Lay the rows out now: a list laid out only on its next turn of the
        // event loop paints empty when it is drawn before then.
        list->doItemsLayout();
    }
    _productsStack->setCurrentIndex(groups.empty() ? 1 : (_gridView ? 3 : 2));
}

void ReturnsDeskDialog::refreshLines() {
    const bool context = _model.hasContext();
    const ReturnsDeskCart& cart = _model.cart();
    _showProducts->setVisible(!_productsShown);
    _fillAll->setVisible(!_model.returnableLines().empty());
    _emptyCart->setVisible(!cart.isEmpty());
    if (cart.isEmpty()) {
        _linesEmpty->setText(context ? (_productsShown ? L::rdLinesEmptyShown() : L::rdLinesEmptyHidden())
                                     : L::rdLinesEmptyIdle(partnerWord()));
    }
    _linesStack->setCurrentIndex(cart.isEmpty() ? 0 : 1);
    rebuildLinesTable();
    refreshFooter();
}

void ReturnsDeskDialog::rebuildLinesTable() {
    const std::vector<ReturnsDeskCartLine>& lines = _model.cart().lines();
    QStringList keys;
    for (const ReturnsDeskCartLine& l : lines) {
        keys << l.lineKey;
    }
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Rows before the first changed key keep their widgets: a scan that
    // adds a line builds that row alone.
    int kept = 0;
    while (kept < keys.size() && kept < _tableKeys.size() && keys[kept] == _tableKeys[kept]) {
        ++kept;
    }
    if (kept < _table->rowCount()) {
        _table->setRowCount(kept);
    }
    _table->setRowCount(static_cast<int>(lines.size()));
    _tableKeys = keys;
    if (_removeIcon.isNull()) {
        _removeIcon = KitIcons::icon(QStringLiteral("delete_outline"), colors.errorText, 20);
    }
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const ReturnsDeskCartLine& line = lines[static_cast<size_t>(i)];
        const QString key = line.lineKey;
        auto setText = [this, i](int column, const QString& text, bool bold = false) {
            QTableWidgetItem* item = _table->item(i, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                _table->setItem(i, column, item);
            }
            item->setText(text);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
        };
        setText(0, QString::number(i + 1));
        setText(3, line.invoiceNumber);
        setText(4, _setup.money.format(line.unitPrice));
        setText(6, AppTextTable::fixedDecimals(line.maxQuantity, 2));
        setText(7, _setup.money.format(line.quantity * line.unitPrice), true);
        if (i < kept) {
            QWidget* cell = _table->cellWidget(i, 5);
            if (auto* stepper = cell ? cell->findChild<ReturnsQtyStepper*>() : nullptr) {
                stepper->setQuantity(line.quantity, line.maxQuantity);
            }
            continue;
        }
        auto* name = new QLabel(line.productName, _table);
        name->setObjectName(QStringLiteral("returnsDeskLineName"));
        name->setWordWrap(true);
        name->setToolTip(line.productName);
        name->setContentsMargins(4, 0, 4, 0);
        _table->setCellWidget(i, 1, name);
        auto* unit = new QLabel(_table);
        unit->setObjectName(QStringLiteral("returnsDeskUnitChip"));
        unit->setText(unit->fontMetrics().elidedText(line.unitLabel, Qt::ElideRight, 90));
        unit->setAlignment(Qt::AlignCenter);
        auto* unitBox = new QWidget(_table);
        auto* ul = new QHBoxLayout(unitBox);
        ul->setContentsMargins(4, 0, 4, 0);
        ul->addWidget(unit, 0, Qt::AlignCenter);
        _table->setCellWidget(i, 2, unitBox);
        auto* stepper = new ReturnsQtyStepper(line.quantity, line.maxQuantity, _table);
        // Queued: a new quantity redraws the table that holds the stepper.
        connect(
            stepper, &ReturnsQtyStepper::quantityChosen, this,
            [this, key](double q) { setLineQuantity(key, q); }, Qt::QueuedConnection);
        auto* stepBox = new QWidget(_table);
        auto* sl = new QHBoxLayout(stepBox);
        sl->setContentsMargins(4, 0, 4, 0);
        sl->addWidget(stepper, 0, Qt::AlignCenter);
        _table->setCellWidget(i, 5, stepBox);
        auto* remove = new QToolButton(_table);
        remove->setObjectName(QStringLiteral("returnsDeskRemoveLine"));
        remove->setIcon(_removeIcon);
        remove->setToolTip(L::rdDeleteLine());
        remove->setAutoRaise(true);
        connect(
            remove, &QToolButton::clicked, this, [this, key] { removeLine(key); }, Qt::QueuedConnection);
        _table->setCellWidget(i, 8, remove);
    }
    fitLineColumns();
}

void ReturnsDeskDialog::refreshFooter() {
    const ReturnsDeskCart& cart = _model.cart();
    _footerSummary->setText(cart.isEmpty() ? L::rdNoLines()
                                           : L::rdSummary(cart.productCount(), static_cast<qint64>(cart.lines().size()),
                                                          BidiText::amountUnit(_setup.money.format(cart.total()))));
    const QString reason = _model.reason();
    const QStringList fixed = reasons();
    const bool own = !reason.isEmpty() && !fixed.contains(reason);
    _editReasonChip->setVisible(own);
    _editReasonChip->setText(own ? reason : QString());
    for (QPushButton* chip : _reasonStrip->findChildren<QPushButton*>(QStringLiteral("returnsDeskReasonChip"))) {
        chip->setChecked(!chip->isHidden() && chip->text() == reason);
    }
    _refundGroup->button(_model.refundToAccount() ? 1 : 0)->setChecked(true);
    const QColor onAccent = AppTheme::instance().colors().onAccent;
    if (_actions->isSaving()) {
        _saveButton->setText(L::rdSaving());
        _saveButton->setIcon(KitIcons::icon(QStringLiteral("refresh"), onAccent, 18));
    } else {
        _saveButton->setText(_model.isEditing() ? L::rdSaveEdit() : L::rdConfirm());
        _saveButton->setIcon(KitIcons::icon(QStringLiteral("check_circle"), onAccent, 18));
    }
    _saveButton->setEnabled(!_actions->isSaving() && !cart.isEmpty());
}

void ReturnsDeskDialog::refreshSuccess() {
    _successLine->setText(_model.successLine());
    const QString partner = _actions->lastVoucher().partnerName.trimmed();
    _successPartner->setVisible(!partner.isEmpty());
    _successPartner->setText(partner);
    const QString reason = _actions->lastVoucher().reason.trimmed();
    _successReason->setVisible(!reason.isEmpty());
    _successReason->setText(L::rdSuccessReason(reason));
}

void ReturnsDeskDialog::snack(const QString& text, bool error) {
    if (!text.isEmpty()) {
        SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
    }
}

void ReturnsDeskDialog::playPick() { ProductPickSound::playIfEnabled(_soundsEnabled); }
