/*
 * Paints one invoice as a card with no child widgets. The constructor turns the row into finished
 * texts and an accent colour; measure() then caches their widths and both size hints, and
 * paintEvent() places the texts with those widths over a frame pixmap taken from the pixmap cache.
 * Fonts and spacing come from a table shared by the cards of one font and layout. The measured
 * widths mean nothing until measure() has run, and a change of font or direction makes it run
 * again. A left click released inside a tappable card emits activated() with the invoice id.
 */
#include "reports/ui/query_invoice_card.h"

#include "foundation/zorv_payment_types.h"
#include "l10n/app_localizations.h"
#include "reports/query_report_formatters.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/fitted_text.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <map>

using L = AppLocalizations;

namespace {
// The theme's muted ink, worked out once per theme instead of once for
// every card painted (the theme's colours are derived from its seed).
QColor mutedInk() {
    // The key always ends in "/dark" or "/light", so it never equals the empty start value and the
    // first call always fills the colour.
    static QString madeFor;
    static QColor ink;
    const AppTheme& theme = AppTheme::instance();
    const QString key = theme.colorKey() + (theme.isDarkMode() ? QStringLiteral("/dark") : QStringLiteral("/light"));
    if (key != madeFor) {
        ink = theme.themeData().mutedText();
        madeFor = key;
    }
    return ink;
}
} // namespace

// The card's type and spacing, alike for every card of one font and
// layout: made once.
struct QueryInvoiceCard::Metrics {
    QFont head;
    QFont partner;
    QFont total;
    QFont chip;
    QFont date;
    QFont chevron;
    int padStart = 0;
    int padEnd = 0;
    int padTop = 0;
    int padBottom = 0;
    int barWidth = 0;
    int spacing = 0;
    int lineGap = 0;
    int chipPadX = 0;
    int chipPadY = 0;
    int chipRadius = 0;
    int headHeight = 0;
    int partnerHeight = 0;
    int totalHeight = 0;
    int chipHeight = 0;
    int dateHeight = 0;

    Metrics(const QFont& base, bool dense) {
        // Pixel sizes replace whatever size the base font had; only its family and other traits
        // carry over.
        const auto sized = [&base](int pixels, int weight) {
            QFont f = base;
            f.setPixelSize(pixels);
            f.setWeight(QFont::Weight(weight));
            return f;
        };
        head = sized(dense ? 13 : 14, QFont::Bold);
        partner = sized(dense ? 11 : 12, QFont::Normal);
        total = sized(dense ? 15 : 19, QFont::ExtraBold);
        chip = sized(dense ? 10 : 12, QFont::Bold);
        date = sized(11, QFont::Normal);
        chevron = sized(20, QFont::Normal);
        padStart = dense ? 8 : 10;
        padEnd = dense ? 10 : 14;
        padTop = dense ? 6 : 10;
        padBottom = dense ? 6 : 10;
        barWidth = dense ? 3 : 5;
        spacing = dense ? 8 : 12;
        lineGap = dense ? 3 : 4;
        chipPadX = dense ? 7 : 10;
        chipPadY = dense ? 1 : 2;
        chipRadius = dense ? 8 : 10;
        headHeight = QFontMetrics(head).height();
        partnerHeight = QFontMetrics(partner).height();
        totalHeight = QFontMetrics(total).height();
        // The pill's one-pixel outline is drawn inside this height. In the comfort layout a text
        // height of 15 gives 15 + 2 * 2 + 2 = 21.
        chipHeight = QFontMetrics(chip).height() + 2 * chipPadY + 2;
        dateHeight = QFontMetrics(date).height();
    }
    // In the dense layout the code and the total share the first line, while the chip, date and
    // partner share the second, so each line is as high as its tallest member.
    int denseFirstLine() const { return qMax(headHeight, totalHeight); }
    int denseSecondLine() const { return qMax(chipHeight, qMax(dateHeight, partnerHeight)); }
    // Height of the text lines without the outer padding. The comfort layout leaves the total out
    // because it stands beside the lines: heights of 17, 15 and 21 give 17 + 4 + 15 + 4 + 21 = 61.
    int block(bool dense) const {
        return dense ? denseFirstLine() + lineGap + denseSecondLine()
                     : headHeight + lineGap + partnerHeight + lineGap + chipHeight;
    }
};

QueryInvoiceCard::QueryInvoiceCard(const InvoiceListRow& invoice, bool sales, bool dense, bool tappable,
                                   QWidget* parent)
    : QFrame(parent), _dense(dense) {
    setObjectName(QStringLiteral("queryInvoiceCard"));
    // The texts are set here and nowhere else in the class, which is why the widths measured from
    // them go stale only through the font or the direction.
    _id = invoice.id.trimmed();
    // An id of nothing but spaces counts as missing, so activated() is never emitted with an empty
    // id.
    _tappable = tappable && !_id.isEmpty();
    _code = QueryReportFormatters::invoiceCode(invoice.invoiceNumber, invoice.id);
    // A missing partner and a blank one end the same way, with the localized words for no customer
    // on a sale or no supplier otherwise.
    _partner = invoice.partnerName.value_or(QString()).trimmed();
    if (_partner.isEmpty()) {
        _partner = sales ? L::browserNoCustomer() : L::browserNoSupplier();
    }
    _total = QueryReportFormatters::formatCell(invoice.total);
    const QString type = PaymentKinds::toStored(invoice.paymentKind);
    _payment = L::invoicePaymentMethodLabel(invoice.paymentKind);
    _date = formatInvoiceDate(invoice.invoiceDate);
    // The dense head leaves the date out because paintEvent() draws it on the second line there.
    _head = dense ? L::browserInvoiceLine(_code)
                  : L::browserInvoiceLine(_code) + QStringLiteral(" · ") + BidiText::leftToRight(_date);
    _accent = paymentChipColor(type);
    if (_tappable) {
        setCursor(Qt::PointingHandCursor);
    }
    // Painting may shorten the partner to its room; the tooltip still gives it in full.
    setToolTip(_partner);
    // What the labels said to a screen reader, now that the card draws them.
    setAccessibleName(L::browserInvoiceLine(_code) + QStringLiteral(", ") + _date + QStringLiteral(", ") + _partner +
                      QStringLiteral(", ") + _payment + QStringLiteral(", ") + _total);
}

const QueryInvoiceCard::Metrics& QueryInvoiceCard::metrics() const {
    // One set per font and layout; the cards of a page share it.
    static std::map<std::pair<QString, bool>, Metrics> made;
    // The key holds the font, so a card whose font changes simply finds or makes another set;
    // nothing has to be cleared here.
    const auto key = std::make_pair(font().key(), _dense);
    auto at = made.find(key);
    if (at == made.end()) {
        at = made.emplace(key, Metrics(font(), _dense)).first;
    }
    // The reference stays valid while other sets are added, since a std::map does not move its
    // nodes and nothing is erased from this one.
    return at->second;
}

QString QueryInvoiceCard::codeText() const { return _code; }

QString QueryInvoiceCard::headText() const { return _head; }

// Reads the total and chevron widths, so measure() must have filled them first. In the comfort
// layout a total of 90 and a chevron of 8 give 10 + 5 + 12 + 12 + 90 + (12 + 8) + 14 = 163.
int QueryInvoiceCard::fixedWidths() const {
    const Metrics& m = metrics();
    const int chevron = _tappable ? m.spacing + _widths.chevron : 0;
    return m.padStart + m.barWidth + m.spacing + m.spacing + _widths.total + chevron + m.padEnd;
}

QString QueryInvoiceCard::chevronText() const {
    // The arrow points to the card's end edge, so it needs another character, and perhaps another
    // width, when the direction changes.
    return layoutDirection() == Qt::RightToLeft ? QStringLiteral("‹") : QStringLiteral("›");
}

QSize QueryInvoiceCard::sizeHint() const {
    measure();
    return _hint;
}

QSize QueryInvoiceCard::minimumSizeHint() const {
    measure();
    return _minimumHint;
}

void QueryInvoiceCard::measure() const {
    // Measured once for the font and direction the card has: a layout pass
    // over a page asks every card more than once, and every paint needs
    // the same widths.
    if (_hint.isValid()) {
        // A default QSize is invalid, so _hint also serves as the mark that the widths are up to
        // date.
        return;
    }
    const Metrics& m = metrics();
    _widths.head = QFontMetrics(m.head).horizontalAdvance(_head);
    _widths.partner = QFontMetrics(m.partner).horizontalAdvance(_partner);
    _widths.payment = QFontMetrics(m.chip).horizontalAdvance(_payment);
    // The date and total are measured in the same left-to-right form in which they are painted, so
    // that the width matches the drawn text.
    _widths.date = QFontMetrics(m.date).horizontalAdvance(BidiText::leftToRight(_date));
    _widths.total = QFontMetrics(m.total).horizontalAdvance(BidiText::leftToRight(_total));
    _widths.chevron = QFontMetrics(m.chevron).horizontalAdvance(chevronText());
    int column = 0;
    if (_dense) {
        // The second line is chip, gap, date, gap, partner. Widths of 40, 60 and 80 give 40 + 14 +
        // 6 + 60 + 6 + 80 = 206. The gaps of 6 must equal the steps of x in paintEvent().
        column = qMax(_widths.head, _widths.payment + 2 * m.chipPadX + 6 + _widths.date + 6 + _widths.partner);
    } else {
        column = qMax(_widths.head, _widths.partner);
    }
    // Must follow the width measurements above, as fixedWidths() adds up two of them.
    const int fixed = fixedWidths();
    const int height = m.padTop + qMax(m.block(_dense), m.totalHeight) + m.padBottom;
    _hint = QSize(fixed + column, height);
    // At the minimum width the texts keep 60 pixels and are shortened to fit; the total keeps its
    // full width.
    _minimumHint = QSize(fixed + 60, height);
}

QPixmap QueryInvoiceCard::framePixmap(const QRect& chip) const {
    // The rounded card, its bar and the payment chip's pill, alike for
    // every card of one size, kind and state: drawn once and then copied,
    // as a page shows many cards of each payment kind in rows of one size.
    const Metrics& m = metrics();
    const AppStyleColors& c = AppTheme::instance().colors();
    // Hovering recolours the border of tappable cards only.
    const QColor line = _hovered && _tappable ? _accent : c.lineCard;
    const qreal ratio = devicePixelRatioF();
    // Whatever changes a pixel of the frame has to be in this key, or a card would be given
    // another card's picture. The chip's rectangle belongs to it because its width follows the
    // payment text and its place follows the direction.
    const QString key = QStringLiteral("queryInvoiceCard/%1x%2@%3/%4/%5/%6/%7/%8/%9")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(int(layoutDirection()))
                            .arg(int(_dense))
                            .arg(line.rgba())
                            .arg(c.surfaceCard.rgba())
                            .arg(_accent.rgba())
                            .arg(QStringLiteral("%1,%2,%3,%4").arg(chip.x()).arg(chip.y()).arg(chip.width()).arg(chip.height()));
    QPixmap frame;
    if (QPixmapCache::find(key, &frame)) {
        return frame;
    }
    // The pixmap is sized in device pixels while the drawing below stays in card coordinates: a
    // card of 300 by 80 at ratio 1.5 gets 450 by 120.
    frame = QPixmap(size() * ratio);
    frame.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents; the clear fill also leaves the area outside the round
    // corners see-through.
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area(QPoint(0, 0), size());
    p.setPen(QPen(line, 1));
    p.setBrush(c.surfaceCard);
    // The half-pixel inset centres the one-pixel line on the outermost pixels, so it is neither
    // blurred nor cut at the edge.
    p.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(_accent);
    // Given from the start edge and mirrored below: in a card 300 wide, x = 10 with width 5
    // becomes x = 285 from right to left. The chip arrives already mirrored and must not be turned
    // again.
    const QRect bar(m.padStart, m.padTop, m.barWidth, height() - m.padTop - m.padBottom);
    p.drawRoundedRect(QRectF(QStyle::visualRect(layoutDirection(), area, bar)), 2, 2);
    QColor fill = _accent;
    fill.setAlphaF(0.14f);
    QColor edge = _accent;
    edge.setAlphaF(0.35f);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), m.chipRadius, m.chipRadius);
    // Painting has to end before the pixmap is copied into the cache.
    p.end();
    QPixmapCache::insert(key, frame);
    return frame;
}

void QueryInvoiceCard::paintEvent(QPaintEvent*) {
    // A paint can come after a font change before a layout has asked for the size, so the widths
    // are renewed here too.
    measure();
    const Metrics& m = metrics();
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor muted = mutedInk();
    const Qt::LayoutDirection dir = layoutDirection();
    // Laid out from the start edge (the right in Arabic) and mirrored.
    const auto place = [&](int x, int y, int w, int h) { return QStyle::visualRect(dir, rect(), QRect(x, y, w, h)); };
    // The result is marked as absolute, so the painter, which is given the same direction, does
    // not flip it a second time.
    const Qt::Alignment atStart = QStyle::visualAlignment(dir, Qt::AlignLeft | Qt::AlignVCenter);
    const Qt::Alignment atEnd = QStyle::visualAlignment(dir, Qt::AlignRight | Qt::AlignVCenter);
    // A text as measured when it fits its room, else shortened to it.
    const auto fitted = [](const QFont& font, const QString& text, int width, int room) {
        return width <= room ? text : FittedText::fit(QFontMetrics(font), text, room);
    };
    const int top = m.padTop;
    const int inner = height() - m.padTop - m.padBottom;
    int end = width() - m.padEnd;
    // Kept because end moves inwards next, while the chevron itself stays at the outer edge.
    const int chevronEnd = end;
    if (_tappable) {
        end -= _widths.chevron + m.spacing;
    }
    const QString total = BidiText::leftToRight(_total);
    const int totalWidth = _widths.total;
    const int start = m.padStart + m.barWidth + m.spacing;
    // Centres the lines in the card's height; when the card is too low they start at the top
    // padding instead of rising above it.
    const int blockTop = top + qMax(0, (inner - m.block(_dense)) / 2);
    // Room for the texts between bar and total. A tappable comfort card 400 wide with a total of
    // 90 and a chevron of 8 has end = 366 and start = 27, leaving 366 - 90 - 12 - 27 = 237.
    const int room = qMax(0, end - totalWidth - m.spacing - start);
    // The payment chip from the start of its line, centred on it: under
    // the partner in the comfort layout, first on the second line in the
    // dense one.
    const int chipLineTop = _dense ? blockTop + m.denseFirstLine() + m.lineGap
                                   : blockTop + m.headHeight + m.lineGap + m.partnerHeight + m.lineGap;
    const int chipLine = _dense ? m.denseSecondLine() : m.chipHeight;
    // The dense chip lies below the total and may run up to end; the comfort chip has the total
    // beside it and stops at room.
    const int chipWidth = qMin(_dense ? qMax(0, end - start) : room, _widths.payment + 2 * m.chipPadX);
    const QRect chip = place(start, chipLineTop + (chipLine - m.chipHeight) / 2, chipWidth, m.chipHeight);

    QPainter p(this);
    // The frame, with the chip's pill, goes down first because the texts are drawn over it.
    p.drawPixmap(0, 0, framePixmap(chip));
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(dir);
    if (_tappable) {
        const int w = _widths.chevron;
        p.setFont(m.chevron);
        p.setPen(muted);
        p.drawText(place(chevronEnd - w, top, w, inner), Qt::AlignCenter, chevronText());
    }
    QColor chipInk = _accent;
    chipInk.setAlphaF(0.95f);
    p.setFont(m.chip);
    p.setPen(chipInk);
    p.drawText(chip, Qt::AlignCenter, fitted(m.chip, _payment, _widths.payment, chipWidth - 2 * m.chipPadX));
    if (!_dense) {
        // Code and date, the partner, the chip; the total large at the end.
        p.setFont(m.total);
        p.setPen(c.textStrong);
        p.drawText(place(end - totalWidth, top, totalWidth, inner), atEnd, total);
        int y = blockTop;
        p.setFont(m.head);
        p.drawText(place(start, y, room, m.headHeight), atStart, fitted(m.head, _head, _widths.head, room));
        y += m.headHeight + m.lineGap;
        p.setFont(m.partner);
        p.setPen(muted);
        p.drawText(place(start, y, room, m.partnerHeight), atStart, fitted(m.partner, _partner, _widths.partner, room));
        return;
    }
    // Code and total; then the small chip, the date and, at the far end,
    // the partner on one line.
    const int first = m.denseFirstLine();
    p.setFont(m.total);
    p.setPen(c.textStrong);
    p.drawText(place(end - totalWidth, blockTop, totalWidth, first), atEnd, total);
    p.setFont(m.head);
    p.drawText(place(start, blockTop, room, first), atStart, fitted(m.head, _head, _widths.head, room));
    const int y = chipLineTop;
    const int second = chipLine;
    // For a dense tappable card 400 wide, with payment 40, date 60 and chevron 8, x goes from 19 +
    // 54 + 6 = 79 to 79 + 60 + 6 = 145, which leaves the partner 374 - 145 = 229.
    int x = start + chipWidth + 6;
    const QString date = BidiText::leftToRight(_date);
    const int dateWidth = qMin(qMax(0, end - x), _widths.date);
    p.setFont(m.date);
    p.setPen(muted);
    p.drawText(place(x, y, dateWidth, second), atStart, date);
    x += dateWidth + 6;
    const int partnerRoom = qMax(0, end - x);
    p.setFont(m.partner);
    p.drawText(place(x, y, partnerRoom, second), atEnd, fitted(m.partner, _partner, _widths.partner, partnerRoom));
}

void QueryInvoiceCard::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    _hovered = true;
    // The frame of a card that is not tappable ignores hovering, so a repaint would change
    // nothing.
    if (_tappable) {
        update();
    }
}

void QueryInvoiceCard::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    _hovered = false;
    if (_tappable) {
        update();
    }
}

void QueryInvoiceCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        // Dropping the hint makes the next measure() work out all widths again; updateGeometry()
        // then has the layout ask for the new size.
        _hint = QSize();
        updateGeometry();
        update();
    }
}

QColor QueryInvoiceCard::paymentChipColor(const QString& paymentType) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QString t = ZorvPaymentTypes::normalize(paymentType);
    if (t == ZorvPaymentTypes::deferred) {
        return c.browserChipDeferred;
    }
    if (t == ZorvPaymentTypes::bank) {
        return c.browserChipBank;
    }
    if (t == ZorvPaymentTypes::wallet) {
        return c.browserChipWallet;
    }
    if (t == ZorvPaymentTypes::check) {
        return c.browserChipCheck;
    }
    if (t == ZorvPaymentTypes::split) {
        return c.browserChipSplit;
    }
    // Cash is also the fallback for a type that matches none of the above.
    return c.browserChipCash;
}

QString QueryInvoiceCard::formatInvoiceDate(const QVariant& value) { return QueryReportFormatters::formatDate(value); }

void QueryInvoiceCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Releasing outside the card after a press cancels the tap. No member is touched after the
    // signal.
    if (_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT activated(_id);
    }
}
