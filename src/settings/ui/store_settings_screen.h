#pragma once

#include "settings/store_settings_bundle.h"
#include "settings/ui/store_settings_search.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class SettingsRailDelegate;
class StoreWarehouseList;
class AccountingService;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The store settings screen: edits a working copy of the store settings in
// eight sections (rail in a wide window, chips in a narrow one) with a
// search over all settings, checks the typed values in a fixed order when
// saving, and ends with the edited bundle (or with nothing when left by the
// back button). The screen never writes store_settings.json itself; on a
// successful save it replaces the security preferences held by the service.
class StoreSettingsScreen : public QDialog {
    Q_OBJECT
public:
    struct Inputs {
        // The offered theme colours in order; empty gives the five built-in ones.
        std::vector<std::pair<QString, QColor>> themeColors;
        // The flows below ask over this screen and may answer after they
        // returned. Given the current order and this screen, the new order
        // goes to the last argument (never when cancelled).
        std::function<void(const QStringList&, QWidget*, std::function<void(const QStringList&)>)>
            onReorderDashboardTiles;
        // Asks and clears; a refusal thrown at once is shown by the screen,
        // one that follows the answer by the flow itself.
        std::function<void(QWidget*)> onClearOperationalData;
        // Runs the confirm-and-erase flow; the last argument is called once
        // everything was erased (the screen then closes without a result).
        std::function<void(QWidget*, std::function<void()>)> onFactoryReset;
        std::function<void(QWidget*)> onOpenUsersAndSecurity;
        // The folder and image pickers (the system dialogs when not given):
        // given the starting folder, the chosen folder; the chosen image path.
        // They hand the path to the callback, or never call it when cancelled.
        using PathChosen = std::function<void(const QString&)>;
        std::function<void(const QString&, PathChosen)> pickFolder;
        std::function<void(PathChosen)> pickImage;
        // Adds or removes the start-with-system entry; an error text or none.
        std::function<std::optional<QString>(bool)> syncStartWithWindows;
    };

    StoreSettingsScreen(AccountingService& service, const StoreSettingsBundle& initialSettings, Inputs inputs,
                        QWidget* parent = nullptr);
    ~StoreSettingsScreen() override;

    // Set when the save succeeded.
    const std::optional<StoreSettingsBundle>& result() const { return _result; }
    const StoreSettingsBundle& workingBundle() const { return _b; }

    int sectionCount() const { return int(_sectionPanels.size()); }
    int currentSection() const { return _sectionIndex; }
    void setSection(int index);
    QString sectionName(int index) const;
    // Object names of the panels of a section, in order.
    QStringList sectionPanelNames(int index) const;
    bool isWideLayout() const { return _wide; }
    bool isRailExtended() const { return _railExtended; }
    bool isCompact() const { return _compact; }
    bool showsSearchResults() const;
    QList<SettingsSearchEntry> currentSearchResults() const { return _results; }
    void chooseSearchResult(int row);
    QString lastNotice() const { return _lastNotice; }

    // Runs the checks in order; on success fills the bundle, updates the
    // service's security preferences and closes with the bundle. False
    // when a check failed (its message is the last notice).
    bool save();

    static QString formatQtyStepForField(double value);
    static QString formatReturnMaxAmount(double value);
    // Trimmed, commas read as points, C locale; none when not a finite number.
    static std::optional<double> parseNumber(const QString& text);
    // Trimmed base-10 integer.
    static std::optional<qint64> parseWholeNumber(const QString& text);
    static QString tilePreviewText(const QStringList& order, const QHash<QString, QString>& typedLabels);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* panel(const QString& objectName, const QString& icon, const QString& title,
                  const QString& subtitle = QString());
    QVBoxLayout* rowsOf(QFrame* panel) const;
    QCheckBox* addSwitch(QVBoxLayout* rows, const QString& title, const QString& subtitle, bool value,
                         const std::function<void(bool)>& onChange, const QString& objectName);
    QCheckBox* addPrefSwitch(QVBoxLayout* rows, const QString& title, const QString& subtitle, const QString& key);
    QLineEdit* addField(QVBoxLayout* rows, const QString& objectName, const QString& label, const QString& text,
                        const QString& helper = QString());
    // The panels in their order, then grouped into the sections.
    void buildPanels();
    // Store and language, staff sign-in, start-up, employees, logo and
    // stamp, appearance.
    void addGeneralPanels(std::vector<QFrame*>& panels);
    // Finance and tax, notifications and backup, sales and display,
    // warehouses, inventory.
    void addBusinessPanels(std::vector<QFrame*>& panels);
    // Home screen, import from Excel, erasing data.
    void addHomeAndDataPanels(std::vector<QFrame*>& panels);
    void buildLayout();
    void applyLayout();
    void applyRailListStyle(int leadingPadding, int trailingPadding);
    void refreshHeader();
    void refreshTilePreview();
    void showNotice(const QString& message);
    void onSettingsSearchChanged();
    void onStartWithWindowsChanged(bool on);
    void onProgramUnlockToggled(bool on);
    void openUsersAndSecurity();
    void reorderTiles();
    void pickBackupFolder();
    void pickImageFor(QLineEdit* field);
    void takePickedImage(QLineEdit* field, const QString& picked);
    void invokeFactoryReset();
    void invokeClearOperationalData();
    // Opens the taxes dialog; once it closes, takes the default (else first) tax's rate.
    void openManageTaxesFromSettings();
    void takeDefaultTaxRate();
    // The spreadsheet import comes with its own screen; until then it says so.
    void openExcelImport();
    bool canFactoryReset() const;
    StoreSettingsSearch::Access searchAccess() const;

    AccountingService& _service;
    Inputs _inputs;
    StoreSettingsBundle _b;
    std::optional<StoreSettingsBundle> _result;

    QString _themeColorKey;
    qint64 _currencyParts = 2;
    bool _isDarkMode = false;
    bool _programUnlockEnabled = false;
    bool _requireStaffLoginOnLaunch = false;
    int _sectionIndex = 0;
    bool _wide = true;
    bool _railExtended = false;
    bool _compact = false;
    QString _lastNotice;
    // The warehouses panel acts on the database at once.
    StoreWarehouseList* _warehouseList = nullptr;
    QList<SettingsSearchEntry> _results;

    // text fields
    QLineEdit *_storeName = nullptr, *_country = nullptr, *_address = nullptr, *_phone = nullptr,
              *_phoneAlt = nullptr, *_logoPath = nullptr, *_stampPath = nullptr, *_currencyCode = nullptr,
              *_currencySubunit = nullptr, *_taxPercent = nullptr, *_taxNif = nullptr, *_taxRc = nullptr,
              *_taxAi = nullptr, *_taxNis = nullptr, *_lowStock = nullptr, *_lineQtyStep = nullptr,
              *_recentSaleRibbonCount = nullptr, *_returnWindowDays = nullptr, *_returnMaxAmount = nullptr,
              *_backupFolderPath = nullptr, *_programUnlockPw1 = nullptr, *_programUnlockPw2 = nullptr,
              *_settingsSearch = nullptr;
    QHash<QString, QLineEdit*> _tileLabelControllers;

    std::vector<std::vector<QFrame*>> _sectionPanels;
    QList<QFrame*> _allPanels;
    QStackedWidget* _content = nullptr;
    QList<QScrollArea*> _sectionScrolls;
    QListWidget* _resultsList = nullptr;
    QLabel* _resultsEmpty = nullptr;
    QWidget* _resultsPage = nullptr;
    QWidget* _rail = nullptr;
    QListWidget* _railList = nullptr;
    SettingsRailDelegate* _railDelegate = nullptr;
    QLabel* _railTitle = nullptr;
    QWidget* _wideHeader = nullptr;
    QLabel* _wideBadge = nullptr;
    QLabel* _wideStoreName = nullptr;
    QWidget* _narrowHeader = nullptr;
    QLabel* _narrowStoreLine = nullptr;
    QWidget* _chips = nullptr;
    QList<QToolButton*> _chipButtons;
    QWidget* _saveBar = nullptr;
    QLabel* _tilePreview = nullptr;
    QLabel* _editDateSub = nullptr;
    QCheckBox* _startWithWindowsSwitch = nullptr;
    QWidget* _unlockRows = nullptr;
    QList<QWidget*> _compactOnly;
    QList<QWidget*> _wideOnly;
    QList<QToolButton*> _driveChips;
    QList<QToolButton*> _themeSwatches;
    QLabel* _themeChosenLabel = nullptr;
    QLabel* _textScaleLabel = nullptr;
};
