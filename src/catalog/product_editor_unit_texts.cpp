/*
 * Builds two texts from a product's unit tree: the unit name for the price and quantity fields,
 * and a note with the sizes of the units outside the edited chain.
 */
#include "catalog/product_editor_unit_texts.h"

#include "l10n/app_localizations.h"

#include <QStringList>

QString ProductEditorUnitTexts::fieldUnit(const QString& unitText, const UnitTree& tree) {
    QString unit = unitText.trimmed();
    if (tree.size() > 1) {
        if (const auto stock = unitTreeStock(tree); stock && !stock->name.trimmed().isEmpty()) {
            unit = stock->name.trimmed();
        }
    }
    return unit;
}

std::optional<QString> ProductEditorUnitTexts::offChainUnitsNote(const UnitTree& tree) {
    const UnitTree others = unitTreeOffChain(tree);
    const auto stock = unitTreeStock(tree);
    const QHash<QString, double> factors = unitTreeToBaseFactors(tree);
    QStringList lines;
    for (const UnitTreeNode& n : others) {
        // A node without a factor reads as 0 and is left out; the form !(factor > 0) also drops a
        // NaN. Without a stock unit every node is skipped, so the result is none.
        const double factor = factors.value(n.id, 0.0);
        if (n.name.trimmed().isEmpty() || !(factor > 0) || !stock) {
            continue;
        }
        lines << AppLocalizations::productEditorOtherUnitLine(n.name.trimmed(), formatPlainUnitPrice(factor),
                                                              stock->name.trimmed());
    }
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    return AppLocalizations::productEditorOtherUnitsTitle() + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}
