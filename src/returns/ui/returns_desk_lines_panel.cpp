/*
 * Shows the cart of a return as a table whose rows carry a quantity stepper and a delete button,
 * or a hint when the cart is empty. draw picks the page and passes the cart to rebuildTable, which
 * keeps the leading rows whose keys are unchanged and builds the rest anew. fitColumns then shares
 * out the width, after each rebuild and whenever the table's viewport is resized. The panel
 * changes no cart itself: steppers and buttons emit signals with the line's key, and the next draw
 * shows the outcome.
 */
#include "returns/ui/returns_desk_lines_panel.h"

#include "l10n/app_localizations.h"
#include "l10n/app_text_table.h"
#include "returns/returns_desk_model.h"
#include "returns/ui/returns_desk_look.h"
#include "returns/ui/returns_qty_stepper.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// The least width of the product names: two short words on a line.
constexpr int kLeastProductWidth = 72;
} // namespace

ReturnsDeskLinesPanel::ReturnsDeskLinesPanel(DocumentSide side, EditorMoneyFormat money, QWidget* parent)
    : QWidget(parent), _side(side), _money(std::move(money)) {
    setObjectName(QStringLiteral("returnsDeskLines"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildBar());
    // The stack has to exist before the two build calls, which use it as parent. The order of
    // adding sets the page numbers draw relies on: 0 for the hint, 1 for the table.
    _stack = new QStackedWidget(this);
    _stack->addWidget(buildEmpty());
    _stack->addWidget(buildTable());
    v->addWidget(_stack, 1);
}

// The three buttons only emit signals; draw decides which of them show, from the products pane,
// the returnable lines and the cart.
QWidget* ReturnsDeskLinesPanel::buildBar() {
    const QColor accent = ModuleScreenChrome::invoiceAccent(_side);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("returnsDeskLinesBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#returnsDeskLinesBar{background:%1;border-bottom:1px solid %2;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(_side)),
                 AppDesign::css(AppTheme::instance().colors().lineSoft)));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(12, 6, 12, 6);
    bl->setSpacing(8);
    _showProducts =
        new QPushButton(KitIcons::icon(QStringLiteral("warehouse"), accent, 18), L::rdProductsButton(), bar);
    _showProducts->setObjectName(QStringLiteral("returnsDeskShowProducts"));
    _showProducts->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(_showProducts);
    connect(_showProducts, &QPushButton::clicked, this, &ReturnsDeskLinesPanel::showProductsPressed);
    _fillAll = new QPushButton(L::rdFillAll(), bar);
    _fillAll->setObjectName(QStringLiteral("returnsDeskFillAll"));
    _fillAll->setFlat(true);
    _fillAll->setAutoDefault(false);
    connect(_fillAll, &QPushButton::clicked, this, &ReturnsDeskLinesPanel::fillAllPressed);
    _emptyCart = new QPushButton(L::rdEmptyCart(), bar);
    _emptyCart->setObjectName(QStringLiteral("returnsDeskEmptyCart"));
    _emptyCart->setFlat(true);
    _emptyCart->setAutoDefault(false);
    connect(_emptyCart, &QPushButton::clicked, this, &ReturnsDeskLinesPanel::emptyCartPressed);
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
    return bar;
}

QWidget* ReturnsDeskLinesPanel::buildEmpty() {
    auto* empty = new QWidget(_stack);
    auto* el = new QVBoxLayout(empty);
    el->addStretch(1);
    auto* basket = new QLabel(empty);
    // The radius of 32 in the style sheet is half of this side, which makes the square a circle.
    basket->setFixedSize(64, 64);
    basket->setAlignment(Qt::AlignCenter);
    QColor soft = ModuleScreenChrome::invoiceAccent(_side);
    soft.setAlphaF(0.85);
    basket->setPixmap(KitIcons::pixmap(QStringLiteral("point_of_sale"), soft, 32));
    basket->setStyleSheet(QStringLiteral("background:%1;border-radius:32px;")
                              .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(_side))));
    // Created without text, because the hint depends on the context, the products pane and the
    // partner word that draw is given.
    _empty = ReturnsDeskLook::mutedLabel(QString(), empty);
    _empty->setObjectName(QStringLiteral("returnsDeskLinesEmpty"));
    el->addWidget(basket, 0, Qt::AlignHCenter);
    el->addWidget(_empty);
    el->addStretch(1);
    return empty;
}

// Makes the table without rows and sets what stays the same for all of them. Cells hold either
// text items or widgets: columns 1, 2, 5 and 8 get widgets in rebuildTable, the others items.
QTableWidget* ReturnsDeskLinesPanel::buildTable() {
    const QColor accent = ModuleScreenChrome::invoiceAccent(_side);
    const AppStyleColors& colors = AppTheme::instance().colors();
    _table = new QTableWidget(0, 9, _stack);
    _table->setObjectName(QStringLiteral("returnsDeskLinesTable"));
    _table->setHorizontalHeaderLabels({L::rdColNumber(), L::rdColProduct(), L::rdColUnit(), L::rdColInvoice(),
                                       L::rdColPrice(), L::rdColQty(), L::rdColRemaining(), L::rdColTotal(),
                                       QString()});
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(52);
    _table->horizontalHeader()->setFixedHeight(40);
    _table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:%1;font-weight:700;border:none;padding:4px;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceTableHeaderBg(_side))));
    _table->setAlternatingRowColors(true);
    // The unit pills are styled here once, not each by a sheet of its own.
    QColor pill = accent;
    pill.setAlphaF(0.10);
    _table->setStyleSheet(
        QStringLiteral("QTableWidget{alternate-background-color:%1;background:%2;border:none;}"
                       "QLabel#returnsDeskUnitChip{background:%3;color:%4;border-radius:10px;"
                       "padding:2px 8px;font-weight:700;font-size:12px;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(_side)),
                 AppDesign::css(colors.surfaceCard), AppDesign::css(pill), AppDesign::css(accent)));
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    // Cells cannot be typed into; a quantity changes only through the stepper in its cell.
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setWordWrap(true);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* h = _table->horizontalHeader();
    h->setMinimumSectionSize(32);
    // Fixed means the user cannot drag the columns, so the widths fitColumns works out stay in
    // force.
    h->setSectionResizeMode(QHeaderView::Fixed);
    // #, product, unit, invoice, price, quantity, remaining, total, delete.
    const int widths[] = {32, 140, 72, 64, 96, 132, 72, 104, 40};
    for (int c = 0; c < 9; ++c) {
        _table->setColumnWidth(c, widths[c]);
    }
    // The viewport is watched, not the table, because it also shrinks when the vertical scroll bar
    // appears and the table's own size stays the same.
    _table->viewport()->installEventFilter(this);
    return _table;
}

void ReturnsDeskLinesPanel::draw(const ReturnsDeskModel& model, bool productsShown, const QString& partnerWord) {
    const bool context = model.hasContext();
    const ReturnsDeskCart& cart = model.cart();
    _showProducts->setVisible(!productsShown);
    _fillAll->setVisible(!model.returnableLines().empty());
    _emptyCart->setVisible(!cart.isEmpty());
    if (cart.isEmpty()) {
        _empty->setText(context ? (productsShown ? L::rdLinesEmptyShown() : L::rdLinesEmptyHidden())
                                : L::rdLinesEmptyIdle(partnerWord));
    }
    _stack->setCurrentIndex(cart.isEmpty() ? 0 : 1);
    // Called for an empty cart too, so that the rows and keys of the last cart are dropped while
    // the hint is showing.
    rebuildTable(model);
}

// Rows are matched by line key from the top, and the first difference ends the match. Going from
// keys A, B, C to A, C keeps one row and builds C again; adding D to A, B, C keeps three and
// builds only D. A kept row holds on to its widgets, so a stepper in use is not replaced under the
// user's hands.
void ReturnsDeskLinesPanel::rebuildTable(const ReturnsDeskModel& model) {
    const std::vector<ReturnsDeskCartLine>& lines = model.cart().lines();
    QStringList keys;
    for (const ReturnsDeskCartLine& l : lines) {
        keys << l.lineKey;
    }
    int kept = 0;
    while (kept < keys.size() && kept < _tableKeys.size() && keys[kept] == _tableKeys[kept]) {
        ++kept;
    }
    // Cutting the table to the kept rows deletes the cell widgets of all later ones, whose
    // handlers hold the keys of lines that have moved or gone. Only then does it grow to the new
    // size.
    if (kept < _table->rowCount()) {
        _table->setRowCount(kept);
    }
    _table->setRowCount(static_cast<int>(lines.size()));
    _tableKeys = keys;
    if (_removeIcon.isNull()) {
        _removeIcon = KitIcons::icon(QStringLiteral("delete_outline"), AppTheme::instance().colors().errorText, 20);
    }
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const ReturnsDeskCartLine& line = lines[static_cast<size_t>(i)];
        // The handlers below outlive this loop and the reference into the cart, so they capture a
        // copy of the key.
        const QString key = line.lineKey;
        // Writes a text cell, making its item on first use and reusing it in a kept row. Bold is
        // only ever switched on, so a column has to ask for it every time or not at all.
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
        setText(4, _money.format(line.unitPrice));
        setText(6, AppTextTable::fixedDecimals(line.maxQuantity, 2));
        // The total is worked out here for each draw: a quantity of 3 at 12.50 shows 37.50. Kept
        // rows get it too, as their quantity may have changed.
        setText(7, _money.format(line.quantity * line.unitPrice), true);
        // Name, unit and delete button of a kept row stay as built, so this relies on a key
        // standing for the same product and unit.
        if (i < kept) {
            QWidget* cell = _table->cellWidget(i, 5);
            // The cell widget is the box around the stepper, so the stepper has to be looked up
            // inside it.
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
        // A unit label wider than 90 pixels is cut with an ellipsis, so a long one cannot widen
        // the pill without limit.
        unit->setText(unit->fontMetrics().elidedText(line.unitLabel, Qt::ElideRight, 90));
        unit->setAlignment(Qt::AlignCenter);
        // A cell widget is stretched to fill its cell; the box takes that stretch and the pill
        // keeps its own size in the middle.
        auto* unitBox = new QWidget(_table);
        auto* ul = new QHBoxLayout(unitBox);
        ul->setContentsMargins(4, 0, 4, 0);
        ul->addWidget(unit, 0, Qt::AlignCenter);
        _table->setCellWidget(i, 2, unitBox);
        auto* stepper = new ReturnsQtyStepper(line.quantity, line.maxQuantity, _table);
        // Queued, because the answer to the signal may redraw the table and delete this very
        // stepper, which must first have returned from its own event. The delete button below is
        // connected the same way for the same reason.
        connect(
            stepper, &ReturnsQtyStepper::quantityChosen, this,
            [this, key](double q) { emit quantityChosen(key, q); }, Qt::QueuedConnection);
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
            remove, &QToolButton::clicked, this, [this, key] { emit removePressed(key); }, Qt::QueuedConnection);
        _table->setCellWidget(i, 8, remove);
    }
    // Comes last, since the widths and row heights are measured from the texts and name labels
    // just set.
    fitColumns();
}

// Reacts to the viewport's resize and lets the event go on, so the table still lays itself out.
bool ReturnsDeskLinesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _table->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
    }
    return QWidget::eventFilter(watched, event);
}

// The product name takes what the other columns leave, its words wrapping
// onto more lines in a small window, never under kLeastProductWidth.
void ReturnsDeskLinesPanel::fitColumns() {
    // Price and total grow with their longest text and never fall below their least width: a price
    // 90 pixels wide gives 90 + 20 = 110, one of 60 gives 96.
    for (const auto& [column, least] : {std::pair{4, 96}, std::pair{7, 104}}) {
        int widest = least;
        for (int r = 0; r < _table->rowCount(); ++r) {
            if (const QTableWidgetItem* item = _table->item(r, column)) {
                // Measured in the item's own font, as the totals are bold and wider than plain
                // text.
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
    // At the starting widths the other columns take 612 pixels. A viewport of 800 leaves 188 for
    // the name; one of 650 would leave 38, so the name gets 72 and the table scrolls sideways.
    _table->setColumnWidth(1, std::max(kLeastProductWidth, _table->viewport()->width() - others));
    // The table asks for the room of every column with the least product
    // width, so the products beside it give way before the remaining
    // quantity and the total scroll out of sight.
    const int need = others + kLeastProductWidth + 2 * _table->frameWidth() + _table->verticalScrollBar()->sizeHint().width();
    // A new minimum can resize the viewport and lead back here through eventFilter; setting it
    // only when it differs lets that come to rest.
    if (_table->minimumWidth() != need) {
        _table->setMinimumWidth(need);
    }
    // Heights follow the final name width, because a narrower column wraps onto more lines. A name
    // needing 60 pixels gets a row of 68, while one needing 20 keeps the least height of 52.
    for (int r = 0; r < _table->rowCount(); ++r) {
        if (auto* name = qobject_cast<QLabel*>(_table->cellWidget(r, 1))) {
            _table->setRowHeight(r, std::max(52, name->heightForWidth(_table->columnWidth(1)) + 8));
        }
    }
}
