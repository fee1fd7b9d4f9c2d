#include "settings/ui/store_settings_screen.h"
#include "settings/ui/store_warehouse_list.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "settings/dashboard_tile_preview.h"
#include "settings/store_settings_number_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/snack_bar.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

// The screen itself: its working copy, its sections and its notice. The
// parts it is built of: the panels (store_settings_screen_panels.cpp and
// store_settings_screen_business_panels.cpp), the rail, headers and content
// (_layout), the settings search (_search), what its buttons and switches do
// (_actions) and the checked save (_saving); the warehouses panel is a
// StoreWarehouseList.

using L = AppLocalizations;

StoreSettingsScreen::StoreSettingsScreen(AccountingService& service, const StoreSettingsBundle& initialSettings,
                                         Inputs inputs, QWidget* parent)
    : QDialog(parent), _service(service), _inputs(std::move(inputs)), _b(initialSettings.shallowClone()) {
    setObjectName(QStringLiteral("storeSettingsScreen"));
    setWindowTitle(L::settingsScreenTitle());
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    if (_inputs.themeColors.empty()) {
        for (const QString& key : StoreSettingsBundle::themeColorKeys()) {
            _inputs.themeColors.emplace_back(key, AppTheme::seedColorFor(key));
        }
    }
    _themeColorKey = _b.themeColorKey;
    _currencyParts = _b.currencyParts;
    _isDarkMode = _b.isDarkMode;
    _programUnlockEnabled = _service.context().security().programUnlockPasswordEnabled();
    _requireStaffLoginOnLaunch = _service.context().security().requireStaffLoginOnLaunch();
    buildPanels();
    buildLayout();
    // A full-window page: it takes the room of the window it opens over.
    DialogFit::fit(this, DialogFit::room(parent));
    applyLayout();
    _warehouseList->reload();
}

StoreSettingsScreen::~StoreSettingsScreen() = default;

QString StoreSettingsScreen::sectionName(int index) const {
    switch (index) {
    case 0:
        return L::quickNotesTagGeneral();
    case 1:
        return L::settingsNavBranding();
    case 2:
        return L::settingsNavFinance();
    case 3:
        return L::settingsNavAlerts();
    case 4:
        return L::settingsNavSales();
    case 5:
        return L::settingsNavStock();
    case 6:
        return L::settingsNavHome();
    default:
        return L::settingsNavData();
    }
}

QStringList StoreSettingsScreen::sectionPanelNames(int index) const {
    QStringList names;
    if (index >= 0 && index < sectionCount()) {
        for (QFrame* f : _sectionPanels[size_t(index)]) {
            names << f->objectName();
        }
    }
    return names;
}

void StoreSettingsScreen::showNotice(const QString& message) {
    _lastNotice = message;
    SnackBar::show(this, message);
}

bool StoreSettingsScreen::canFactoryReset() const {
    return _service.context().isGuestSession() || (_service.context().session() && _service.context().session()->role == QLatin1String("owner"));
}

// The number texts and the tile preview live with the settings; the screen
// keeps its names for them.

std::optional<double> StoreSettingsScreen::parseNumber(const QString& text) {
    return StoreSettingsNumberText::parseNumber(text);
}

std::optional<qint64> StoreSettingsScreen::parseWholeNumber(const QString& text) {
    return StoreSettingsNumberText::parseWholeNumber(text);
}

QString StoreSettingsScreen::formatQtyStepForField(double value) {
    return StoreSettingsNumberText::formatQtyStep(value);
}

QString StoreSettingsScreen::formatReturnMaxAmount(double value) {
    return StoreSettingsNumberText::formatReturnMaxAmount(value);
}

QString StoreSettingsScreen::tilePreviewText(const QStringList& order, const QHash<QString, QString>& typedLabels) {
    return DashboardTilePreview::text(order, typedLabels);
}
