/*
 * Builds the trade, home screen and data panels and appends them to the caller's list in the order
 * they are built. Starting values come from the working bundle. Switches and drop-downs write each
 * change back to the working copy at once, whereas text fields are only remembered by pointer, so
 * their text has to be read from the widgets later. Buttons lead to the screen's action slots, and
 * the warehouses panel is handed to an object that fills it itself.
 */
#include "settings/ui/store_settings_screen.h"
#include "settings/ui/store_settings_styles.h"
#include "settings/ui/store_warehouse_list.h"

#include "l10n/app_localizations.h"
#include "settings/store_settings_number_text.h"
#include "settings/store_ui_preferences.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

// The panels of the trade (finance and tax, notifications and backup, sales
// and display, warehouses, inventory), of the home screen, and of the data
// (import from Excel, erasing).

using L = AppLocalizations;
using StoreSettingsStyles::colors;
using StoreSettingsStyles::css;

// The reference is for reading starting values while the panels are built. The handlers go through
// the screen instead, because they run long after this function has returned and must see the
// preferences as they are then.
void StoreSettingsScreen::addBusinessPanels(std::vector<QFrame*>& panels) {
    const StoreUiPreferences& p = _b.uiPrefs;
    // 7. Finance & tax
    {
        QFrame* f = panel(QStringLiteral("panelFinance"), QStringLiteral("wallet"), L::secFinanceTax());
        QVBoxLayout* r = rowsOf(f);
        _currencyCode = addField(r, QStringLiteral("currencyField"), L::secCurrency(), _b.baseCurrencyCode);
        _currencySubunit = addField(r, QStringLiteral("subunitField"), L::secSubunitName(), _b.currencySubunitName,
                                    L::secSubunitHint());
        r->addWidget(new QLabel(L::secDecimalPlaces()));
        auto* parts = new QComboBox;
        parts->setObjectName(QStringLiteral("decimalPlacesDropdown"));
        // Each item's index equals its number of decimal places, which lets the code below use the
        // index as the value without looking up the item's data. Inserting or reordering items
        // would break that.
        for (int i = 0; i <= 5; ++i) {
            parts->addItem(QString::number(i), i);
        }
        // A stored 7 selects 5 and a stored -1 selects 0. Clamping happens on the 64-bit value,
        // before the cast, so a huge number cannot wrap around into the valid range.
        parts->setCurrentIndex(int(std::clamp<qint64>(_currencyParts, 0, 5)));
        // Connected after the starting index is set, so building the panel does not write to the
        // member. An index below zero means nothing is selected and gives 2, the member's own
        // default.
        connect(parts, &QComboBox::currentIndexChanged, this,
                [this](int i) { _currencyParts = i < 0 ? 2 : i; });
        r->addWidget(parts);
        // takeDefaultTaxRate() later replaces this text after the taxes dialog, using the same
        // two-decimal formatting, so the field looks the same whichever way it was filled.
        _taxPercent = addField(r, QStringLiteral("taxPercentField"), L::secTaxPercent(),
                               StoreSettingsNumberText::twoDecimals(_b.taxPercent));
        auto* hint = new QLabel(L::secManageTaxesHint());
        hint->setWordWrap(true);
        r->addWidget(hint);
        auto* taxes = new QPushButton(L::secManageTaxesButton());
        taxes->setObjectName(QStringLiteral("manageTaxesButton"));
        connect(taxes, &QPushButton::clicked, this, &StoreSettingsScreen::openManageTaxesFromSettings);
        r->addWidget(taxes, 0, Qt::AlignLeading);
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        r->addWidget(line);
        auto* ids = new QLabel(L::secTaxIdsTitle());
        ids->setStyleSheet(QStringLiteral("font-weight: bold;"));
        r->addWidget(ids);
        // The four tax identifiers are shown as the preferences hold them. No handler is attached,
        // so edits stay in the fields until something reads them.
        _taxNif = addField(r, QStringLiteral("taxNifField"), L::secTaxNif(), p.taxIdNif());
        _taxRc = addField(r, QStringLiteral("taxRcField"), L::secTaxRc(), p.commercialRc());
        _taxAi = addField(r, QStringLiteral("taxAiField"), L::secTaxAi(), p.articleAi());
        _taxNis = addField(r, QStringLiteral("taxNisField"), L::secTaxNis(), p.statisticalNis());
        panels.push_back(f);
    }
    // 8. Notifications & backup
    {
        QFrame* f = panel(QStringLiteral("panelNotifyBackup"), QStringLiteral("notifications"), L::secNotifyBackup());
        QVBoxLayout* r = rowsOf(f);
        // Preferences are named here by a string key, so the compiler does not catch a misspelt
        // one. Copy the key exactly when adding a switch.
        addPrefSwitch(r, L::secSounds(), L::secSoundsSub(), QStringLiteral("enableSounds"));
        addPrefSwitch(r, L::secNotifyCalendarAppointments(), L::secNotifyCalendarAppointmentsSub(),
                      QStringLiteral("notifyCalendarAppointments"));
        addPrefSwitch(r, L::secNotifyStock(), L::secNotifyStockSub(), QStringLiteral("notifyOutOfStock"));
        addPrefSwitch(r, L::secNotifyExpiry(), L::secNotifyExpirySub(), QStringLiteral("notifyExpiry"));
        addPrefSwitch(r, L::secNotifyLate(), L::secNotifyLateSub(), QStringLiteral("notifyLatePayments"));
        addPrefSwitch(r, L::secAutoBackupExit(), L::secAutoBackupExitSub(), QStringLiteral("autoBackupOnExit"));
        auto* driveTitle = new QLabel(L::secBackupDriveTitle());
        driveTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
        r->addWidget(driveTitle);
        auto* drives = new QHBoxLayout;
        drives->setSpacing(10);
        for (const char* letter : {"C", "D", "E", "F"}) {
            auto* chip = new QToolButton;
            chip->setObjectName(QStringLiteral("driveChip_") + letter);
            // The colon and backslash have no strong direction of their own, so inside a
            // right-to-left screen they could be drawn on the wrong side of the letter. The text
            // is therefore marked as left to right.
            chip->setText(BidiText::leftToRight(QString::fromLatin1(letter) + QStringLiteral(":\\")));
            chip->setCheckable(true);
            // A stored letter other than these four leaves all the chips unchecked, and the stored
            // value stays until one is clicked.
            chip->setChecked(p.backupDriveLetter() == QLatin1String(letter));
            // The letter is captured as a string of its own, since the loop variable is gone by
            // the time a chip is clicked.
            connect(chip, &QToolButton::clicked, this, [this, l = QString::fromLatin1(letter)] {
                _b.uiPrefs = _b.uiPrefs.copyWith({.backupDriveLetter = l});
                // Makes the chips exclusive by hand. Clicking the chosen chip first unchecks it,
                // and this loop checks it again, so one always stays chosen after a click. The
                // match is on the end of the object name: "driveChip_D" ends with "D".
                // setChecked() does not emit clicked, so the handler does not call itself.
                for (QToolButton* c : _driveChips) {
                    c->setChecked(c->objectName().endsWith(l));
                }
            });
            drives->addWidget(chip);
            _driveChips << chip;
        }
        drives->addStretch();
        r->addLayout(drives);
        auto* folderTitle = new QLabel(L::secBackupFolder());
        folderTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
        r->addWidget(folderTitle);
        r->addWidget(new QLabel(L::secBackupFolderSub()));
        _backupFolderPath = addField(r, QStringLiteral("backupFolderField"), L::secBackupFolder(), p.backupFolderPath());
        // Read-only stops typing but not setText() or clear(), so the two actions below still
        // work: one empties the field, the other puts in the folder that was picked.
        _backupFolderPath->setReadOnly(true);
        auto* clearAction = _backupFolderPath->addAction(style()->standardIcon(QStyle::SP_DialogResetButton),
                                                         QLineEdit::TrailingPosition);
        clearAction->setToolTip(L::secBackupFolderClear());
        connect(clearAction, &QAction::triggered, this, [this] { _backupFolderPath->clear(); });
        auto* pickAction = _backupFolderPath->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                        QLineEdit::TrailingPosition);
        pickAction->setToolTip(L::secBackupFolderPick());
        connect(pickAction, &QAction::triggered, this, &StoreSettingsScreen::pickBackupFolder);
        panels.push_back(f);
    }
    // 9. Sales & display
    {
        QFrame* f = panel(QStringLiteral("panelSaleUi"), QStringLiteral("point_of_sale"), L::secSaleUi());
        QVBoxLayout* r = rowsOf(f);
        _recentSaleRibbonCount = addField(r, QStringLiteral("recentSaleRibbonField"), L::secRecentSaleRibbonLimit(),
                                          QString::number(p.recentSaleInvoicesRibbonLimit()),
                                          L::secRecentSaleRibbonLimitSub());
        // Lets only the digits 0 to 9 be typed: "25" is accepted, "-5" and "2.5" are not. The star
        // also admits an empty text, so the field can be cleared before a new number is typed, and
        // whoever reads it must expect that. The pattern sets no upper limit. The field owns the
        // validator.
        _recentSaleRibbonCount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _recentSaleRibbonCount));
        // The rows appear in the order of the table. The array is deliberately not static: its
        // texts are looked up each time the panel is built, whereas a static one would keep the
        // language of the first screen opened.
        const std::tuple<QString, QString, const char*> before[] = {
            {L::secHardwareBarcodeScanner(), L::secHardwareBarcodeScannerSub(), "hardwareBarcodeScannerEnabled"},
            {L::secBarcodeQuickAdd(), L::secBarcodeQuickAddSub(), "barcodeQuickAddInTransaction"},
            {L::secShowInvoicePreviewAfterSave(), L::secShowInvoicePreviewAfterSaveSub(), "showInvoicePreviewAfterSave"},
            {L::secProdVertical(), L::secProdVerticalSub(), "productsVerticalList"},
            {L::secProdImage(), L::secProdImageSub(), "showProductImageTransaction"},
            {L::secDupLines(), L::secDupLinesSub(), "duplicateProductLines"},
            {L::secShowUnit(), L::secShowUnitSub(), "showUnitInLineTable"},
            {L::secShowTaxCol(), L::secShowTaxColSub(), "showTaxColumnSale"},
            {L::secFavSale(), L::secFavSaleSub(), "showFavoriteProductsSale"},
            {L::secCreditSale(), L::secCreditSaleSub(), "allowCreditSales"}};
        for (const auto& [title, sub, key] : before) {
            addPrefSwitch(r, title, sub, QString::fromLatin1(key));
        }
        auto* cashTitle = new QLabel(L::secCashBoxByPaymentTitle());
        cashTitle->setStyleSheet(QStringLiteral("font-weight: bold; margin-top: 10px;"));
        r->addWidget(cashTitle);
        auto* cashIntro = new QLabel(L::secCashBoxByPaymentIntro());
        cashIntro->setWordWrap(true);
        r->addWidget(cashIntro);
        // A table of its own, because the heading and introduction above have to come between the
        // two groups of switches.
        const std::tuple<QString, QString, const char*> after[] = {
            {L::secPostBankToCashBox(), L::secPostBankToCashBoxSub(), "postBankPaymentsToCashBox"},
            {L::secPostWalletToCashBox(), L::secPostWalletToCashBoxSub(), "postWalletPaymentsToCashBox"},
            {L::secPostCheckToCashBox(), L::secPostCheckToCashBoxSub(), "postCheckPaymentsToCashBox"},
            {L::secPriceQuotes(), L::secPriceQuotesSub(), "allowPriceQuotes"},
            {L::secEditPriceAdd(), L::secEditPriceAddSub(), "editPriceInSales"},
            {L::secSellBelowCost(), L::secSellBelowCostSub(), "allowSellBelowCost"}};
        for (const auto& [title, sub, key] : after) {
            addPrefSwitch(r, title, sub, QString::fromLatin1(key));
        }
        // Uses the general switch rather than the preference one because its subtitle depends on
        // its state: the handler has to store the preference and also change the text under the
        // title.
        QCheckBox* editDate = addSwitch(
            r, L::secEditInvDate(),
            p.allowEditSaleDate() ? L::secEditInvDateSubAllowed() : L::secEditInvDateSubTodayOnly(),
            p.allowEditSaleDate(),
            [this](bool on) {
                _b.uiPrefs = _b.uiPrefs.copyWith({.allowEditSaleDate = on});
                _editDateSub->setText(on ? L::secEditInvDateSubAllowed() : L::secEditInvDateSubTodayOnly());
            },
            QStringLiteral("sw_allowEditSaleDate"));
        // The subtitle label is found by name, "sw_allowEditSaleDate_sub", among the children of
        // the switch's parent. The handler above uses this pointer without a check, so it has to
        // be set before the switch can be toggled, and the name must keep matching the one given
        // when the row is made.
        _editDateSub = editDate->parentWidget()->findChild<QLabel*>(editDate->objectName() + QStringLiteral("_sub"));
        const std::tuple<QString, QString, const char*> last[] = {
            {L::secEditInvNo(), L::secEditInvNoSub(), "allowEditInvoiceNumber"},
            {L::secAutoPaid(), L::secAutoPaidSub(), "autoShowPaidAmount"},
            {L::secAddBalTx(), L::secAddBalTxSub(), "allowAddBalanceFromTransaction"},
            {L::secQtyPicker(), L::secQtyPickerSub(), "showQtyInProductPicker"}};
        for (const auto& [title, sub, key] : last) {
            addPrefSwitch(r, title, sub, QString::fromLatin1(key));
        }
        _returnWindowDays = addField(r, QStringLiteral("returnWindowDaysField"), L::settingsReturnWindowDaysLabel(),
                                     QString::number(p.returnWindowDays()),
                                     L::settingsReturnWindowDaysHelper());
        // Both this amount and the quantity step below go through the screen's static formatters,
        // so the text a field starts with comes from the same place as the number parsing.
        _returnMaxAmount = addField(r, QStringLiteral("returnMaxAmountField"), L::settingsReturnMaxAmountLabel(),
                                    formatReturnMaxAmount(p.returnMaxAmountWithoutSupervisor()),
                                    L::settingsReturnMaxAmountHelper());
        _lineQtyStep = addField(r, QStringLiteral("lineQtyStepField"), L::secLineQtyStep(),
                                formatQtyStepForField(p.transactionLineQtyStep()), L::secLineQtyStepHint());
        panels.push_back(f);
    }
    // 10. Warehouses (their texts read Arabic in both languages)
    {
        QFrame* f = panel(QStringLiteral("panelWarehouses"), QStringLiteral("warehouse"), L::warehousesPanelTitle());
        // The list object gets the panel's row layout to fill and a callback for its messages,
        // which then appear as the screen's own notices. The screen's constructor calls reload()
        // on it after the layout is applied, so it has to be created here, while the panels are
        // being built.
        _warehouseList =
            new StoreWarehouseList(_service, this, rowsOf(f), [this](const QString& m) { showNotice(m); });
        panels.push_back(f);
    }
    // 11. Inventory & warnings
    {
        QFrame* f = panel(QStringLiteral("panelInventoryWarn"), QStringLiteral("inventory"), L::secInventoryWarn());
        QVBoxLayout* r = rowsOf(f);
        // The threshold comes from the bundle itself, while the switches below belong to the
        // interface preferences inside it.
        _lowStock = addField(r, QStringLiteral("lowStockField"), L::secLowStockField(),
                             StoreSettingsNumberText::twoDecimals(_b.lowStockThreshold), L::secLowStockFieldHint());
        addPrefSwitch(r, L::secWarnLow(), L::secWarnLowSub(), QStringLiteral("inventoryWarnLowStock"));
        addPrefSwitch(r, L::secPreventOos(), L::secPreventOosSub(), QStringLiteral("preventSaleWhenOutOfStock"));
        addPrefSwitch(r, L::secCostInv(), L::secCostInvSub(), QStringLiteral("showCostInInventory"));
        addPrefSwitch(r, L::secInvOnlyStock(), L::secInvOnlyStockSub(), QStringLiteral("inventoryShowOnlyWithStock"));
        addPrefSwitch(r, L::secInvShowBarcodeTable(), L::secInvShowBarcodeTableSub(),
                      QStringLiteral("inventoryShowBarcodeInBrowseTable"));
        panels.push_back(f);
    }
}

void StoreSettingsScreen::addHomeAndDataPanels(std::vector<QFrame*>& panels) {
    const StoreUiPreferences& p = _b.uiPrefs;
    // 12. Dashboard layout
    {
        QFrame* f = panel(QStringLiteral("panelDashboard"), QStringLiteral("dashboard"), L::secDashSecurity());
        QVBoxLayout* r = rowsOf(f);
        // These two helpers capture the layout pointer by value and serve only while this panel is
        // built. The colour is written into the style sheet as text, so a label does not follow a
        // later change of colours by itself.
        auto heading = [r](const QString& text) {
            auto* h = new QLabel(text);
            h->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(css(colors().settingsAccent)));
            r->addWidget(h);
        };
        auto note = [r](const QString& text) {
            auto* n = new QLabel(text);
            n->setWordWrap(true);
            n->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(css(colors().textMuted)));
            r->addWidget(n);
        };
        heading(L::secHomeMainScreen());
        note(L::secHomeMainScreenSub());
        addPrefSwitch(r, L::secHomeGreetingBanner(), L::secHomeGreetingBannerSub(),
                      QStringLiteral("showDashboardGreetingBanner"));
        addPrefSwitch(r, L::secHomeFooterAfterCalendar(), L::secHomeFooterAfterCalendarSub(),
                      QStringLiteral("showHomeFooterAfterCalendar"));
        heading(L::secBackupReminderLabel());
        note(L::secBackupReminderDashboardHint());
        auto* reminder = new QComboBox;
        reminder->setObjectName(QStringLiteral("backupReminderDropdown"));
        reminder->addItem(L::secBackupReminderOff(), 0);
        // Here the index is not the value: the days are kept as item data, with 0 for "off". Index
        // 4 stands for 7 days and index 5 for 14.
        for (int d : {1, 2, 3, 7, 14, 30, 60, 90}) {
            reminder->addItem(QString::number(d), d);
        }
        // A stored number that is not offered, such as 5, is not found and gives -1. The box then
        // shows no selection, and the preference keeps its value until the user picks one.
        reminder->setCurrentIndex(reminder->findData(int(p.backupReminderDays())));
        // The activated signal comes from the user's choice and not from setCurrentIndex(), so
        // setting the starting item does not write to the preferences.
        connect(reminder, &QComboBox::activated, this, [this, reminder](int i) {
            _b.uiPrefs = _b.uiPrefs.copyWith({.backupReminderDays = i < 0 ? 0 : reminder->itemData(i).toLongLong()});
        });
        r->addWidget(reminder);
        auto* reorder = new QPushButton(L::reorderTilesTitle());
        reorder->setObjectName(QStringLiteral("reorderTilesButton"));
        connect(reorder, &QPushButton::clicked, this, &StoreSettingsScreen::reorderTiles);
        // The same action in a second form: a full-width button that opens a menu at once when
        // clicked. Both forms lead to reorderTiles(), so a change to the flow needs making only
        // there.
        auto* reorderMenu = new QToolButton;
        reorderMenu->setObjectName(QStringLiteral("homeActionsMenu"));
        reorderMenu->setText(L::settingsHomeActionsMenu());
        reorderMenu->setPopupMode(QToolButton::InstantPopup);
        reorderMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button is made the menu's parent because setMenu() does not take ownership; without
        // a parent the menu would outlive the screen.
        auto* menu = new QMenu(reorderMenu);
        menu->addAction(L::reorderTilesTitle(), this, &StoreSettingsScreen::reorderTiles);
        reorderMenu->setMenu(menu);
        r->addWidget(reorder, 0, Qt::AlignLeading);
        r->addWidget(reorderMenu);
        // Both forms sit in the panel at the same time and are put on separate lists, one for the
        // wide and one for the compact layout. A widget left off its list would not be switched
        // with the others.
        _wideOnly << reorder;
        _compactOnly << reorderMenu;
        // Created before the label fields because it stands above them, but left empty until all
        // of them are registered.
        _tilePreview = new QLabel;
        _tilePreview->setObjectName(QStringLiteral("tilePreview"));
        _tilePreview->setWordWrap(true);
        _tilePreview->setStyleSheet(QStringLiteral("font-size: 11.5px; color: %1;").arg(css(colors().textSecondary)));
        r->addWidget(_tilePreview);
        heading(L::secDashTileLabelsSection());
        note(L::secDashTileLabelsHint());
        for (const QString& key : StoreSettingsBundle::dashboardTileKeys()) {
            // The field holds the custom label, and the tile's standard title shows through as the
            // placeholder when it is empty. The same title is the accessible name, as the field
            // has no visible label of its own.
            auto* edit = new QLineEdit(_b.tileLabel(key));
            edit->setObjectName(QStringLiteral("tileLabel_") + key);
            edit->setPlaceholderText(L::dashboardTileTitle(key));
            edit->setAccessibleName(L::dashboardTileTitle(key));
            // Connected after the text is set in the constructor, so the preview is not redrawn
            // once per tile while the panel is built.
            connect(edit, &QLineEdit::textChanged, this, &StoreSettingsScreen::refreshTilePreview);
            r->addWidget(edit);
            // refreshTilePreview() reads the labels from this table, so a field missing from it
            // would not affect the preview.
            _tileLabelControllers.insert(key, edit);
        }
        // Run once after the loop: any earlier and the preview would be made from only some of the
        // labels.
        refreshTilePreview();
        panels.push_back(f);
    }
    // 13. Import from Excel
    {
        QFrame* f = panel(QStringLiteral("panelExcelImport"), QStringLiteral("upload_file"), L::secExcelImportCard(),
                          L::secExcelImportHint());
        // A push button has one text, so the line break is what puts the description under the
        // title.
        auto* card = new QPushButton(L::settingsExcelImportCardTitle() + QStringLiteral("\n") +
                                     L::settingsExcelImportCardSub());
        card->setObjectName(QStringLiteral("excelImportCard"));
        connect(card, &QPushButton::clicked, this, &StoreSettingsScreen::openExcelImport);
        rowsOf(f)->addWidget(card, 0, Qt::AlignLeading);
        panels.push_back(f);
    }
    // 14. Erase data
    {
        QFrame* f = panel(QStringLiteral("panelDangerZone"), QStringLiteral("warning_amber"), L::secDangerZoneTitle(),
                          L::secDangerZoneHint());
        QVBoxLayout* r = rowsOf(f);
        // Asked while the panel is built, so a later change of session does not add or remove
        // these widgets. It holds for a guest session and for a user whose role is "owner".
        if (canFactoryReset()) {
            auto* heading = new QLabel(L::secFactoryResetCardTitle());
            heading->setObjectName(QStringLiteral("factoryResetHeading"));
            heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
            r->addWidget(heading);
            auto* body = new QLabel(L::secFactoryResetCardBody());
            body->setWordWrap(true);
            r->addWidget(body);
        }
        // One under the other: each two-line label keeps the card's width.
        auto* cards = new QVBoxLayout;
        // This card is added whatever the role. If the flow refuses by throwing,
        // invokeClearOperationalData() shows the message.
        auto* clear = new QPushButton(L::settingsClearOpsCardTitle() + QStringLiteral("\n") +
                                      L::settingsClearOpsCardSub());
        clear->setObjectName(QStringLiteral("clearOperationalDataCard"));
        connect(clear, &QPushButton::clicked, this, &StoreSettingsScreen::invokeClearOperationalData);
        cards->addWidget(clear);
        // The same condition as for the heading above, asked again because the clearing card comes
        // between them. The two must stay alike, or the heading would stand without its button or
        // the button without its explanation.
        if (canFactoryReset()) {
            auto* reset = new QPushButton(L::settingsFactoryResetCardLabel() + QStringLiteral("\n") +
                                          L::settingsFactoryResetCardSub());
            reset->setObjectName(QStringLiteral("factoryResetCard"));
            reset->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().errorText)));
            connect(reset, &QPushButton::clicked, this, &StoreSettingsScreen::invokeFactoryReset);
            cards->addWidget(reset);
        }
        cards->addStretch();
        r->addLayout(cards);
        panels.push_back(f);
    }
}
