/*
 * Redraws the parts of the transfer screen from its state: the toolbar chips, the product list,
 * the draft lines and the history. Each part is emptied and built anew, and its entries carry only
 * a product id or a history index back to the handlers. What the product list shows depends on the
 * loaded products, the source stock held by the draft and the search text, so it has to be redrawn
 * when one of them changes. The line buttons lead back to the draft handlers, which call the
 * drawing functions again.
 */
#include "inventory/ui/warehouse_transfer_screen.h"

#include "inventory/ui/warehouse_transfer_view_parts.h"
#include "invoicing/barcode_scan_match.h"
#include "l10n/app_localizations.h"
#include "printing/warehouse_transfer_note_pdf.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_toolbar_chip.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Tries the format with milliseconds first, then plain ISO. Seconds are dropped for display, so
// 14:07:09.250 reads 14:07. Text that fits neither format gives an empty string, and the history
// entry then goes without a date.
QString transferHistoryDate(const QString& stored) {
    QDateTime when = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(stored, Qt::ISODate);
    }
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}
} // namespace

// ---- Drawing ----

void WarehouseTransferScreen::_showToolbar() {
    QLayout* l = _toolbar->layout();
    // takeAt hands the layout item over to the caller, so it is deleted here. Its widget is a
    // separate object and has to be removed as well; the stretches have none.
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // The cast holds because _buildWorkspace gives the toolbar a QHBoxLayout; another layout type
    // there would break it.
    auto* row = static_cast<QHBoxLayout*>(l);
    row->addStretch();
    const QColor seed = AppTheme::instance().seedColor();
    const auto chip = [&](bool source) {
        ModuleToolbarChip::Options o;
        o.labelMaxWidth = 110;
        o.tooltip = source ? L::whTransferFromTooltip() : L::whTransferToTooltip();
        // Captures source by value, since the tap comes long after this function and its locals
        // are gone.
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

// The products that can be transferred: services are left out, and so is stock that does not
// exceed the tolerance, which would otherwise list leftovers of rounding.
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
    // Exact matches push the partial ones out. With one exact and three partial matches only the
    // one is listed; with no exact match the three are.
    return m.exact.empty() ? m.partial : m.exact;
}

void WarehouseTransferScreen::_showProducts() {
    // Without the list widget there is nothing to draw yet.
    if (!_productList) {
        return;
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    const std::vector<ProductRow> shown = shownProducts();
    _productsHeading->setText(L::whTransferProductsHeading(static_cast<qint64>(shown.size())));
    // Painting is held back while the rows are replaced, so the list is not repainted for each
    // one.
    _productList->setUpdatesEnabled(false);
    _productList->clear();
    QColor tint = seed;
    tint.setAlpha(36);
    const QIcon add = KitIcons::icon(QStringLiteral("add_circle"), seed, 20);
    for (const ProductRow& p : shown) {
        // The available figure is the whole source stock, not lowered by the draft. With 8 in
        // stock and 3 drafted, the row shows 8 as available and adds 3 as being in the list.
        QString line = L::whTransferAvailable(WarehouseTransferNotePdf::quantityText(_draft.sourceQuantity(p.id)));
        const bool inDraft = _draft.contains(p.id);
        if (inDraft) {
            line += QLatin1Char(' ') + L::whTransferInListSuffix(WarehouseTransferNotePdf::quantityText(_draft.draftQuantity(p.id)));
        }
        auto* item = new QListWidgetItem(add, (p.name.isEmpty() ? QStringLiteral("-") : p.name) + QLatin1Char('\n') + line);
        // The press and click handlers read the product id back from this role.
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
        // An empty list has two causes: the source has nothing to transfer, or the search matched
        // none of what it has. Checking the list before the search tells them apart.
        _productsEmpty->setText(_inSource().empty() ? L::whTransferNoStockIn(warehouseName(_sourceId))
                                                    : L::whTransferNoSearchResults());
    }
}

void WarehouseTransferScreen::_showLines() {
    using Parts = WarehouseTransferViewParts;
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    _linesHeading->setText(L::whTransferLinesHeading(static_cast<qint64>(_draft.lines().size())));
    _clearButton->setVisible(!_draft.isEmpty());
    while (QLayoutItem* item = _linesLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // The redraw often runs inside the click of a button in one of these rows. Deleting
            // the row at once would destroy that button while its signal is still being handled,
            // so deletion waits for the event loop.
            w->deleteLater();
        }
        delete item;
    }
    for (const WarehouseTransferDraft::Line& line : _draft.lines()) {
        auto* row = new QFrame(_linesBox);
        row->setObjectName(QStringLiteral("transferLine"));
        row->setProperty("productId", line.productId);
        // The object name in the selector keeps the border on the frame. Without a selector the
        // rule would also apply to the labels and buttons inside.
        row->setStyleSheet(QStringLiteral("#transferLine { border: 1px solid %1; border-radius: 10px; }").arg(AppDesign::css(c.lineCard)));
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(10, 6, 10, 6);
        auto* texts = new QVBoxLayout;
        texts->addWidget(Parts::label(line.productName,
                                      QStringLiteral("font-weight: 700; color: %1;").arg(AppDesign::css(c.textStrong)),
                                      row));
        texts->addWidget(Parts::label(L::whTransferLineAvailable(_draft.sourceQuantity(line.productId)),
                                      QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)), row));
        l->addLayout(texts, 1);
        // The handlers need their own copy of the id, because the line it comes from is gone once
        // the draft drops it.
        const QString id = line.productId;
        // Each call also appends the button to the row, so the order of the calls below is the
        // order on screen: minus, quantity, plus, delete.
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
        auto* qty = Parts::label(WarehouseTransferNotePdf::quantityText(line.quantity),
                                 QStringLiteral("font-weight: 800; font-size: 15px; color: %1; min-width: 34px;")
                                     .arg(AppDesign::css(c.textStrong)),
                                 row);
        qty->setAlignment(Qt::AlignCenter);
        l->addWidget(qty);
        connect(button(QStringLiteral("add"), seed, QStringLiteral("transferLinePlus")), &QToolButton::clicked, this,
                [this, id] { incrementLine(id); });
        connect(button(QStringLiteral("delete_outline"), c.errorStrong, QStringLiteral("transferLineDelete")),
                &QToolButton::clicked, this, [this, id] { removeLine(id); });
        _linesLayout->addWidget(row);
    }
    // Takes up the spare height so that a few rows stay at the top. The loop above removes it
    // again on the next redraw.
    _linesLayout->addStretch();
    _linesEmpty->setVisible(_draft.isEmpty());
    // The box sits in the scroll area's viewport, so its second parent is the scroll area itself.
    // Hiding that leaves its place to the empty text.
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
        const QString when = transferHistoryDate(t.transferDate);
        if (!when.isEmpty()) {
            // Kept in its own reading order inside the right-to-left line.
            parts << BidiText::kLeftToRightIsolate + when + BidiText::kPopDirectionalIsolate;
        }
        parts << L::whTransferItemCount(t.lineCount);
        auto* item = new QListWidgetItem(icon, routeText(t.fromWarehouseName, t.toWarehouseName) + QLatin1Char('\n') +
                                                   parts.join(QStringLiteral(" · ")));
        // This is a position in _history, so the list has to be redrawn whenever _history is
        // reloaded, or a click would open another transfer.
        item->setData(Qt::UserRole, static_cast<int>(i));
        _historyList->addItem(item);
    }
}
