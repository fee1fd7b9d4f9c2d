/*
 * Paints the cells of the invoice lines table and turns clicks and keys in them into signals. The
 * cell's kind decides both its look in paint and its answer to a click in editorEvent, and
 * isStepperCell is the shared test for the cells with minus and plus buttons. The number field
 * opened on such a cell is filled by setEditorData and read by setModelData, which emits
 * commitRequested instead of writing to the model. Laid out texts and drawn frames are kept in two
 * hashes, so repeated painting costs little.
 */
#include "invoicing/ui/invoice_lines_delegate.h"

#include "invoicing/line_field_text.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/delegate_tooltip.h"
#include "ui_kit/select_all_numeric_text_field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextOption>
#include <algorithm>

namespace {
// Set on the field once it has been filled; its presence also tells setEditorData not to fill the
// field again.
const char* kLastWritten = "lastWrittenText";
// The row and column travel with the field because eventFilter is given the field but no model
// index.
const char* kRow = "lineRow";
const char* kColumn = "lineColumn";
}  // namespace

InvoiceLinesDelegate::InvoiceLinesDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// A price the model does not flag as editable is no stepper: paint draws it as plain text and
// editorEvent leaves clicks on it unanswered.
bool InvoiceLinesDelegate::isStepperCell(const QModelIndex& index) const {
    return index.column() == InvoiceLinesTableModel::ColQty ||
           (index.column() == InvoiceLinesTableModel::ColPrice && (index.flags() & Qt::ItemIsEditable));
}

// Only x counts, and the margin outside the frame belongs to the nearer button. For a cell 148
// wide starting at x 0, inner runs from 4 to 143: x below 30 is the left button, x above 117 the
// right one, and 30 to 117 the value. paint draws its buttons over the same columns, from 4 and
// from 118.
int InvoiceLinesDelegate::stepZone(const QRect& cell, const QPoint& pos, bool rightToLeft) {
    const QRect inner = cell.adjusted(4, 6, -4, -6);
    const bool atLeft = pos.x() < inner.left() + kStepButtonWidth;
    const bool atRight = pos.x() > inner.right() - kStepButtonWidth;
    if (!atLeft && !atRight) {
        return 0;
    }
    // The minus button sits at the start of the reading direction.
    const bool atStart = rightToLeft ? atRight : atLeft;
    // Read from right to left, a click at x 10 is at the left but not at the start, so it gives
    // +1. In a cell so narrow that both sides match, the minus wins.
    return atStart ? -1 : +1;
}

// A zone of 0 or a column without buttons gives an empty string.
QString InvoiceLinesDelegate::stepTooltip(int column, int zone) {
    if (zone == 0) {
        return {};
    }
    if (column == InvoiceLinesTableModel::ColPrice) {
        return zone < 0 ? AppLocalizations::txLinePriceDecrease() : AppLocalizations::txLinePriceIncrease();
    }
    if (column == InvoiceLinesTableModel::ColQty) {
        return zone < 0 ? AppLocalizations::txLineQtyDecrease() : AppLocalizations::txLineQtyIncrease();
    }
    return {};
}

// The two buttons of one cell need different tooltips, so the pointer's position picks the text.
// Other cells, and a stepper for which show returns false, go to the base class, which uses the
// model's ToolTipRole.
bool InvoiceLinesDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (event && isStepperCell(index) &&
        DelegateTooltip::show(event, view,
                              stepTooltip(index.column(),
                                          stepZone(option.rect, event->pos(), option.direction == Qt::RightToLeft)))) {
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Places the text itself: horizontally by the alignment, vertically in the middle whatever the
// alignment says. The colour is the painter's pen, so callers set it first; it is not part of the
// stored layout.
void InvoiceLinesDelegate::drawText(QPainter* painter, const QRect& rect, int alignment, const QString& text,
                                    const QFont& font, Qt::LayoutDirection direction, bool wrap) const {
    if (text.isEmpty() || rect.width() <= 0) {
        return;
    }
    // The width counts only for wrapped text, where it changes the line breaks; with -1 for the
    // rest, a resized column still finds its figures. The separator keeps the end of the text from
    // running into the font's key.
    const QString key = text + QLatin1Char('\x1f') + font.key() + QLatin1Char('\x1f') +
                        QString::number(wrap ? rect.width() : -1) + QLatin1Char('\x1f') +
                        QString::number(int(direction));
    auto it = _texts.find(key);
    if (it == _texts.end()) {
        // Edited figures keep adding entries, so the whole hash is dropped once it holds more than
        // 4000. This comes before the insert, so the iterator used below stays valid.
        if (_texts.size() > 4000) {
            _texts.clear();
        }
        QStaticText st(text);
        QTextOption option;
        option.setTextDirection(direction);
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        option.setAlignment(Qt::Alignment(alignment & Qt::AlignHorizontal_Mask));
        st.setTextOption(option);
        st.setTextFormat(Qt::PlainText);
        if (wrap) {
            st.setTextWidth(rect.width());
        }
        // Lays the text out now, so size() below is measured with this font. The painter is given
        // the same font before drawing, otherwise Qt would lay the text out again.
        st.prepare(QTransform(), font);
        it = _texts.insert(key, st);
    }
    const QSizeF size = it->size();
    qreal x = rect.left();
    // Turns leading and trailing into left and right for the reading direction, so a leading
    // product name starts at the right edge in a right-to-left layout.
    const Qt::Alignment h = QStyle::visualAlignment(direction, Qt::Alignment(alignment)) & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - size.width()) / 2;
    } else if (h & Qt::AlignRight) {
        // QRect::right() is left + width - 1, hence the 1 added to reach the true edge.
        x = rect.right() + 1 - size.width();
    }
    // Text taller than the cell starts at its top and loses its last lines to the clip, instead of
    // being cut at both ends.
    const qreal y = rect.top() + std::max<qreal>(0, (rect.height() - size.height()) / 2);
    painter->setFont(font);
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->drawStaticText(QPointF(x, y), *it);
    painter->restore();
}

// Everything that changes the picture is in the key, so a new theme colour or a screen of another
// scale gets its own frame.
QPixmap InvoiceLinesDelegate::frame(const QSize& size, const QColor& border, const QColor& fill, int radius,
                                    qreal dpr) const {
    const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(border.rgba())
                            .arg(fill.rgba())
                            .arg(radius)
                            .arg(dpr);
    auto it = _frames.find(key);
    if (it != _frames.end()) {
        return *it;
    }
    // The pixmap is sized in device pixels and then drawn in logical ones: at a ratio of 2, a box
    // of 140 x 39 is stored as 280 x 78 and stays sharp.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border);
    p.setBrush(fill);
    // The half pixel puts the middle of the one pixel border on pixel centres, so it fills whole
    // pixels and stays inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius, radius);
    p.end();
    if (_frames.size() > 64) {
        _frames.clear();
    }
    return *_frames.insert(key, pm);
}

// Draws the whole cell without the base class, so no selection or focus mark appears. The row's
// stripe or highlight comes from the model's BackgroundRole.
void InvoiceLinesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    painter->save();
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
    const bool rtl = option.direction == Qt::RightToLeft;
    const QColor ink = option.palette.color(QPalette::Text);
    const int col = index.column();
    if (isStepperCell(index)) {
        // These margins are repeated in stepZone and updateEditorGeometry; change all three
        // together, or clicks and the open field no longer match the drawn buttons.
        const QRect box = option.rect.adjusted(4, 6, -4, -6);
        painter->drawPixmap(box.topLeft(), frame(box.size(), colors.chipLine, colors.surfaceMuted, 8,
                                                  painter->device()->devicePixelRatioF()));
        QFont bold = option.font;
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() + 2);
        painter->setPen(option.palette.color(QPalette::Highlight));
        const QRect left(box.left(), box.top(), kStepButtonWidth, box.height());
        const QRect right(box.right() - kStepButtonWidth + 1, box.top(), kStepButtonWidth, box.height());
        // The buttons swap sides in a right-to-left layout, just as stepZone swaps their meaning.
        drawText(painter, rtl ? right : left, Qt::AlignCenter, QStringLiteral("−"), bold, Qt::LeftToRight, false);
        drawText(painter, rtl ? left : right, Qt::AlignCenter, QStringLiteral("+"), bold, Qt::LeftToRight, false);
        painter->setPen(ink);
        // A long figure gets a smaller font rather than being cut.
        const QRect valueRect = box.adjusted(kStepButtonWidth, 0, -kStepButtonWidth, 0);
        const QString value = index.data(Qt::DisplayRole).toString();
        QFont valueFont = option.font;
        const int room = valueRect.width() - 4;
        const int wide = QFontMetrics(valueFont).horizontalAdvance(value);
        // A font sized in points reports a pixel size of -1, which selects the branch. With a room
        // of 84 and a figure 105 wide, 10 points become 8, and 14 pixels become 11. The size stops
        // at 7 points or 9 pixels; a figure still too wide is then clipped by drawText.
        if (wide > room && room > 0 && valueFont.pixelSize() < 0) {
            valueFont.setPointSizeF(std::max(7.0, valueFont.pointSizeF() * room / wide));
        } else if (wide > room && room > 0) {
            valueFont.setPixelSize(std::max(9, valueFont.pixelSize() * room / wide));
        }
        drawText(painter, valueRect, Qt::AlignCenter, value, valueFont, Qt::LeftToRight, false);
    } else if (col == InvoiceLinesTableModel::ColUnit && index.data(InvoiceLinesTableModel::CanChangeUnitRole).toBool()) {
        const QString text = index.data(Qt::DisplayRole).toString() + QStringLiteral(" ▾");
        // The chip hugs its text but leaves 4 pixels on each side of the cell: in a column 88
        // wide, a text of 40 gives 58, and one of 70 is held at 80.
        const int w = std::min(option.rect.width() - 8, option.fontMetrics.horizontalAdvance(text) + 18);
        QRect chip(0, 0, w, 26);
        chip.moveCenter(option.rect.center());
        painter->drawPixmap(chip.topLeft(), frame(chip.size(), colors.unitChipLine, colors.unitChipFill, 13,
                                                   painter->device()->devicePixelRatioF()));
        painter->setPen(colors.unitChipText);
        drawText(painter, chip, Qt::AlignCenter, text, option.font, option.direction, false);
    } else if (col == InvoiceLinesTableModel::ColDelete) {
        painter->setPen(colors.deleteAction);
        QFont f = option.font;
        f.setBold(true);
        drawText(painter, option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString(), f, Qt::LeftToRight,
                 false);
    } else {
        QFont f = option.font;
        if (col == InvoiceLinesTableModel::ColTotal || col == InvoiceLinesTableModel::ColNumber) {
            f.setBold(col == InvoiceLinesTableModel::ColTotal);
        }
        painter->setPen(ink);
        const int align = index.data(Qt::TextAlignmentRole).toInt();
        const QRect text = option.rect.adjusted(8, 2, -8, -2);
        // The product name wraps and follows the layout's direction. The other cells stay on one
        // line, drawn left to right, and are shortened with an ellipsis first, as drawText would
        // simply cut them.
        const bool product = col == InvoiceLinesTableModel::ColProduct;
        const QString shown = index.data(Qt::DisplayRole).toString();
        drawText(painter, text, align, product ? shown : QFontMetrics(f).elidedText(shown, Qt::ElideRight, text.width()),
                 f, product ? option.direction : Qt::LeftToRight, product);
    }
    painter->restore();
}

// Acts when the left button is released. Returning true tells the view that the click is used up;
// other events keep the base class's handling.
bool InvoiceLinesDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const int col = index.column();
    if (isStepperCell(index)) {
        const int zone = stepZone(option.rect, mouse->position().toPoint(), option.direction == Qt::RightToLeft);
        if (zone != 0) {
            // A click brings no typed text, so the last argument is empty; the arrow keys in
            // eventFilter pass the field's text there.
            Q_EMIT stepRequested(index.row(), col, zone, QString());
            return true;
        }
        // edit() opens the field whatever edit triggers the view has, provided the model flags the
        // cell as editable.
        if (auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget))) {
            view->edit(index);
        }
        return true;
    }
    if (col == InvoiceLinesTableModel::ColDelete) {
        Q_EMIT deleteRequested(index.row());
        return true;
    }
    // The product name serves as a larger target for the unit choice, but only on lines whose unit
    // can change. The unit cell reports every left click.
    if (col == InvoiceLinesTableModel::ColUnit ||
        (col == InvoiceLinesTableModel::ColProduct && index.data(InvoiceLinesTableModel::CanChangeUnitRole).toBool())) {
        Q_EMIT unitRequested(index.row());
        return true;
    }
    return false;
}

// The field belongs to the parent given by the view. The row and column are stored here, at
// creation, for the signals sent from eventFilter.
QWidget* InvoiceLinesDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
    auto* field = new SelectAllNumericTextField(parent);
    field->setObjectName(index.column() == InvoiceLinesTableModel::ColQty ? QStringLiteral("lineQtyEditor")
                                                                          : QStringLiteral("linePriceEditor"));
    field->setProperty(kRow, index.row());
    field->setProperty(kColumn, index.column());
    field->setFrame(false);
    field->installEventFilter(const_cast<InvoiceLinesDelegate*>(this));
    return field;
}

// The view calls this again when the model reports a change in the cell. The first call fills the
// field and sets kLastWritten; later ones return at once.
void InvoiceLinesDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field || field->property(kLastWritten).isValid()) {
        // While the field is open its text belongs to the user.
        return;
    }
    const int digits = index.column() == InvoiceLinesTableModel::ColQty ? 2 : _priceDigits;
    // Starts from the model's number, not from the text shown in the cell.
    const QString text = LineFieldText::format(index.data(InvoiceLinesTableModel::EntryValueRole).toDouble(), digits);
    field->setText(text);
    field->setProperty(kLastWritten, text);
    field->selectAll();
}

void InvoiceLinesDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field) {
        return;
    }
    const QString text = field->text();
    // Opening a field and leaving it untouched sends nothing, so a value with more digits than the
    // field shows is not replaced by its shortened text.
    if (!LineFieldText::userChanged(text, field->property(kLastWritten).toString())) {
        return;
    }
    // Written again so a second commit of the same editor (Enter, then the
    // focus leaving) does not hand the text over twice.
    field->setProperty(kLastWritten, text);
    Q_EMIT const_cast<InvoiceLinesDelegate*>(this)->commitRequested(index.row(), index.column(), text);
}

// Covers just the value and leaves the buttons free to click. A cell of 148 x 51 gives a field 88
// wide and 37 high, starting at x 30.
void InvoiceLinesDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
    const QRect box = option.rect.adjusted(4, 6, -4, -6);
    editor->setGeometry(box.adjusted(kStepButtonWidth, 1, -kStepButtonWidth, -1));
}

// Takes Up and Down as steps of +1 and -1 while the field is open. Other events go to the base
// class, which commits on Enter and on loss of focus and cancels on Escape.
bool InvoiceLinesDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* field = qobject_cast<QLineEdit*>(object);
        if (field && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const int dir = key->key() == Qt::Key_Up ? +1 : -1;
            const QString typed = field->text();
            // The typed text goes out with the step, so it is marked as written; otherwise closing
            // the field would hand it over a second time through setModelData.
            field->setProperty(kLastWritten, typed);
            Q_EMIT stepRequested(field->property(kRow).toInt(), field->property(kColumn).toInt(), dir, typed);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
