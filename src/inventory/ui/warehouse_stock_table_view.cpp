/*
 * Shows the inventory table with wrapped names and warehouse chips, and sizes its columns and rows
 * to their contents. Model changes, resizing and showing all lead to fitToContents, which sets the
 * column widths first and then asks the delegate how tall each row must be at those widths. The
 * delegate measures and paints chips through one shared layout, which also tells the mouse
 * handling whether some are left out. Wheel and drag movement both end in scrollTableBy, with the
 * horizontal direction turned round for right-to-left layouts.
 */
#include "inventory/ui/warehouse_stock_table_view.h"

#include "inventory/ui/warehouse_stock_table_model.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/figure_columns.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int kPadX = 8;
constexpr int kPadY = 4;
constexpr int kChipGap = 4;
// Floor for the row height in fitToContents; a long name or a second line of chips can only raise
// it.
constexpr int kLeastRowHeight = 56;

QFont nameFont(const QFont& base) {
    QFont bold = base;
    bold.setBold(true);
    return bold;
}
// The lower bound of 6 also covers a font set in pixels, for which Qt reports a point size of -1.
QFont tagFont(const QFont& base) {
    QFont small = base;
    small.setPointSizeF(std::max(6.0, base.pointSizeF() - 1.5));
    return small;
}
QFont chipFont(const QFont& base) {
    QFont small = base;
    small.setPointSizeF(std::max(6.0, base.pointSizeF() - 1));
    return small;
}

// Where each chip of a distribution stands within a width, from the
// reading side. Warehouses below zero come first, so a shortage is never
// the one left out; at most kChipLines lines are drawn, and when the chips
// need more the last place is a "+N" mark for the rest (a tap or a hover
// over the cell lists them all).
struct ChipLayout {
    static constexpr int kChipLines = 2;
    std::vector<int> order;    // model positions of the chips drawn, in drawing order
    std::vector<QRect> places; // their places, then the mark's when there is one
    int hidden = 0;            // chips left for the mark
    int height = 0;

    // Tries all chips first, then one fewer each time, until chips and mark fit the lines. With
    // five chips 90 wide in a width of 200, two fit a line. Five need three lines; four plus "+1"
    // still push the mark to a third line if it is wider than 12; three plus "+2" fit, so hidden
    // is 2.
    ChipLayout(const QFontMetrics& fm, const QStringList& chips, const QVariantList& belowZero, int width) {
        // Two passes keep the model's order inside each group: flags false, true, false give the
        // order 1, 0, 2. A chip without a flag counts as not below zero.
        std::vector<int> all;
        for (int i = 0; i < chips.size(); ++i) {
            if (i < belowZero.size() && belowZero[i].toBool()) {
                all.push_back(i);
            }
        }
        for (int i = 0; i < chips.size(); ++i) {
            if (!(i < belowZero.size() && belowZero[i].toBool())) {
                all.push_back(i);
            }
        }
        const int h = fm.height() + 4;
        // The most chips that fit the lines, with a mark for the rest if any.
        for (int shown = int(all.size()); shown >= 0; --shown) {
            QStringList texts;
            for (int k = 0; k < shown; ++k) {
                texts << chips[all[size_t(k)]];
            }
            const int rest = int(all.size()) - shown;
            if (rest > 0) {
                texts << mark(rest);
            }
            std::vector<QRect> at;
            int x = 0;
            int y = 0;
            int lines = 1;
            for (const QString& text : texts) {
                // The 12 pixels are room around the text, six on either side once it is centred. A
                // chip wider than the cell is cut to the full width.
                const int w = std::min(width, fm.horizontalAdvance(text) + 12);
                // The first chip of a line never wraps, so one as wide as the cell does not leave
                // an empty line above it.
                if (x > 0 && x + w > width) {
                    x = 0;
                    y += h + kChipGap;
                    ++lines;
                }
                at.emplace_back(x, y, w, h);
                x += w + kChipGap;
            }
            // With no chips shown there is nothing left to drop, so that try is accepted whatever
            // its line count and the loop always ends with a layout.
            if (lines <= kChipLines || shown == 0) {
                order.assign(all.begin(), all.begin() + shown);
                places = std::move(at);
                hidden = rest;
                // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1.
                // With chips 20 high the second line starts at 24, its bottom is 43 and the height
                // is 44.
                height = places.empty() ? 0 : places.back().bottom() + 1;
                return;
            }
        }
    }
    static QString mark(int rest) { return QStringLiteral("+") + QString::number(rest); }
};

// Paints the name with its tags and the distribution chips; a row is as
// tall as its wrapped name and all its chips.
class WarehouseStockCellDelegate : public QStyledItemDelegate {
public:
    explicit WarehouseStockCellDelegate(QTableView* view) : QStyledItemDelegate(view), _view(view) {}

    // Measures against the column's present width, so columns have to be resized before rows are.
    // The totals row, services, cells without chips and the plain columns take the standard hint.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int col = index.column();
        const int width = _view->columnWidth(col) - 2 * kPadX;
        if (index.data(WarehouseStockTableModel::kTotalsRole).toBool() || width <= 0) {
            return QStyledItemDelegate::sizeHint(option, index);
        }
        if (col == WarehouseStockTableModel::NameColumn) {
            const QFontMetrics fm(nameFont(option.font));
            const QString name = index.data(Qt::DisplayRole).toString();
            // The rectangle is made far taller than any name needs, so that only the width limits
            // the wrapping and the full height comes back.
            int h = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, name).height();
            if (!index.data(WarehouseStockTableModel::kTagsRole).toString().isEmpty()) {
                h += QFontMetrics(tagFont(option.font)).height();
            }
            return {width, h + 2 * kPadY};
        }
        const QStringList chips = index.data(WarehouseStockTableModel::kChipsRole).toStringList();
        if (col == WarehouseStockTableModel::WarehousesColumn && !chips.isEmpty() &&
            !index.data(WarehouseStockTableModel::kServiceRole).toBool()) {
            return {width, chipsOf(option.font, index, width).height + 2 * kPadY};
        }
        return QStyledItemDelegate::sizeHint(option, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int col = index.column();
        const bool totals = index.data(WarehouseStockTableModel::kTotalsRole).toBool();
        // These cells need no custom drawing; the base delegate takes their text, colours, font
        // and alignment from the model's roles.
        if (totals || (col != WarehouseStockTableModel::NameColumn && col != WarehouseStockTableModel::WarehousesColumn)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        // The base paint is not called for the cells below, so the row colour has to be filled in
        // here.
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        const bool rtl = option.direction == Qt::RightToLeft;
        const QRect area = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
        const AppStyleColors& c = AppTheme::instance().colors();
        if (col == WarehouseStockTableModel::NameColumn) {
            const QString tags = index.data(WarehouseStockTableModel::kTagsRole).toString();
            const QFont small = tagFont(option.font);
            const QFontMetrics sm(small);
            const int tagsHeight = tags.isEmpty() ? 0 : sm.height();
            // Leaves a strip at the bottom for the tags, so the name is centred in what remains
            // above it.
            const QRect nameRect = area.adjusted(0, 0, 0, -tagsHeight);
            painter->setFont(nameFont(option.font));
            painter->setPen(c.invReportInk);
            // The whole name, on as many lines as it needs.
            painter->drawText(nameRect, int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)) | Qt::TextWordWrap,
                              index.data(Qt::DisplayRole).toString());
            if (!tags.isEmpty()) {
                painter->setFont(small);
                painter->setPen(index.data(WarehouseStockTableModel::kTagsAlertRole).toBool() ? c.invWhQtyNegative
                                                                                              : c.textMuted);
                painter->drawText(QRect(area.left(), area.bottom() - tagsHeight, area.width(), tagsHeight),
                                  int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)) | Qt::TextWordWrap,
                                  tags);
            }
            painter->restore();
            return;
        }
        const QStringList chips = index.data(WarehouseStockTableModel::kChipsRole).toStringList();
        // A service, or a product without any warehouse entry, shows the model's text in the
        // model's colour instead of chips.
        if (index.data(WarehouseStockTableModel::kServiceRole).toBool() || chips.isEmpty()) {
            painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
            painter->drawText(area, int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)),
                              index.data(Qt::DisplayRole).toString());
            painter->restore();
            return;
        }
        const QVariantList belowZero = index.data(WarehouseStockTableModel::kChipsBelowZeroRole).toList();
        painter->setFont(chipFont(option.font));
        painter->setRenderHint(QPainter::Antialiasing);
        const ChipLayout laid = chipsOf(option.font, index, area.width());
        for (size_t k = 0; k < laid.places.size(); ++k) {
            const QRect& at = laid.places[k];
            // The layout counts x from the reading side, so a right-to-left cell mirrors it. In an
            // area from 8 to 107, a chip at x = 0 and 30 wide starts at 107 - 0 - 30 + 1 = 78 and
            // ends at 107.
            const QRect chip(rtl ? area.right() - at.x() - at.width() + 1 : area.left() + at.x(), area.top() + at.y(),
                             at.width(), at.height());
            // places has one entry more than order exactly when there is a mark, and that entry
            // comes last.
            const bool isMark = k >= laid.order.size();
            // This is the position in the model, not the drawing place, so text, flag and colour
            // stay with their warehouse when shortages are moved to the front.
            const int i = isMark ? -1 : laid.order[k];
            // A warehouse below zero stands out in the alert colour.
            const QColor colour = isMark ? c.textMuted
                                  : i < belowZero.size() && belowZero[i].toBool() ? c.invWhQtyNegative
                                                                                  : WarehouseStockTableModel::chipColor(i);
            QColor fill = colour;
            fill.setAlphaF(0.12);
            QColor border = colour;
            border.setAlphaF(0.35);
            QPainterPath path;
            // The half-pixel inset puts the one-pixel border on pixel centres, which keeps it
            // sharp under antialiasing and inside the chip.
            path.addRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            painter->fillPath(path, fill);
            painter->setPen(border);
            painter->drawPath(path);
            painter->setPen(colour);
            painter->drawText(chip, Qt::AlignCenter, isMark ? ChipLayout::mark(laid.hidden) : chips[i]);
        }
        painter->restore();
    }

    // The chips of a cell laid out in its width (the padding taken off).
    static ChipLayout chipsOf(const QFont& font, const QModelIndex& index, int width) {
        // Measuring, painting and the tap test all come through here; a change of font or chip
        // data made elsewhere would let row heights and drawn chips drift apart.
        return ChipLayout(QFontMetrics(chipFont(font)), index.data(WarehouseStockTableModel::kChipsRole).toStringList(),
                          index.data(WarehouseStockTableModel::kChipsBelowZeroRole).toList(), width);
    }

private:
    QTableView* _view;
};

} // namespace

WarehouseStockTableView::WarehouseStockTableView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("warehouseStockTable"));
    setItemDelegate(new WarehouseStockCellDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Affects the cells drawn by the base delegate; names wrap all the same because the custom
    // paint asks for it itself.
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(56);
    horizontalHeader()->setFixedHeight(40);
    // fitToContents also hands this minimum to columnWidthsFor, where it is the least width of
    // every column.
    horizontalHeader()->setMinimumSectionSize(90);
    horizontalHeader()->setDefaultSectionSize(120);
    horizontalHeader()->setSectionsClickable(true);
}

void WarehouseStockTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    if (!model) {
        return;
    }
    // Fitted as the rows change, while the model's rows are the ones it
    // reports; a hidden table is fitted when it is shown.
    const auto fit = [this] { fitToContents(); };
    // Connected after the base class has attached the model, so the view and its headers have
    // dealt with a change before the fitting asks for section sizes.
    connect(model, &QAbstractItemModel::modelReset, this, fit);
    connect(model, &QAbstractItemModel::rowsInserted, this, fit);
    connect(model, &QAbstractItemModel::dataChanged, this, fit);
    connect(model, &QAbstractItemModel::layoutChanged, this, fit);
    fit();
}

// The widths are shared out of the viewport's width, and row heights follow from them, so a new
// size means fitting both again.
void WarehouseStockTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitToContents();
}

// Fitting does nothing while the table is hidden, so changes made in that time are caught up with
// here.
void WarehouseStockTableView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    fitToContents();
}

// Columns come before rows, because the wrapped height of a name or a set of chips depends on the
// width just set. Each call measures every row, so its cost grows with the number of loaded rows.
void WarehouseStockTableView::fitToContents() {
    QAbstractItemModel* m = model();
    if (!m || !isVisible()) {
        return;
    }
    horizontalHeader()->setStretchLastSection(false);
    const QList<int> widths = columnWidthsFor(*m, font(), viewport()->width(), horizontalHeader()->minimumSectionSize());
    for (int col = 0; col < widths.size(); ++col) {
        // Sections that already have the right size are left alone, which avoids needless resize
        // signals and layout work.
        if (horizontalHeader()->sectionSize(col) != widths[col]) {
            horizontalHeader()->resizeSection(col, widths[col]);
        }
    }
    for (int row = 0; row < m->rowCount(); ++row) {
        const int needs = std::max({kLeastRowHeight, sizeHintForRowAt(row)});
        if (rowHeight(row) != needs) {
            setRowHeight(row, needs);
        }
    }
}

// Only the name and the warehouses are asked, as they are the cells that can grow beyond a line.
// The result may be below the minimum height; the caller applies that.
int WarehouseStockTableView::sizeHintForRowAt(int row) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int tallest = 0;
    for (int col : {int(WarehouseStockTableModel::NameColumn), int(WarehouseStockTableModel::WarehousesColumn)}) {
        tallest = std::max(tallest, itemDelegate()->sizeHint(option, model()->index(row, col)).height());
    }
    return tallest;
}

// Figure columns take what they need and the three text columns share the rest 4:2:4. With room
// 1200 and figure columns adding up to 500, the rest is 700, shared as 280, 140 and 280. If the
// category needs just 110, its spare 30 is split and the widths end as 295, 110 and 295.
QList<int> WarehouseStockTableView::columnWidthsFor(const QAbstractItemModel& model, const QFont& font, int room,
                                                    int least) {
    using M = WarehouseStockTableModel;
    QFont bold = font;
    bold.setWeight(QFont::Black);
    const QFontMetrics heavy(bold);
    // Header text, its sort mark and the cell padding.
    const auto headerWidth = [&](int col) {
        return heavy.horizontalAdvance(model.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString()) + 40;
    };
    // Starting at zero matters: the sum below runs over every column, and the text columns must
    // add nothing to it yet.
    QList<int> widths(M::ColumnCount, 0);
    // Figures and codes get the width of their widest value, bold or not.
    for (int col : {int(M::QtyColumn), int(M::CostColumn), int(M::SaleColumn), int(M::ValueColumn), int(M::BarcodeColumn)}) {
        widths[col] = std::max({least, headerWidth(col), FigureColumns::widest(model, col, bold).width + 2 * kPadX + 8});
    }
    int fixed = 0;
    for (int w : widths) {
        fixed += w;
    }
    // Names, categories and the distribution share the rest and wrap.
    const int readable[3] = {std::max({least, 160, headerWidth(M::NameColumn)}),
                             std::max({least, 100, headerWidth(M::CategoryColumn)}),
                             std::max({least, 180, headerWidth(M::WarehousesColumn)})};
    const int shareOf[3] = {4, 2, 4};
    const int columns[3] = {M::NameColumn, M::CategoryColumn, M::WarehousesColumn};
    const int widestCategory = FigureColumns::widest(model, M::CategoryColumn, font).width;
    // When the figure columns alone overfill the room, this is zero and the text columns fall back
    // to their readable minimum; the table is then wider than the viewport and scrolls sideways.
    const int rest = std::max(0, room - fixed);
    int given = 0;
    for (int k = 0; k < 3; ++k) {
        widths[columns[k]] = std::max(readable[k], rest * shareOf[k] / 10);
        given += widths[columns[k]];
    }
    // A category column wider than its longest name gives the rest away.
    const int categoryNeeds = std::max(readable[1], widestCategory + 2 * kPadX + 8);
    if (widths[M::CategoryColumn] > categoryNeeds) {
        const int spare = widths[M::CategoryColumn] - categoryNeeds;
        widths[M::CategoryColumn] = categoryNeeds;
        widths[M::NameColumn] += spare / 2;
        // Subtracting instead of halving again keeps the odd pixel: a spare of 31 goes out as 15
        // and 16.
        widths[M::WarehousesColumn] += spare - spare / 2;
    }
    // What rounding left goes to the name, so the table fills its sheet.
    if (given < rest) {
        widths[M::NameColumn] += rest - given;
    }
    return widths;
}

// Shift turns a purely vertical movement sideways, so (0, 60) becomes (60, 0). A movement that
// already has a horizontal part is passed on as it is.
QPoint WarehouseStockTableView::wheelAmounts(const QPoint& scrollDelta, bool shift) {
    int dx = scrollDelta.x();
    int dy = scrollDelta.y();
    if (shift && dy != 0 && dx == 0) {
        dx = dy;
        dy = 0;
    }
    return {dx, dy};
}

// Positive amounts move towards the bar's maximum. The target is clamped, so a long movement stops
// at the end, and a bar already there is not set again.
void WarehouseStockTableView::scrollTableBy(int dx, int dy) {
    for (auto [bar, amount] : {std::pair{horizontalScrollBar(), dx}, std::pair{verticalScrollBar(), dy}}) {
        if (!bar) {
            continue;
        }
        const int next = std::clamp(bar->value() + amount, 0, bar->maximum());
        if (next != bar->value()) {
            bar->setValue(next);
        }
    }
}

void WarehouseStockTableView::wheelEvent(QWheelEvent* event) {
    // The scroll delta in pixels, positive towards the end (a turn away from
    // the user scrolls up).
    QPoint delta = event->pixelDelta();
    if (delta.isNull()) {
        delta = event->angleDelta() / 2; // one notch: 60 pixels
    }
    // Qt reports a turn away from the user as positive, while a growing bar value moves down, so
    // both signs are flipped: one notch away is 120, halved to 60, and becomes -60.
    QPoint amounts = wheelAmounts(QPoint(-delta.x(), -delta.y()), event->modifiers().testFlag(Qt::ShiftModifier));
    // The horizontal bar runs the other way in a right-to-left table.
    if (layoutDirection() == Qt::RightToLeft) {
        amounts.setX(-amounts.x());
    }
    scrollTableBy(amounts.x(), amounts.y());
    // The base handler is not called, so the table does not scroll twice, and accepting keeps the
    // event from moving a parent as well.
    event->accept();
}

QString WarehouseStockTableView::distributionText(const QModelIndex& index) {
    return index.data(WarehouseStockTableModel::kChipsRole).toStringList().join(QLatin1Char('\n'));
}

bool WarehouseStockTableView::viewportEvent(QEvent* event) {
    // A hover over a distribution lists every warehouse of the product.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // Outside the cells the index is invalid and its column is -1, so the test fails; the
        // totals row has no chips and gives an empty text. Both go on to the standard handling.
        if (index.column() == WarehouseStockTableModel::WarehousesColumn && !distributionText(index).isEmpty()) {
            QToolTip::showText(help->globalPos(), distributionText(index), viewport());
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

// _last follows the pointer to give the step of each move, while _pressedAt stays put so the
// release can tell a tap from a drag.
void WarehouseStockTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _dragging = true;
        _last = event->position().toPoint();
        _pressedAt = _last;
    }
    QTableView::mousePressEvent(event);
}

void WarehouseStockTableView::mouseMoveEvent(QMouseEvent* event) {
    if (_dragging) {
        const QPoint now = event->position().toPoint();
        const QPoint moved = now - _last;
        _last = now;
        // The contents follow the pointer: dragging 10 pixels up gives moved.y() = -10 and scrolls
        // down by 10. Horizontally the sign is the other way round in a right-to-left table.
        scrollTableBy(layoutDirection() == Qt::RightToLeft ? moved.x() : -moved.x(), -moved.y());
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void WarehouseStockTableView::mouseReleaseEvent(QMouseEvent* event) {
    // A tap (not a drag) on a distribution with a "+N" mark opens the list
    // of all its warehouses.
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // A tap allows for a small slip: a release 3 right and 2 down counts (5), while 3 and 3 does
    // not (6). The column is checked before the layout, so an invalid index, whose column is -1,
    // is never laid out.
    if (_dragging && (at - _pressedAt).manhattanLength() < 6 &&
        index.column() == WarehouseStockTableModel::WarehousesColumn &&
        WarehouseStockCellDelegate::chipsOf(font(), index, columnWidth(index.column()) - 2 * kPadX).hidden > 0) {
        QToolTip::showText(viewport()->mapToGlobal(at), distributionText(index), viewport());
    }
    // Cleared after the tap test, which relies on it, and whichever button was released.
    _dragging = false;
    QTableView::mouseReleaseEvent(event);
}
