/*
 * Paints the product rows through Qt's delegate interface and tells what a point inside a cell
 * hits. Both painting and hit testing take their boxes from the same helpers (_thumbRect,
 * _trashRect, _moreRect), so an icon and its click area move together. The boxes are worked out as
 * if the layout ran left to right and are mirrored last, which keeps the arithmetic free of
 * direction cases. The row data, the column numbers and the display switches are read from the
 * model on each call. What is kept between calls is two caches, one of laid-out texts and one of
 * icon pixmaps, filled from const methods.
 */
#include "inventory/ui/product_browse_item_delegate.h"

#include "inventory/ui/product_browse_table_model.h"
#include "inventory/ui/product_thumbnail_cache.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/delegate_tooltip.h"
#include "ui_kit/kit_icons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <algorithm>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QStyle>
#include <QTextOption>
#include <cmath>

using L = AppLocalizations;

namespace {
constexpr int kPad = 8;

// Mirrors the box inside the cell when the direction is right to left and returns it unchanged
// otherwise. In a cell from x 0 and 100 wide, a box at 8 and 44 wide moves to 48, which leaves the
// same gap of 8 at the right edge. Apply it once, after the logical position is final: a second
// call would mirror the box back.
QRect visual(const QStyleOptionViewItem& option, const QRect& logical) {
    return QStyle::visualRect(option.direction, option.rect, logical);
}

// A missing value and one of blanks alone both come out empty, so callers need a single isEmpty()
// test.
QString trimmed(const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); }
} // namespace

// The model is not owned and is used without a null check, so it has to be there for as long as
// the delegate paints or answers hits. The fixed-width font is looked up once here and copied
// wherever a barcode needs another size.
ProductBrowseItemDelegate::ProductBrowseItemDelegate(Mode mode, const ProductBrowseTableModel* model, QObject* parent)
    : QStyledItemDelegate(parent), _mode(mode), _model(model), _mono(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {}

// Finds or builds the laid-out text, then places it in the box by hand, since a static text is
// drawn from its top left point. The returned size lets _paintName put the next line right under
// the name. Nothing is clipped here, so a caller whose text may outgrow the box has to set the
// clip first.
QSizeF ProductBrowseItemDelegate::_text(QPainter* p, const QRect& box, const QString& text, const QFont& font,
                                        Qt::Alignment align, bool wrap, Qt::LayoutDirection direction) const {
    // Laid out once per text, font and width: shaping the texts again on
    // every repaint is most of a frame.
    const Qt::Alignment horizontal = QStyle::visualAlignment(direction, align & Qt::AlignHorizontal_Mask);
    // Whatever changes the layout must be part of the key, or a text would be drawn with another's
    // shape. The width counts for wrapped text alone; the others use -1, so that resizing a column
    // does not lay them out again. Colour and vertical alignment are left out because they are
    // applied at drawing time. The separator is a control character, unlikely to occur in a
    // product text.
    const QString key = text + QLatin1Char('\x1f') + font.key() + QLatin1Char('\x1f') +
                        QString::number(wrap ? box.width() : -1) + QLatin1Char('\x1f') +
                        QString::number(int(horizontal)) + QLatin1Char('\x1f') + QString::number(int(direction));
    auto it = _texts.find(key);
    if (it == _texts.end()) {
        // Bounds the memory: past 6000 entries the whole cache is dropped, and the visible texts
        // are laid out again as they are painted. The clearing comes before the insert, so the new
        // entry survives it.
        if (_texts.size() > 6000) {
            _texts.clear();
        }
        QStaticText st(text);
        // Product texts are user data; without this, a name that looks like markup would be
        // rendered as rich text.
        st.setTextFormat(Qt::PlainText);
        // The alignment has already been resolved for the direction, and AlignAbsolute stops Qt
        // from mirroring it a second time.
        QTextOption option(horizontal | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        st.setTextOption(option);
        if (wrap) {
            st.setTextWidth(box.width());
        }
        // Does the layout now with the font that drawStaticText will use; a different font on the
        // painter would force a new layout.
        st.prepare(QTransform(), font);
        it = _texts.insert(key, st);
    }
    const QSizeF size = it->size();
    qreal x = box.left();
    // Wrapped text is as wide as the box and aligned inside its own layout, so it starts at the
    // left edge. Unwrapped text is as wide as its words and has to be shifted here.
    if (!wrap) {
        if (horizontal & Qt::AlignRight) {
            // QRect::right() is the last pixel inside the box, hence the +1: a box at 10 and 50
            // wide has right() 59, and a text 20 wide starts at 40 and ends at the edge, 60.
            x = box.right() + 1 - size.width();
        } else if (horizontal & Qt::AlignHCenter) {
            x = box.left() + (box.width() - size.width()) / 2;
        }
    }
    qreal y = box.top();
    // Text taller than the box gets a negative offset and sticks out equally above and below;
    // paint() clips to the box for that reason.
    if (align & Qt::AlignVCenter) {
        y = box.top() + (box.height() - size.height()) / 2;
    }
    p->setFont(font);
    p->drawStaticText(QPointF(x, y), *it);
    return size;
}

// The colour is in the key with its alpha, so a theme change leads to new pixmaps instead of the
// old tint. Entries are not evicted; the count stays low as long as names, colours and sizes come
// from small fixed sets.
QPixmap ProductBrowseItemDelegate::_icon(const QString& name, const QColor& color, int size) const {
    // Drawn once per name, colour and size: the rows repaint on every scroll.
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') + QString::number(size);
    auto it = _icons.constFind(key);
    if (it == _icons.constEnd()) {
        it = _icons.insert(key, KitIcons::pixmap(name, color, size, 2.0));
    }
    return *it;
}

int ProductBrowseItemDelegate::tableRowHeight(bool showImages, bool showBarcode) {
    const int base = showImages ? 52 : 44;
    // Gives 52 with neither, 60 with images, 70 with a barcode, and 76 with both, where the sum of
    // 78 meets the cap.
    return std::min(76, base + (showBarcode ? 18 : 0) + 8);
}

// In a table the thumbnail is centred vertically: a row 60 high puts the 44 pixel image 8 below
// the top. In a card it starts 12 below the top, level with the first text line, whose area begins
// after the card's margin of 4 and padding of 8.
QRect ProductBrowseItemDelegate::_thumbRect(const QStyleOptionViewItem& option) const {
    const int size = _mode == Mode::Table ? kTableThumb : kCardThumb;
    const QRect r = option.rect;
    const int top = _mode == Mode::Table ? r.top() + (r.height() - size) / 2 : r.top() + 12;
    return visual(option, QRect(r.left() + (_mode == Mode::Table ? kPad : 16), top, size, size));
}

// The click box is 30 square around an icon of 22, which is painted 4 in from its corner. Moving
// the box up by 4 keeps the icon itself centred: in a row 60 high the box covers 15 to 45 and the
// icon 19 to 41.
QRect ProductBrowseItemDelegate::_trashRect(const QStyleOptionViewItem& option) const {
    const QRect r = option.rect;
    return visual(option, QRect(r.left() + kPad, r.top() + (r.height() - kIcon) / 2, kIcon + 8, kIcon + 8)
                              .translated(0, -4));
}

QRect ProductBrowseItemDelegate::_moreRect(const QStyleOptionViewItem& option) const {
    const QRect r = option.rect;
    if (_mode == Mode::Card) {
        // The box ends 16 short of the card cell's right edge. _paintCard narrows its text area to
        // stop before it, so a change to either width has to be checked against the other.
        return visual(option, QRect(r.right() - 16 - kIcon - 8, r.top() + 10, kIcon + 8, kIcon + 8));
    }
    const bool trash = _model->display().canTrash;
    // With the trash icon shown, the box starts at 8 + 38 = 46, leaving 8 free after the trash box
    // that covers 8 to 38. Without it, the box takes the trash icon's place at 8.
    const int left = r.left() + kPad + (trash ? kIcon + 16 : 0);
    return visual(option, QRect(left, r.top() + (r.height() - kIcon) / 2 - 4, kIcon + 8, kIcon + 8));
}

// Asks hitAt() what lies at the point, so a tooltip appears exactly where a click would trigger
// the icon. The row and the thumbnail give an empty text.
QString ProductBrowseItemDelegate::tooltipAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                                             const QPoint& point) const {
    switch (hitAt(option, index, point)) {
    case Hit::Trash: return L::invProductCancelMenu();
    case Hit::More: return L::invTableActionColumn();
    case Hit::Row:
    case Hit::Thumbnail: break;
    }
    return {};
}

bool ProductBrowseItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                          const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event && DelegateTooltip::show(event, view, tooltipAt(option, index, event->pos()))) {
        return true;
    }
    // Away from the icons the default handling shows the model's ToolTipRole text, which is how a
    // shortened or clipped cell can be read in full.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// The option must carry the same rectangle the cell was painted with, because the boxes are
// derived from it. A row the model does not know counts as a plain row hit.
ProductBrowseItemDelegate::Hit ProductBrowseItemDelegate::hitAt(const QStyleOptionViewItem& option,
                                                               const QModelIndex& index, const QPoint& point) const {
    const ProductRow* row = _model->rowAt(index.row());
    if (!row) {
        return Hit::Row;
    }
    if (_mode == Mode::Table && index.column() == _model->actionsColumn()) {
        // The switch is tested along with the box: without the permission the "more" icon sits at
        // this very spot, and the box alone would report a trash click.
        if (_model->display().canTrash && _trashRect(option).contains(point)) {
            return Hit::Trash;
        }
        return _moreRect(option).contains(point) ? Hit::More : Hit::Row;
    }
    if (_mode == Mode::Card && _moreRect(option).contains(point)) {
        return Hit::More;
    }
    const bool nameCell = _mode == Mode::Card || index.column() == _model->nameColumn();
    // A thumbnail is drawn even for a product without an image path, but a click there is treated
    // as a click on the row, since there is no picture to open.
    if (nameCell && _model->display().showImages && !trimmed(row->imagePath).isEmpty() &&
        _thumbRect(option).contains(point)) {
        return Hit::Thumbnail;
    }
    return Hit::Row;
}

// A card's height follows the lines it will show, so these conditions have to match the ones in
// _paintCard; a line counted in one place alone leaves a gap or runs over the edge. Outside card
// mode the base class decides.
QSize ProductBrowseItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (_mode == Mode::Card) {
        const ProductRow* row = _model->rowAt(index.row());
        int lines = 2; // title and the price line
        if (row) {
            lines += _model->categoryName(*row).isEmpty() ? 0 : 1;
            lines += trimmed(row->unitName).isEmpty() ? 0 : 1;
            lines += (_model->display().showBarcode && !trimmed(row->barcode).isEmpty()) ? 1 : 0;
            lines += row->isFrozen ? 1 : 0;
        }
        // The thumbnail sets the minimum: two lines need 20 + 44 = 64, less than 48 + 24 = 72, so
        // the card is 80 high with its margins. With all six lines it is 20 + 132 + 8 = 160.
        return {option.rect.width(), std::max(kCardThumb + 24, 20 + lines * 22) + 8};
    }
    return QStyledItemDelegate::sizeHint(option, index);
}

// Cards are handed over whole. In a table the background is filled first, then the name and
// actions columns go to their own painters and the other columns are drawn as text from the model.
void ProductBrowseItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ProductRow* row = _model->rowAt(index.row());
    if (!row) {
        return;
    }
    if (_mode == Mode::Card) {
        _paintCard(p, option, *row);
        return;
    }
    // Cells are painted here rather than through the style: the table
    // repaints a dozen rows of eight cells on every scroll.
    const AppStyleColors& c = AppTheme::instance().colors();
    const bool alternate = option.features & QStyleOptionViewItem::Alternate;
    p->fillRect(option.rect, option.palette.color(alternate ? QPalette::AlternateBase : QPalette::Base));
    if (index.column() == _model->nameColumn()) {
        _paintName(p, option, *row);
        return;
    }
    if (index.column() == _model->actionsColumn()) {
        _paintActions(p, option);
        return;
    }
    QString text = index.data(Qt::DisplayRole).toString();
    if (index.column() == _model->quantityColumn() && !text.isEmpty()) {
        // A negative quantity keeps its sign in front in both directions.
        text = BidiText::leftToRight(text);
    }
    // The dash is what the model returns for a missing description, category or unit. The
    // comparison is by character, so the two literals must stay the same.
    const bool faded = text == QStringLiteral("—");
    // The description and the category may wrap, the other columns stay on one line. Past this
    // point it matters just whether the number is above 1; how many lines can be seen is decided
    // by the clip below.
    const int lines = index.column() == 1 ? 3 : (index.column() == 2 ? 2 : 1);
    const QRect box = option.rect.adjusted(6, 2, -6, -2);
    const QFontMetrics fm(option.font);
    if (lines == 1) {
        text = fm.elidedText(text, Qt::ElideRight, box.width());
    }
    p->save();
    p->setClipRect(box);
    p->setPen(faded ? c.textFaint : c.textStrong);
    const Qt::Alignment align =
        _model->isMoneyOrQuantityColumn(index.column()) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
    _text(p, box, text, option.font, align, lines > 1, option.direction);
    p->restore();
}

// Takes space from the left of `area` piece by piece: thumbnail, star, then the text lines. The
// area stays in logical coordinates and each piece is mirrored as it is drawn. setLeft() keeps the
// right edge, so the width shrinks along with it.
void ProductBrowseItemDelegate::_paintName(QPainter* p, const QStyleOptionViewItem& option,
                                           const ProductRow& row) const {
    const AppStyleColors& c = AppTheme::instance().colors();
    const auto& d = _model->display();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QRect area = option.rect.adjusted(kPad, 4, -kPad, -4);
    if (d.showImages) {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        p->drawPixmap(_thumbRect(option).topLeft(),
                      ProductThumbnailCache::thumbnail(row.imagePath.value_or(QString()), kTableThumb, dpr));
        area.setLeft(area.left() + kTableThumb + 8);
    }
    if (row.isFavorite) {
        const QRect star(area.left(), area.top() + (area.height() - 16) / 2, 16, 16);
        p->drawPixmap(visual(option, star).topLeft(), _icon(QStringLiteral("star"), c.warning, 16));
        area.setLeft(area.left() + 20);
    }
    // Lines: the name (bold, up to two), the barcode, the marks.
    QStringList marks;
    if (row.isService) {
        marks << L::invBrowseServiceItem();
    }
    if (row.isFrozen) {
        marks << L::invProductFrozenBadge();
    }
    const QString barcode = d.showBarcode ? trimmed(row.barcode) : QString();
    QFont bold = option.font;
    bold.setBold(true);
    QFont small = option.font;
    // Keeps small print readable: a 10 point font gives 8.5, an 8 point one stops at 7. A font set
    // in pixels reports -1 as its point size and gets 7 too.
    small.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1.5));
    QFont mono = _mono;
    mono.setPointSizeF(small.pointSizeF());
    const QFontMetrics fmBold(bold), fmSmall(small);
    const int extra = (barcode.isEmpty() ? 0 : fmSmall.height()) + (marks.isEmpty() ? 0 : fmSmall.height());
    // The barcode and the marks are served first and the name gets a second line if it still fits.
    // With an area 52 high, bold lines of 20 and one small line of 13, 39 are left, less than 40,
    // so the name stays on one line.
    const int nameLines = (area.height() - extra) >= 2 * fmBold.height() ? 2 : 1;
    const int nameH = nameLines * fmBold.height();
    int y = area.top() + std::max(0, (area.height() - nameH - extra) / 2);
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    const QString name = row.name.isEmpty() ? QStringLiteral("-") : row.name;
    p->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText) : c.textStrong);
    const QRect nameRect = visual(option, QRect(area.left(), y, area.width(), nameH));
    QString shown = name;
    // Estimates the fit by treating the lines as one long strip. Word wrap wastes room at line
    // ends, so the estimate can be too generous; the clip below hides a line too many.
    if (fmBold.horizontalAdvance(name) > area.width() * nameLines) {
        shown = fmBold.elidedText(name, Qt::ElideRight, area.width() * nameLines - 8);
    }
    p->save();
    p->setClipRect(nameRect);
    const QSizeF used = _text(p, nameRect, shown, bold, align, true, option.direction);
    p->restore();
    // Moves on by the height really used, so the barcode closes up under a name that needed one of
    // its two lines. The minimum keeps a text that wrapped further from pushing the lines below
    // out of the cell.
    y += std::min(nameH, int(std::ceil(used.height())));
    if (!barcode.isEmpty()) {
        p->setPen(c.textSecondary);
        _text(p, visual(option, QRect(area.left(), y, area.width(), fmSmall.height())), barcode, mono, align, false,
              option.direction);
        y += fmSmall.height();
    }
    if (!marks.isEmpty()) {
        // Both marks share one text and therefore one colour; the frozen mark decides it when a
        // service item is also frozen.
        p->setPen(row.isFrozen ? c.catalogAccent : c.textSecondary);
        _text(p, visual(option, QRect(area.left(), y, area.width(), fmSmall.height())), marks.join(QStringLiteral(" · ")),
              small, align, false, option.direction);
    }
    p->restore();
}

// Uses the boxes that hitAt() tests, with the icon 4 in from the corner to centre it. Drawing
// pixmaps leaves the pen and font alone, so there is no save and restore.
void ProductBrowseItemDelegate::_paintActions(QPainter* p, const QStyleOptionViewItem& option) const {
    const AppStyleColors& c = AppTheme::instance().colors();
    if (_model->display().canTrash) {
        const QRect r = _trashRect(option);
        p->drawPixmap(r.topLeft() + QPoint(4, 4), _icon(QStringLiteral("delete_outline"), c.errorStrong, kIcon));
    }
    const QRect m = _moreRect(option);
    p->drawPixmap(m.topLeft() + QPoint(4, 4), _icon(QStringLiteral("more_vert"), c.textSecondary, kIcon));
}

// Draws from top to bottom with `y` as the running position, 22 per line, and skips absent fields
// without leaving a gap. The order is title, category, unit, barcode, prices with quantity, frozen
// badge.
void ProductBrowseItemDelegate::_paintCard(QPainter* p, const QStyleOptionViewItem& option, const ProductRow& row) const {
    const AppStyleColors& c = AppTheme::instance().colors();
    const auto& d = _model->display();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(8, 4, -8, -4);
    QPainterPath path;
    path.addRoundedRect(QRectF(card), 12, 12);
    p->fillPath(path, c.surfaceCard);
    p->setPen(QPen(c.lineCard, 1));
    p->drawPath(path);
    // The width leaves out the padding on both sides, the "more" icon and a gap of 12, so long
    // texts end before the icon.
    QRect area = QRect(card.left() + 16, card.top() + 8, card.width() - 32 - kIcon - 12, card.height() - 16);
    if (d.showImages) {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        p->drawPixmap(_thumbRect(option).topLeft(),
                      ProductThumbnailCache::thumbnail(row.imagePath.value_or(QString()), kCardThumb, dpr));
        area.setLeft(area.left() + kCardThumb + 12);
    }
    const Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter;
    QFont bold = option.font;
    bold.setBold(true);
    const int lineH = 22;
    int y = area.top();
    int titleLeft = area.left();
    if (row.isFavorite) {
        p->drawPixmap(visual(option, QRect(titleLeft, y + 3, 16, 16)).topLeft(),
                      _icon(QStringLiteral("star"), c.warning, 16));
        titleLeft += 20;
    }
    p->setFont(bold);
    p->setPen(c.textStrong);
    const QFontMetrics fmBold(bold);
    p->drawText(visual(option, QRect(titleLeft, y, area.right() - titleLeft, lineH)), int(align),
                fmBold.elidedText(row.name.isEmpty() ? QStringLiteral("-") : row.name, Qt::ElideRight,
                                  area.right() - titleLeft));
    y += lineH;
    p->setFont(option.font);
    p->setPen(c.textSecondary);
    // Captures `y` by reference and moves it on, so a caller gets the next free line just by
    // calling again.
    const auto line = [&](const QString& text) {
        p->drawText(visual(option, QRect(area.left(), y, area.width(), lineH)), int(align), text);
        y += lineH;
    };
    const QString category = _model->categoryName(row);
    if (!category.isEmpty()) {
        line(L::invBrowseColCategory() + QStringLiteral(": ") + category);
    }
    const QString unit = trimmed(row.unitName);
    if (!unit.isEmpty()) {
        line(L::colUnit() + QStringLiteral(": ") + unit);
    }
    const QString barcode = d.showBarcode ? trimmed(row.barcode) : QString();
    if (!barcode.isEmpty()) {
        QFont mono = _mono;
        p->setFont(mono);
        line(barcode);
        // The price line below is measured with the normal font, so that font has to be back on
        // the painter or the quantity would start at the wrong place.
        p->setFont(option.font);
    }
    QStringList parts;
    parts << L::invBrowseColSalePrice() + QStringLiteral(": ") + d.money.format(row.salePrice);
    if (d.showCost) {
        parts << L::colCost() + QStringLiteral(": ") + d.money.format(row.costPrice);
    }
    QString qty;
    if (row.isService) {
        qty = L::invBrowseServiceItem();
    } else {
        qty = L::invBrowseColQuantity() + QStringLiteral(": ") +
              BidiText::leftToRight(ProductBrowseTableModel::cardQuantityText(row.stockQty));
    }
    // The prices and the quantity are drawn apart because they differ in colour. The quantity
    // starts where the measured prices end, and the trailing blanks in `head` make the gap.
    const QString head = parts.join(QStringLiteral("   ")) + QStringLiteral("   ");
    const QFontMetrics fm(option.font);
    const int headW = fm.horizontalAdvance(head);
    p->drawText(visual(option, QRect(area.left(), y, headW, lineH)), int(align), head);
    // Stock of zero or less is shown in the error colour. A service item is exempt, as its text is
    // a label and not a quantity.
    p->setPen(!row.isService && row.stockQty <= 0 ? c.errorStrong : AppTheme::instance().seedColor());
    // Prices wider than the area would give a negative width: 200 - 230 is held at 0.
    p->drawText(visual(option, QRect(area.left() + headW, y, std::max(0, area.width() - headW), lineH)), int(align), qty);
    y += lineH;
    if (row.isFrozen) {
        QFont small = option.font;
        small.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1));
        p->setFont(small);
        const QFontMetrics fs(small);
        // The 16 is 8 of padding on each side of the text, equal to the corner radius.
        const int w = fs.horizontalAdvance(L::invProductFrozenBadge()) + 16;
        const QRect chip = visual(option, QRect(area.left(), y + 2, w, lineH - 4));
        QPainterPath cp;
        cp.addRoundedRect(QRectF(chip), 8, 8);
        p->fillPath(cp, c.surfaceSubtle);
        p->setPen(c.catalogAccent);
        p->drawText(chip, Qt::AlignCenter, L::invProductFrozenBadge());
    }
    const QRect m = _moreRect(option);
    p->drawPixmap(m.topLeft() + QPoint(4, 4), _icon(QStringLiteral("more_vert"), c.textSecondary, kIcon));
    p->restore();
}
