/*
 * Builds the price editor's labels, where the bold and the small grey variant both take their side
 * from alignStart().
 */
#include "catalog/ui/price_edit_labels.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QLabel>

void PriceEditLabels::alignStart(QLabel* label) {
    // AlignAbsolute stops Qt from swapping left and right in a right-to-left layout, so the side
    // chosen here is the side shown.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (AppLocalizations::isEnglish() ? Qt::AlignLeft : Qt::AlignRight));
}

QLabel* PriceEditLabels::bold(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    alignStart(label);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* PriceEditLabels::smallGrey(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    alignStart(label);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    label->setFont(f);
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().colors().catalogIcon)));
    return label;
}
