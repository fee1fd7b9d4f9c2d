/*
 * Returns a new QLabel dressed entirely by one style sheet, with the text and fill colours read
 * from the theme at that moment. The caller's parent owns the label, and a pill already made keeps
 * its colours until it is built again.
 */
#include "partners/ui/partner_balance_pill.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QLabel>

QLabel* partnerBalancePill(const QString& text, bool owed, QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* pill = new QLabel(text, parent);
    pill->setObjectName(QStringLiteral("partnerBalancePill"));
    // Plain data for outside readers; the style below follows the argument, not this property.
    pill->setProperty("owed", owed);
    pill->setStyleSheet(owed ? QStringLiteral("QLabel { color: %1; background: %2; border: none; border-radius: 12px; padding: 4px 12px; font-weight: bold; }")
                                   .arg(AppDesign::css(colors.balanceOwedText),
                                        AppDesign::css(colors.balanceOwedFill))
                             : QStringLiteral("QLabel { color: %1; background: %2; border: none; border-radius: 12px; padding: 4px 12px; font-weight: bold; }")
                                   .arg(AppDesign::css(colors.balanceClearText),
                                        AppDesign::css(colors.balanceClearFill)));
    return pill;
}
