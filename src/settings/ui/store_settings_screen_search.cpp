/*
 * Swaps the section pages for a result list while the search field holds text, and back again when
 * it is blank. Each change of the query rebuilds the catalog with the user's present access,
 * filters it into _results and fills the list from that. Choosing a row clears the search and
 * opens the entry's section.
 */
#include "settings/ui/store_settings_screen.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <algorithm>

// The search over all settings: what the signed-in user may find, the
// results page in place of the sections, and the way back to a section.

using L = AppLocalizations;

StoreSettingsSearch::Access StoreSettingsScreen::searchAccess() const {
    StoreSettingsSearch::Access a;
    a.isGuest = _service.context().isGuestSession();
    a.canFactoryReset = canFactoryReset();
    a.isOwner = _service.context().session() && _service.context().session()->role == QLatin1String("owner");
    a.showTeam = !a.isGuest;
    a.canManageUsers = !a.isGuest && _service.context().permissions().canManageUsers();
    for (const auto& [key, color] : _inputs.themeColors) {
        a.themeColorLabels << L::themeColorLabel(key);
    }
    return a;
}

bool StoreSettingsScreen::showsSearchResults() const {
    // A field of spaces counts as no search, as does one not yet created.
    return _settingsSearch && !_settingsSearch->text().trimmed().isEmpty();
}

void StoreSettingsScreen::onSettingsSearchChanged() {
    if (!showsSearchResults()) {
        _results.clear();
        _content->setCurrentIndex(_sectionIndex);
        applyLayout();
        return;
    }
    _results = StoreSettingsSearch::filterSettingsSearchCatalog(
        StoreSettingsSearch::buildStoreSettingsSearchCatalog(searchAccess()), _settingsSearch->text());
    // Rows are added in the order of _results, so a row number is also an index into it.
    _resultsList->clear();
    for (const SettingsSearchEntry& e : _results) {
        // The clamp guards the section name only: an index of 9 would show the name of section 7.
        const QString location = sectionName(std::clamp(e.sectionIndex, 0, 7)) + QStringLiteral(" · ") + e.panelTitle;
        auto* item = new QListWidgetItem(e.title + QStringLiteral("\n") + location);
        item->setToolTip(e.subtitle.value_or(QString()));
        _resultsList->addItem(item);
    }
    _resultsEmpty->setVisible(_results.isEmpty());
    _resultsList->setVisible(!_results.isEmpty());
    _content->setCurrentWidget(_resultsPage);
    applyLayout();
}

void StoreSettingsScreen::chooseSearchResult(int row) {
    if (row < 0 || row >= _results.size()) {
        return;
    }
    // Copied before the field is cleared, because the handling of a blank query empties _results.
    const int section = _results[row].sectionIndex;
    _settingsSearch->clear();
    _settingsSearch->clearFocus();
    setSection(section);
}
