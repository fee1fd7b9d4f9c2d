/*
 * Builds a modal notice that names a product and shows its sale price beside its cost, with one OK
 * button that accepts the dialog. The static opener checks the parent, creates the dialog and
 * hands it to WindowModal::open. The constructor does the rest: it composes the two texts, stacks
 * the labels in a column and starts a fade-in. The prices are only displayed; nothing here
 * compares them.
 */
#include "invoicing/ui/sell_below_cost_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Plain text shows a product name containing angle brackets as typed, where QLabel's automatic
// detection could take it for rich text.
QLabel* belowCostWrapped(const QString& text, QWidget* parent, const QString& css) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(css);
    return label;
}
}  // namespace

SellBelowCostDialog::SellBelowCostDialog(QWidget* parent, const QString& productName, double costPrice,
                                         double unitPrice)
    : QDialog(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("sellBelowCostDialog"));
    setModal(true);
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::txBelowCostDialogTitle());
    setMaximumWidth(420);
    setMinimumWidth(340);
    const QColor error = AppTheme::instance().themeData().scheme.error;
    // Trimming serves only the emptiness test: a name of blanks becomes "-", while other names
    // keep their outer spaces.
    const QString name = productName.trimmed().isEmpty() ? QStringLiteral("-") : productName;
    // Both texts are kept as members so messageText() and detailText() return the same strings the
    // labels below receive.
    _message = L::txBelowCost(name);
    // QString::number ignores the interface language, so 1500 reads "1500.00" in both, without a
    // thousands separator.
    _detail = L::txBelowCostPriceDetail(QString::number(unitPrice, 'f', 2), QString::number(costPrice, 'f', 2));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("sell"), error, 30, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    // The radius of 29 is half of this 58-pixel side, which turns the tinted square into a circle.
    icon->setFixedSize(58, 58);
    icon->setStyleSheet(QStringLiteral("background:%1;border-radius:29px;")
                            .arg(AppDesign::rgba(AppDesign::withOpacity(error, 0.12))));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(belowCostWrapped(L::txBelowCostDialogTitle(), this, QStringLiteral("font-size:16pt;font-weight:800;")));
    auto* message = belowCostWrapped(_message, this, QStringLiteral("font-size:12pt;"));
    message->setObjectName(QStringLiteral("belowCostMessage"));
    column->addWidget(message);
    auto* detail = belowCostWrapped(_detail, this,
                           QStringLiteral("font-size:11pt;font-weight:600;background:%1;border:1px solid %2;"
                                          "border-radius:10px;padding:8px;")
                               .arg(AppDesign::rgba(AppDesign::withOpacity(error, 0.06)),
                                    AppDesign::rgba(AppDesign::withOpacity(error, 0.3))));
    detail->setObjectName(QStringLiteral("belowCostDetail"));
    column->addWidget(detail);
    column->addWidget(belowCostWrapped(L::txBelowCostDialogHint(), this, QStringLiteral("font-size:10pt;color:%1;")
                                                                    .arg(AppDesign::css(colors.textMuted))));
    auto* ok = new QPushButton(L::txBelowCostOk(), this);
    ok->setObjectName(QStringLiteral("belowCostOk"));
    ok->setMinimumHeight(42);
    ok->setAutoDefault(true);
    UiStyleTokens::applyPrimaryButtonStyle(ok);
    column->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Fades in from a little smaller.
    setWindowOpacity(0.0);
    // The dialog is the animation's parent, so destroying it mid-fade takes the animation along;
    // otherwise the animation deletes itself when its 180 ms are over.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(180);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SellBelowCostDialog::showSellBelowCostBlockedDialog(QWidget* parent, const QString& productName,
                                                         double costPrice, double unitPrice) {
    // A null parent passes this test and gives a dialog without a parent; a hidden one returns
    // before anything is allocated.
    if (parent && !parent->isVisible()) {
        return;
    }
    WindowModal::open(new SellBelowCostDialog(parent, productName, costPrice, unitPrice));
}
