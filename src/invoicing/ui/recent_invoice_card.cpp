/*
 * Shows one recent invoice as a card of fixed size and emits tapped() with its row when clicked or
 * activated by key. The constructor does all the building, from the accent stripe down to the date
 * line. The partner name is the only part of flexible height: partnerLines() works out how many
 * lines the fixed rows leave, and fitPartner() cuts the name to them through elideToLines(). The
 * getters return the texts as displayed, with direction marks removed where they are added.
 */
#include "invoicing/ui/recent_invoice_card.h"

#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// These heights and gaps are used both to build the column and in partnerLines(); a new row or a
// changed margin has to be counted there too, or the contents outgrow the fixed card.
constexpr int kTopRow = 20;
constexpr int kTotalRow = 20;
constexpr int kDateRow = 16;
constexpr int kMarginV = 5;
constexpr int kSpacing = 2;

// The labels get their size here as well as in their style sheets, because a sheet's font may be
// applied only when the widget is polished, while the constructor already measures text. Both
// sizes have to stay the same.
QFont pixelFont(const QWidget* w, int pixels, bool bold) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QString recentCardNumberOf(const InvoiceListRow& row) {
    return InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
}
} // namespace

RecentInvoiceCard::RecentInvoiceCard(const InvoiceListRow& row, DocumentSide side, bool dense,
                                     const EditorMoneyFormat& money, QWidget* parent)
    : QFrame(parent), _row(row), _side(side), _dense(dense), _partner(partnerText(row, side)) {
    setObjectName(QStringLiteral("recentInvoiceCard"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(cardSize(dense));
    setCursor(Qt::PointingHandCursor);
    // The card is reached with the Tab key, which keyPressEvent() needs; a click doesn't move the
    // focus to it.
    setFocusPolicy(Qt::TabFocus);
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor accent = ModuleScreenChrome::invoiceAccent(side);
    setStyleSheet(QStringLiteral("#recentInvoiceCard{background:%1;border:1px solid %2;border-radius:14px;}"
                                 "#recentInvoiceCard:focus{border:2px solid %3;}")
                      .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.chipLine),
                           AppDesign::css(accent)));

    auto* outer = new QHBoxLayout(this);
    // Leaves 1 px on each side for the border; these are the 2 px taken off in partnerLines() and
    // fitPartner().
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    // The accent stripe stands at the start edge in both directions.
    auto* stripe = new QFrame(this);
    stripe->setObjectName(QStringLiteral("recentInvoiceStripe"));
    stripe->setFixedWidth(4);
    stripe->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(AppDesign::css(accent)));
    outer->addWidget(stripe);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(8, kMarginV, 8, kMarginV);
    column->setSpacing(kSpacing);
    outer->addLayout(column, 1);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    _number = new QLabel(this);
    _number->setObjectName(QStringLiteral("recentInvoiceNumber"));
    _number->setStyleSheet(QStringLiteral("color:%1;font-size:12px;font-weight:700;border:none;")
                               .arg(AppDesign::css(colors.textStrong)));
    _number->setFont(pixelFont(this, 12, true));
    // An ignored width hint lets the number shrink to what the payment chip leaves, instead of
    // pushing at the card's fixed width.
    _number->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    top->addWidget(_number, 1);
    _payment = new QLabel(L::invoicePaymentMethodLabel(row.paymentKind), this);
    _payment->setObjectName(QStringLiteral("recentInvoicePayment"));
    _payment->setStyleSheet(
        QStringLiteral("color:%1;background:%2;border:none;border-radius:7px;"
                       "padding:0 5px;font-size:10px;font-weight:600;")
            .arg(AppDesign::css(accent), AppDesign::css(ModuleScreenChrome::invoiceSoftTint(side))));
    _payment->setFont(pixelFont(this, 10, true));
    // The chip takes at most half the card. On a card 180 px wide that is 90 px, with the text cut
    // to 78: the 12 px cover the 5 px padding on both sides and 2 px to spare. The tooltip keeps
    // the full label.
    _payment->setMaximumWidth(cardSize(dense).width() / 2);
    // A long payment label ends in an ellipsis inside its chip.
    _payment->setText(QFontMetrics(_payment->font())
                          .elidedText(_payment->text(), Qt::ElideRight, cardSize(dense).width() / 2 - 12));
    _payment->setToolTip(L::invoicePaymentMethodLabel(row.paymentKind));
    _payment->setFixedHeight(16);
    top->addWidget(_payment, 0, Qt::AlignVCenter);
    auto* topHost = new QWidget(this);
    topHost->setFixedHeight(kTopRow);
    topHost->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    top->setContentsMargins(0, 0, 0, 0);
    // Setting the layout makes topHost the parent of the number and payment labels, whose height
    // is then bounded by the fixed row.
    topHost->setLayout(top);
    column->addWidget(topHost);

    _partnerLabel = new QLabel(this);
    _partnerLabel->setObjectName(QStringLiteral("recentInvoicePartner"));
    _partnerLabel->setStyleSheet(QStringLiteral("color:%1;font-size:11px;border:none;")
                                     .arg(AppDesign::css(colors.textSecondary)));
    _partnerLabel->setFont(pixelFont(this, 11, false));
    _partnerLabel->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    _partnerLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The font has to be set before this line, because partnerLines() measures it. The height is
    // reserved for the full number of lines even when the name is short, so the rows below stand
    // at the same place on every card of the same layout.
    _partnerLabel->setFixedHeight(partnerLines() * QFontMetrics(_partnerLabel->font()).lineSpacing());
    column->addWidget(_partnerLabel);
    // Outside the dense layout the total stands at the bottom of the card.
    if (!dense) {
        column->addStretch(1);
    }

    _total = new QLabel(money.format(row.total), this);
    _total->setObjectName(QStringLiteral("recentInvoiceTotal"));
    _total->setStyleSheet(QStringLiteral("color:%1;font-size:13px;font-weight:700;border:none;")
                              .arg(AppDesign::css(AppTheme::instance().themeData().scheme.primary)));
    _total->setFont(pixelFont(this, 13, true));
    _total->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _total->setFixedHeight(kTotalRow);
    column->addWidget(_total);

    auto* when = new QHBoxLayout;
    when->setSpacing(4);
    auto* clock = new QLabel(this);
    clock->setPixmap(KitIcons::pixmap(QStringLiteral("schedule"), colors.textMuted, 12, devicePixelRatioF()));
    clock->setStyleSheet(QStringLiteral("border:none;"));
    when->addWidget(clock);
    // The date is marked as left-to-right text so that its parts keep their order in an Arabic
    // interface; dateShown() takes the marks out again.
    _date = new QLabel(BidiText::leftToRight(dateText(row.invoiceDate)), this);
    _date->setObjectName(QStringLiteral("recentInvoiceDate"));
    _date->setStyleSheet(QStringLiteral("color:%1;font-size:10px;border:none;").arg(AppDesign::css(colors.textMuted)));
    _date->setFont(pixelFont(this, 10, false));
    when->addWidget(_date, 1);
    when->setContentsMargins(0, 0, 0, 0);
    auto* whenHost = new QWidget(this);
    whenHost->setFixedHeight(kDateRow);
    whenHost->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    whenHost->setLayout(when);
    column->addWidget(whenHost);
    // In the dense layout the spare height goes below the date, which keeps the rows together at
    // the top.
    if (dense) {
        column->addStretch(1);
    }

    _number->setText(QStringLiteral("#") + recentCardNumberOf(row));
    setToolTip(QStringLiteral("#") + recentCardNumberOf(row) + QStringLiteral("\n") + _partner);
    setAccessibleName(QStringLiteral("#") + recentCardNumberOf(row));
    // Runs after the label has its font and height, as the name is cut by measuring with that
    // font.
    fitPartner();
}

// Tries ISO text with milliseconds first, then without. A text holding only a day shows 00:00, and
// an empty or unreadable one shows the current time.
QString RecentInvoiceCard::dateText(const QString& invoiceDate) {
    QDateTime at = QDateTime::fromString(invoiceDate.trimmed(), Qt::ISODateWithMs);
    if (!at.isValid()) {
        at = QDateTime::fromString(invoiceDate.trimmed(), Qt::ISODate);
    }
    if (!at.isValid()) {
        at = QDateTime::currentDateTime();
    }
    return at.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" · ") + at.toString(QStringLiteral("HH:mm"));
}

QString RecentInvoiceCard::partnerText(const InvoiceListRow& row, DocumentSide side) {
    const QString name = row.partnerName.value_or(QString()).trimmed();
    if (!name.isEmpty()) {
        return name;
    }
    return side == DocumentSide::Sale ? L::walkInCustomer() : L::walkInSupplier();
}

// Wraps the text with QTextLayout and keeps the lines before the last allowed one as they are; the
// last one gets all the remaining text, shortened with an ellipsis if it runs on. A text that
// wraps to five lines with lines = 2 gives line one, then lines two to five elided into one. No
// room at all gives an empty string.
QString RecentInvoiceCard::elideToLines(const QString& text, const QFont& font, int width, int lines) {
    if (lines <= 0 || width <= 0) {
        return {};
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList kept;
    int start = 0;
    bool cut = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // This is the last allowed line, so wrapping stops. If it starts at 12 and holds 10 of 30
        // characters, 22 is below 30 and cut is set; start stays at 12, so the whole rest is
        // elided together.
        if (kept.size() == lines - 1) {
            cut = line.textStart() + line.textLength() < text.size();
            start = line.textStart();
            break;
        }
        kept << text.mid(line.textStart(), line.textLength()).trimmed();
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // If the text ran out before the last allowed line, start equals its size and nothing is
    // added.
    if (kept.size() < lines && start < text.size()) {
        const QString rest = text.mid(start).trimmed();
        kept << (cut ? QFontMetrics(font).elidedText(rest, Qt::ElideRight, width) : rest);
    }
    // The breaks are written into the text, so the label needs no word wrap and shows the lines
    // measured here.
    return kept.join(QLatin1Char('\n'));
}

QString RecentInvoiceCard::numberText() const { return _number->text(); }
// Without the marks the result can be compared with a plain name; the line breaks from
// elideToLines() stay in.
QString RecentInvoiceCard::partnerShown() const {
    QString text = _partnerLabel->text();
    text.remove(BidiText::kRightToLeftMark).remove(BidiText::kLeftToRightMark);
    return text;
}
QString RecentInvoiceCard::totalText() const { return _total->text(); }
// This is the chip's text as shown, so a long label comes back with its ellipsis.
QString RecentInvoiceCard::paymentText() const { return _payment->text(); }
QString RecentInvoiceCard::dateShown() const {
    QString text = _date->text();
    text.remove(BidiText::kLeftToRightIsolate).remove(BidiText::kPopDirectionalIsolate).remove(BidiText::kLeftToRightMark);
    return text;
}

int RecentInvoiceCard::partnerLines() const {
    // What the fixed rows leave of the card's height, in whole lines: at
    // most 2 in the dense layout and 4 otherwise.
    const int room = cardSize(_dense).height() - 2 - 2 * kMarginV - kTopRow - kTotalRow - kDateRow - 3 * kSpacing;
    // The fixed parts add up to 74 px. A card 110 px high would leave 36, which at 15 px a line
    // gives 2 lines. At least one line is kept even without room, and the lower bound of 1 avoids
    // a division by zero.
    const int line = std::max(1, QFontMetrics(_partnerLabel->font()).lineSpacing());
    return std::clamp(room / line, 1, _dense ? 2 : 4);
}

void RecentInvoiceCard::fitPartner() {
    // Takes off the 4 px stripe, the column's two 8 px margins and the 2 px of border: a card 180
    // px wide leaves 158. The width never falls below 40.
    const int width = std::max(40, cardSize(_dense).width() - 4 - 16 - 2);
    // Each line reads in the interface's direction, a Latin name included.
    _partnerLabel->setText(
        BidiText::paragraphs(elideToLines(_partner, _partnerLabel->font(), width, partnerLines()), layoutDirection()));
}

void RecentInvoiceCard::mouseReleaseEvent(QMouseEvent* event) {
    // The tap counts on release and only inside the card, so dragging off before letting go
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped(_row);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void RecentInvoiceCard::keyPressEvent(QKeyEvent* event) {
    // These keys do what a click does for a focused card; other keys go on to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT tapped(_row);
        return;
    }
    QFrame::keyPressEvent(event);
}
