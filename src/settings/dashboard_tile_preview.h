#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The line under the home settings that shows the tiles in their order, each
// by the label typed for it or else its own title.
class DashboardTilePreview {
public:
    // The preview prefix, then the names joined by " · " in English and
    // " ← " in Arabic. A typed label is trimmed; a blank one gives the title.
    static QString text(const QStringList& order, const QHash<QString, QString>& typedLabels);
};
