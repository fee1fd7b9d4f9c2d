#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One searchable setting of the store settings screen.
struct SettingsSearchEntry {
    int sectionIndex = 0;
    QString panelTitle;
    QString title;
    std::optional<QString> subtitle;
    QString icon; // icon name, shown as a glyph by the results view
    QStringList keywords;

    // title, subtitle (when present), panel title and keywords, joined with
    // single spaces.
    QString searchableText() const;
};

// The catalogue of searchable settings in the current language, trimmed to
// what the signed-in user may see, and the plain substring matching over it.
class StoreSettingsSearch {
public:
    struct Access {
        bool isGuest = false;
        bool canFactoryReset = false;
        bool isOwner = false;
        bool showTeam = false;
        bool canManageUsers = false;
        QStringList themeColorLabels; // in the order the screen offers them
    };

    static QList<SettingsSearchEntry> buildStoreSettingsSearchCatalog(const Access& access);
    // Trimmed and lower-cased.
    static QString normalizeSettingsSearchQuery(const QString& query);
    // False for an empty query; else a case-insensitive substring test.
    static bool settingsSearchEntryMatches(const SettingsSearchEntry& entry, const QString& normalizedQuery);
    // The matching entries in catalogue order; a blank query gives none.
    static QList<SettingsSearchEntry> filterSettingsSearchCatalog(const QList<SettingsSearchEntry>& catalog,
                                                                  const QString& rawQuery);
};
