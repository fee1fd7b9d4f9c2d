/*
 * Turns the current theme and the raw fields of a movement into what the finance screens show:
 * colours, icon names, translated words, the meta line, style sheets and a few ready-made widgets.
 * The colours are read from AppTheme at each call, so a style sheet built here keeps the colours
 * of that moment and has to be built again after a theme change. The style builders and widget
 * makers take their colours from the named ones, and prettyMeta relies on referenceLabelAr and
 * isOpaqueId.
 */
#include "banking/ui/finance_hub_ui.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
const AppStyleColors& colors() { return AppTheme::instance().colors(); }
} // namespace

QColor FinanceHubUi::incomingColor() { return colors().financeIncoming; }
QColor FinanceHubUi::outgoingColor() { return colors().financeOutgoing; }
QColor FinanceHubUi::focusBlue() { return colors().financeFocus; }
QColor FinanceHubUi::headerBlue() { return colors().financeHeader; }
QColor FinanceHubUi::pageBackground() { return colors().financePage; }
QColor FinanceHubUi::lineColor() { return colors().financeLine; }
QColor FinanceHubUi::fieldLineColor() { return colors().financeFieldLine; }
QColor FinanceHubUi::chosenChipColor() { return colors().financeChipChosen; }
QColor FinanceHubUi::strongText() { return colors().textStrong; }
QColor FinanceHubUi::mutedText() { return colors().textMuted; }
QColor FinanceHubUi::directionColor(bool incoming) { return incoming ? incomingColor() : outgoingColor(); }
QString FinanceHubUi::directionIcon(bool incoming) {
    return incoming ? QStringLiteral("call_received") : QStringLiteral("call_made");
}

// Bank leaves the switch and shares the last return with a value outside the enum, so there is a
// result on every path. Without a default case the compiler can warn when a kind is added;
// kindWord and kindIcon are built the same way.
QColor FinanceHubUi::kindAccent(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return colors().financeWallet;
    case FinanceAccountKind::Card:
        return colors().financeCard;
    case FinanceAccountKind::Bank:
        break;
    }
    return colors().financeBank;
}

QString FinanceHubUi::kindWord(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return L::finKindWallet();
    case FinanceAccountKind::Card:
        return L::finKindCard();
    case FinanceAccountKind::Bank:
        break;
    }
    return L::finKindBank();
}

QString FinanceHubUi::kindIcon(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return QStringLiteral("wallet");
    case FinanceAccountKind::Card:
        return QStringLiteral("credit_card");
    case FinanceAccountKind::Bank:
        break;
    }
    return QStringLiteral("bank");
}

QString FinanceHubUi::directionWord(bool incoming) { return incoming ? L::finIncoming() : L::finOutgoing(); }

// The sign comes from the direction alone, so an amount that brings its own minus would show two
// signs.
QString FinanceHubUi::amountPrefix(bool incoming) {
    return incoming ? QStringLiteral("+ ") : QString(QChar(0x2212)) + QLatin1Char(' ');
}

bool FinanceHubUi::isOpaqueId(const QString& text) {
    const QString t = text.trimmed();
    // Blank counts as opaque, so a caller that hides opaque ids hides empty ones by the same test.
    if (t.isEmpty()) {
        return true;
    }
    static const QRegularExpression idLike(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (idLike.match(t).hasMatch()) {
        return true;
    }
    // A UUID written without dashes has 32 characters: it misses the pattern above but is caught
    // by its length. "TRX-0100" has 8 and stays visible.
    if (t.size() < 28) {
        return false;
    }
    // Long text with a plain space in it is taken for words and stays visible; a tab does not
    // count as a space here.
    return !t.contains(QLatin1Char(' '));
}

// The comparison is exact and case-sensitive after trimming. An unknown code comes back as it is,
// so a new reference type shows its raw code until it gets a line here.
QString FinanceHubUi::referenceLabelAr(const QString& code) {
    const QString c = code.trimmed();
    if (c == QLatin1String("sale")) return L::finRefSale();
    if (c == QLatin1String("purchase")) return L::finRefPurchase();
    if (c == QLatin1String("sale_void")) return L::finRefSaleVoid();
    if (c == QLatin1String("purchase_void")) return L::finRefPurchaseVoid();
    if (c == QLatin1String("cheque")) return L::finRefCheque();
    if (c == QLatin1String("expense")) return L::finRefExpense();
    if (c == QLatin1String("adjustment")) return L::finRefAdjustment();
    return c;
}

QString FinanceHubUi::partnerKindLabelAr(const QString& code) {
    const QString c = code.trimmed();
    if (c == QLatin1String("customer")) return L::finPartnerCustomer();
    if (c == QLatin1String("supplier")) return L::finPartnerSupplier();
    return c;
}

// Builds the line from the parts that have something to show. A cheque row with a drawer and
// "A-0099" as both cheque and reference number gives three parts: the cheque word, the drawer and
// the number once.
QString FinanceHubUi::prettyMeta(const FinanceMovementRow& row) {
    // An unset field and a blank one both become an empty string, so a single isEmpty test covers
    // the two below.
    auto t = [](const std::optional<QString>& v) { return v ? v->trimmed() : QString(); };
    const QString type = row.referenceType.value_or(QString());
    const QString referenceId = t(row.referenceId);
    const QString referenceNumber = t(row.referenceNumber);
    const QString partner = t(row.partnerName);
    const QString drawer = t(row.drawerName);
    const QString cheque = t(row.chequeNumber);
    const QString notes = t(row.notes);
    QStringList parts;
    if (!type.isEmpty()) parts << referenceLabelAr(type);
    // The drawer wins over the partner; when both are set, the partner is left out.
    if (!drawer.isEmpty()) {
        parts << drawer;
    } else if (!partner.isEmpty()) {
        parts << partner;
    }
    if (!cheque.isEmpty() && !isOpaqueId(cheque)) parts << L::finMetaNumber(cheque);
    if (!referenceNumber.isEmpty() && !isOpaqueId(referenceNumber) && referenceNumber != cheque) {
        parts << L::finMetaReference(referenceNumber);
    }
    if (!referenceId.isEmpty() && !isOpaqueId(referenceId)) parts << L::finMetaNumber(referenceId);
    if (!notes.isEmpty()) parts << notes;
    return parts.join(QStringLiteral(" · "));
}

// Digits, spaces and Latin letters are passed over until a right-to-left letter turns up, so one
// such letter anywhere decides the whole text. Empty text is left to right.
Qt::LayoutDirection FinanceHubUi::textDirection(const QString& text) {
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL) {
            return Qt::RightToLeft;
        }
    }
    return Qt::LeftToRight;
}

QString FinanceHubUi::directed(const QString& text) {
    return textDirection(text) == Qt::RightToLeft ? BidiText::paragraphs(text, Qt::RightToLeft)
                                                  : BidiText::leftToRight(text);
}

// Removes each occurrence of the two marks, including those the text already held before
// directed() was applied.
QString FinanceHubUi::plainText(const QString& shown) {
    QString t = shown;
    t.remove(BidiText::kRightToLeftMark);
    t.remove(BidiText::kLeftToRightMark);
    return t;
}

// With 1000 pixels, 4 cards get 4 columns and 7 cards get 5. The lower bound of 1 holds even for
// no cards, so callers can divide by the result. Below 980 the number of cards plays no part: 2
// cards at 700 pixels still get 3 columns, one of them empty.
int FinanceHubUi::kpiColumns(int width, int cards) {
    if (width >= 980) {
        return std::clamp(cards, 1, 5);
    }
    return width >= 640 ? 3 : 2;
}

QLabel* FinanceHubUi::iconWell(const QColor& color, const QString& icon, int size, int iconSize, QWidget* parent,
                               const QColor& background) {
    auto* well = new QLabel(parent);
    well->setFixedSize(size, size);
    well->setAlignment(Qt::AlignCenter);
    // An invalid colour, the default argument, stands for "no background given".
    const QColor ground = background.isValid() ? background : AppDesign::withOpacity(color, 0.12);
    well->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: %2px;")
                            .arg(AppDesign::css(ground))
                            .arg(AppDesign::borderRadiusMd));
    // Drawn once for the pixel ratio the label has now; a later change of theme or screen does not
    // redraw it.
    well->setPixmap(KitIcons::pixmap(icon, color, iconSize, well->devicePixelRatioF()));
    return well;
}

namespace {
// Can be called again on the same field: the text and style are replaced and the earlier icon is
// taken away first.
void decorate(QLineEdit* field, const QString& text, const QString& icon, int padding) {
    field->setPlaceholderText(text);
    field->setAccessibleName(text);
    // actions() returns a copy of the list, so removing an action inside the loop does not disturb
    // it. Only the action with our object name goes; actions added elsewhere stay.
    for (QAction* a : field->actions()) {
        if (a->objectName() == QLatin1String("financeFieldIcon")) {
            field->removeAction(a);
            delete a;
        }
    }
    if (!icon.isEmpty()) {
        auto* lead = field->addAction(KitIcons::icon(icon, FinanceHubUi::mutedText(), 18), QLineEdit::LeadingPosition);
        lead->setObjectName(QStringLiteral("financeFieldIcon"));
    }
    // The focus border is one pixel thicker and the padding one pixel smaller, so the text does
    // not move when the field gets the focus: with a padding of 9, 1 + 9 and 2 + 8 both make 10.
    // Each arg call fills the lowest numbers still open, so the calls must keep this order.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                                        " padding: %5px 10px; }"
                                        "QLineEdit:focus { border: 2px solid %6; padding: %7px 9px; }")
                             .arg(AppDesign::css(AppTheme::instance().colors().fieldBackground),
                                  AppDesign::css(FinanceHubUi::strongText()), AppDesign::css(FinanceHubUi::fieldLineColor()))
                             .arg(AppDesign::borderRadiusControl)
                             .arg(padding)
                             .arg(AppDesign::css(FinanceHubUi::focusBlue()))
                             .arg(padding - 1));
}
} // namespace

void FinanceHubUi::fieldDecoration(QLineEdit* field, const QString& label, const QString& icon) {
    decorate(field, label, icon, 9);
}

void FinanceHubUi::searchDecoration(QLineEdit* field, const QString& hint, const QString& icon) {
    decorate(field, hint, icon, 5);
}

QScrollArea* FinanceHubUi::pageColumn(QWidget* parent, const QString& name, const QMargins& margins,
                                      QVBoxLayout*& column) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* box = new QWidget(scroll);
    box->setObjectName(name);
    // The selector ties the background to this one widget; a bare rule would pass to its children
    // too. The name must therefore be usable as a style sheet id.
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, AppDesign::css(pageBackground())));
    column = new QVBoxLayout(box);
    column->setContentsMargins(margins);
    column->setSpacing(8);
    // QScrollArea needs the layout to be in place before setWidget, or the box would not be seen.
    // It also takes ownership of the box.
    scroll->setWidget(box);
    return scroll;
}

// The values follow the numbers of the places, not their position in the text: %4 stands first but
// is filled last.
QString FinanceHubUi::fieldStyle() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    return QStringLiteral("QLineEdit, QDateEdit { background: %4; border: 1px solid %1; border-radius: %2px;"
                          " padding: 8px 10px; min-height: 20px; }"
                          "QLineEdit:focus, QDateEdit:focus { border: 2px solid %3; }")
        .arg(AppDesign::css(fieldLineColor()))
        .arg(AppDesign::borderRadiusControl)
        .arg(AppDesign::css(focusBlue()))
        .arg(AppDesign::css(colors.fieldBackground));
}

// The checked rule needs a checkable button. Both states have a border of one pixel, so a chip
// keeps its size when chosen. name() gives the accent without its alpha, so a translucent accent
// is painted solid.
QString FinanceHubUi::chipStyle(const QColor& accent) {
    return QStringLiteral("QPushButton { background: %4; color: %2; border: 1px solid %3;"
                          " border-radius: 14px; padding: 6px 14px; }"
                          "QPushButton:checked { background: %1; color: %5; border: 1px solid %1; }")
        .arg(accent.name(), AppDesign::css(colors().textStrong), AppDesign::css(fieldLineColor()))
        .arg(AppDesign::css(AppTheme::instance().colors().surfaceCard),
             AppDesign::css(AppTheme::instance().colors().onAccent));
}

// Disabling changes the text colour alone; the ground and border stay as they are.
QString FinanceHubUi::outlinedButtonStyle() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    return QStringLiteral("QPushButton { background: %4; color: %1; border: 1px solid %2; border-radius: 10px;"
                          " padding: 7px 12px; } QPushButton:disabled { color: %3; }")
        .arg(AppDesign::css(FinanceHubUi::strongText()), AppDesign::css(FinanceHubUi::fieldLineColor()),
             AppDesign::css(FinanceHubUi::lineColor()))
        .arg(AppDesign::css(colors.surfaceCard));
}
