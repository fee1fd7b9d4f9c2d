/*
 * Carries out what the screen's buttons and switches ask for at once, ahead of the checked save. A
 * slot either changes the working bundle together with the widgets that show it, or passes control
 * to a callback from the inputs or to a dialog. Flows that may answer after they return get a
 * lambda holding a guarded pointer to the screen, so a late answer to a destroyed screen is
 * dropped. A flow the inputs leave out ends in an "unavailable" notice, or in the built-in picker
 * for folders and images.
 */
#include "settings/ui/store_settings_screen.h"

#include "backup/backup_destination.h"
#include "catalog/catalog_service.h"
#include "catalog/image_white_background_strip.h"
#include "catalog/ui/manage_taxes_dialog.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/swallowed_failure.h"
#include "importing/ui/excel_import_screen.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "settings/store_settings_number_text.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/file_picker.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QUuid>

// What the screen's switches and buttons do beyond editing the working copy:
// the start-with-system entry, the security switches, the flows the home
// screen hands in (users, tile order, clearing, factory reset), the folder
// and image pickers, the taxes dialog and the spreadsheet import.

using L = AppLocalizations;

void StoreSettingsScreen::onStartWithWindowsChanged(bool on) {
    // Read before the bundle is overwritten: the new value goes in first, so a refused change
    // needs the old one to go back to.
    const bool previous = _b.uiPrefs.startWithWindows();
    _b.uiPrefs = _b.uiPrefs.copyWith({.startWithWindows = on});
    if (!_inputs.syncStartWithWindows) {
        return; // applied by the home screen after saving
    }
    const std::optional<QString> error = _inputs.syncStartWithWindows(on);
    // An empty optional means success; a string is the error text to show.
    if (!error) {
        showNotice(on ? L::settingsWinStartupEnabled() : L::settingsWinStartupDisabled());
        return;
    }
    _b.uiPrefs = _b.uiPrefs.copyWith({.startWithWindows = previous});
    {
        // setChecked() emits a signal when the state changes. The block keeps this step back from
        // being taken for a new choice by the user.
        QSignalBlocker block(_startWithWindowsSwitch);
        _startWithWindowsSwitch->setChecked(previous);
    }
    showNotice(L::settingsSavedWindowsStartupFailed(*error));
}

// The choice is held in a member of its own, not in the working bundle. The rows pointer starts
// out null, so the check lets this run before those rows exist.
void StoreSettingsScreen::onProgramUnlockToggled(bool on) {
    _programUnlockEnabled = on;
    if (_unlockRows) {
        _unlockRows->setVisible(on);
    }
}

void StoreSettingsScreen::openUsersAndSecurity() {
    if (_inputs.onOpenUsersAndSecurity) {
        _inputs.onOpenUsersAndSecurity(this);
    } else {
        showNotice(L::settingsActionUnavailable());
        return;
    }
    // Unsaved changes of the two security switches give way to what is stored.
    _programUnlockEnabled = _service.context().security().programUnlockPasswordEnabled();
    _requireStaffLoginOnLaunch = _service.context().security().requireStaffLoginOnLaunch();
    // The screen keeps no pointers to these two switches and finds them by object name, so
    // renaming them would silently stop the refresh. The members are set first, so a signal sent
    // by setChecked() carries the value already held.
    if (auto* sw = findChild<QCheckBox*>(QStringLiteral("sw_programUnlock"))) {
        sw->setChecked(_programUnlockEnabled);
    }
    if (auto* sw = findChild<QCheckBox*>(QStringLiteral("sw_requireStaffLoginOnLaunch"))) {
        sw->setChecked(_requireStaffLoginOnLaunch);
    }
}

void StoreSettingsScreen::reorderTiles() {
    if (!_inputs.onReorderDashboardTiles) {
        showNotice(L::settingsActionUnavailable());
        return;
    }
    QPointer<StoreSettingsScreen> self(this);
    // The flow is given its own copy of the order, so an answer arriving during the call can
    // replace the bundle's list without changing the one the flow is reading.
    _inputs.onReorderDashboardTiles(QStringList(_b.dashboardTileOrder), this, [self](const QStringList& order) {
        if (self) {
            self->_b.dashboardTileOrder = order;
            self->refreshTilePreview();
        }
    });
}

void StoreSettingsScreen::pickBackupFolder() {
    const QString typed = _backupFolderPath->text().trimmed();
    // An empty field is passed on as no path at all rather than as an empty one, and no suggestion
    // in return becomes an empty starting folder.
    const QString start =
        BackupDestination::pickerInitialDirectory(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed))
            .value_or(QString());
    QPointer<StoreSettingsScreen> self(this);
    Inputs::PathChosen chosen = [self](const QString& folder) {
        if (self && !folder.isEmpty()) {
            self->_backupFolderPath->setText(folder);
        }
    };
    if (_inputs.pickFolder) {
        _inputs.pickFolder(start, std::move(chosen));
    } else {
        FilePicker::folder(this, L::secBackupFolderPick(), start, std::move(chosen));
    }
}

void StoreSettingsScreen::pickImageFor(QLineEdit* field) {
    QPointer<StoreSettingsScreen> self(this);
    // The field is one of the screen's own (the logo's or the stamp's).
    const bool logo = field == _logoPath;
    // The lambda remembers which field was meant, not its pointer, which would dangle if the
    // screen were gone by the time the answer comes. The field is looked up again through the
    // guarded pointer.
    Inputs::PathChosen chosen = [self, logo](const QString& picked) {
        if (self && !picked.isEmpty()) {
            self->takePickedImage(logo ? self->_logoPath : self->_stampPath, picked);
        }
    };
    if (_inputs.pickImage) {
        _inputs.pickImage(std::move(chosen));
    } else {
        FilePicker::open(this, L::secPickImageTooltip(), QString(), L::imageFileFilter(), std::move(chosen));
    }
}

// Falls back step by step: the field gets the picked path itself when the image cannot be read,
// the folder cannot be made or the PNG cannot be written, and the path of the copy otherwise.
void StoreSettingsScreen::takePickedImage(QLineEdit* field, const QString& picked) {
    // The program keeps its own PNG copy; the picked file is never altered.
    QString path = picked;
    const QString folder = AppDataPaths::appDataFilePath(QStringLiteral("store_images"));
    QImage image(picked);
    if (!image.isNull() && QDir().mkpath(folder)) {
        // A logo is saved as "logo_", a fresh UUID and ".png", so a new pick does not overwrite
        // the copy that the stored settings may still point to.
        const QString copy = QDir(folder).filePath(
            QStringLiteral("%1_%2.png").arg(field == _logoPath ? "logo" : "stamp",
                                            QUuid::createUuid().toString(QUuid::WithoutBraces)));
        if (image.save(copy, "PNG")) {
            // Set before the background is cleared, so an exception there still leaves the field
            // on the copy.
            path = copy;
            // The copy loses its near-white background; a failure keeps the copy as it is.
            try {
                ImageWhiteBackgroundStrip::stripWhiteBackgroundFromImageFile(copy);
            } catch (const std::exception& e) {
                SwallowedFailure::log("clearing the logo's background (the copy is kept as it is)", e);
            }
        }
    }
    field->setText(path);
}

void StoreSettingsScreen::invokeFactoryReset() {
    if (!_inputs.onFactoryReset) {
        showNotice(L::settingsActionUnavailable());
        return;
    }
    QPointer<StoreSettingsScreen> self(this);
    _inputs.onFactoryReset(this, [self] {
        if (self) {
            // Cleared before closing, so whoever reads result() afterwards finds no bundle to
            // apply to the erased data.
            self->_result.reset();
            self->reject();
        }
    });
}

void StoreSettingsScreen::invokeClearOperationalData() {
    if (!_inputs.onClearOperationalData) {
        showNotice(L::settingsActionUnavailable());
        return;
    }
    QPointer<StoreSettingsScreen> self(this);
    try {
        _inputs.onClearOperationalData(this);
    } catch (const std::exception& e) {
        // The flow may have destroyed the screen before it threw, so no member is touched until
        // this check passes. The message goes to a dialog instead of the snack bar, which is why
        // the last notice is set by hand.
        if (self) {
            _lastNotice = UserErrorText::of(e);
            openAppNotice(this, true, _lastNotice);
        }
    }
}

void StoreSettingsScreen::refreshTilePreview() {
    if (!_tilePreview) {
        return;
    }
    // Labels are read from the edits, so the preview follows unsaved typing, while the order comes
    // from the working bundle.
    QHash<QString, QString> typed;
    for (auto it = _tileLabelControllers.begin(); it != _tileLabelControllers.end(); ++it) {
        typed.insert(it.key(), it.value()->text());
    }
    _tilePreview->setText(tilePreviewText(_b.dashboardTileOrder, typed));
}

void StoreSettingsScreen::openManageTaxesFromSettings() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        showNotice(L::invNoCategoryPerm());
        return;
    }
    QPointer<StoreSettingsScreen> self(this);
    openManageTaxesDialog(_service, this, [self] {
        if (self) {
            self->takeDefaultTaxRate();
        }
    });
}

void StoreSettingsScreen::takeDefaultTaxRate() {
    try {
        const auto taxes = _service.catalog().listTaxes();
        if (taxes.empty()) {
            return;
        }
        // The first tax stands in when none is marked as default. With rates 5 and 19 and only the
        // second marked, 19 is taken; with neither marked, 5. The pointer leads into the local
        // list and must not outlive it.
        const TaxRow* chosen = &taxes.front();
        for (const TaxRow& tax : taxes) {
            if (tax.isDefault) {
                chosen = &tax;
                break;
            }
        }
        const double percent = chosen->percent;
        // Field and bundle change together, so both hold the new rate. An empty list or a failed
        // read leaves both as they were.
        _taxPercent->setText(StoreSettingsNumberText::twoDecimals(percent));
        _b.taxPercent = percent;
    } catch (const std::exception&) {
        // The field keeps its value.
    }
}

void StoreSettingsScreen::openExcelImport() {
    if (!_service.context().permissions().canBulkImportProducts()) {
        showNotice(L::excelImportNoPermission());
        return;
    }
    showExcelImportScreen(_service, this, ExcelImportKind::Products);
}
