/*
 * Builds the one-line tile preview from the keys in the order given.
 */
#include "settings/dashboard_tile_preview.h"

#include "l10n/app_localizations.h"

QString DashboardTilePreview::text(const QStringList& order, const QHash<QString, QString>& typedLabels) {
    using L = AppLocalizations;
    QStringList names;
    for (const QString& key : order) {
        // A key without a typed label yields an empty text here, so it takes the tile's own title
        // just as a blank label does.
        const QString typed = typedLabels.value(key).trimmed();
        names << (typed.isEmpty() ? L::dashboardTileTitle(key) : typed);
    }
    return L::dashboardPreviewPrefix() + QLatin1Char(' ') + names.join(L::isEnglish() ? QStringLiteral(" · ")
                                                                                       : QStringLiteral(" ← "));
}
