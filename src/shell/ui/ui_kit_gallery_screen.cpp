/*
 * Shows sample instances of the shared widgets side by side, filled with fixed data instead of
 * live records. The constructor builds everything in one pass: four column widgets, each with its
 * own vertical layout, placed next to each other in a single grid row. Small helpers frame a
 * sample with a title, line samples up in a row, or turn a dialog into an ordinary child widget.
 * Most samples are created without a parent and get one when a layout that belongs to a widget
 * takes them in.
 */
#include "shell/ui/ui_kit_gallery_screen.h"

#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/module_toolbar_chip.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/mobile_toolbar_layout.h"
#include "ui_kit/ruzidov_about_sections.h"
#include "ui_kit/ruzidov_brand_lockup.h"
#include "ui_kit/ruzidov_dialog_brand_banner.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/country_flag.h"
#include "ui_kit/dial_code_bottom_sheet.h"
#include "ui_kit/dial_code_picker_field.h"
#include "ui_kit/select_all_numeric_text_field.h"
#include "identity/ui/session_identity_bar.h"
#include "identity/ui/session_identity_sheet.h"
#include "identity/ui/session_role_chip.h"
#include "identity/ui/user_avatar_widget.h"
#include "ui_kit/vibrant_picker_shell.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using L = AppLocalizations;

namespace {

// Frames a sample under a bold title. The body is reparented to the frame by the layout, so
// callers can pass a widget that has no parent yet.
QFrame* section(const QString& title, QWidget* body, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(12, 10, 12, 12);
    auto* t = new QLabel(title, frame);
    // QLabel derives from QFrame, so a style rule for frames could also reach this title; the
    // explicit border and background keep it plain.
    t->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 11pt; border: none; background: transparent;"));
    col->addWidget(t);
    col->addWidget(body);
    return frame;
}

// Swaps the dialog's window flags for plain widget ones so that it sits inside a column. Call it
// before the widget is shown, because changing these flags hides a visible window. It returns the
// same pointer, which lets it wrap a constructor call.
QWidget* embed(QWidget* dialog) {
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

QWidget* rowOf(const QList<QWidget*>& items) {
    auto* w = new QWidget();
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    for (QWidget* i : items) {
        h->addWidget(i);
    }
    // The stretch takes the spare width, so the items stay together at the leading edge.
    h->addStretch();
    return w;
}

} // namespace

UiKitGalleryScreen::UiKitGalleryScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("uiKitGallery"));
    // A plain child widget paints no background of its own, and whatever lies behind would show
    // through.
    setAutoFillBackground(true);
    // Read once and used in two ways: the date samples take it as it is, the dial code widgets
    // take its negation.
    const bool arabic = UiDateTimeFormat::isArabicLocaleUi();
    const QColor seed = AppTheme::instance().seedColor();
    const AppStyleColors& hues = AppTheme::instance().colors();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setSpacing(12);

    // Column 1: brand, buttons, fields, chips, toolbar, dates.
    auto* c1 = new QWidget(this);
    auto* v1 = new QVBoxLayout(c1);
    v1->setContentsMargins(0, 0, 0, 0);
    v1->addWidget(rowOf({new RuziDovBrandLockup(56), new RuziDovDialogBrandBanner(120)}));
    auto* primary = new QPushButton(L::save());
    UiStyleTokens::applyPrimaryButtonStyle(primary);
    auto* outlined = new QPushButton(L::cancel());
    UiStyleTokens::applyOutlinedButtonStyle(outlined);
    auto* filled = new QPushButton(L::continueLabel());
    // Styled through a dynamic property, unlike the two buttons above, which go through
    // UiStyleTokens.
    filled->setProperty("variant", "filled");
    v1->addWidget(section(L::galleryButtonsSection(), rowOf({primary, outlined, filled}), c1));
    auto* field = new QLineEdit();
    UiStyleTokens::applyFormFieldDecoration(field, L::galleryCustomerName());
    auto* number = new SelectAllNumericTextField();
    number->setText(QStringLiteral("1250.5"));
    number->setFixedWidth(120);
    auto* dial = new DialCodePickerField(QStringLiteral("+970"), {}, L::galleryCountryCode(),
                                         true, !arabic, true);
    v1->addWidget(section(L::galleryFieldsSection(), rowOf({field, number, dial}), c1));
    // Only the third chip passes its own Options; the first two show the defaults.
    QList<QWidget*> chips = {
        moduleScreenToolbarChip(QStringLiteral("warehouse"), hues.emerald600, L::galleryMainWarehouse()),
        moduleScreenToolbarChip(QStringLiteral("search"), seed, L::gallerySearchChip()),
        moduleScreenToolbarChip(QStringLiteral("sell"), hues.orange600, L::galleryLongPriceList(),
                                ModuleToolbarChip::Options{13, 120, 1, {}, {}}),
    };
    auto* toolbar = new MobileToolbarLayout(chips, Qt::AlignHCenter, false);
    toolbar->setStyleSheet(moduleToolbarStripDecoration());
    v1->addWidget(section(L::galleryToolbarSection(), toolbar, c1));
    // A fixed moment keeps the sample identical on every run. Single-digit month, day, minute and
    // second together with an afternoon hour (7 March 2024, 15:04:09) bring out differences in
    // padding and hour style between the screen and PDF formats.
    const QDateTime sample(QDate(2024, 3, 7), QTime(15, 4, 9));
    auto* dates = new QLabel(UiDateTimeFormat::formatCalendarDateTime(sample, arabic) + QStringLiteral("\n") +
                             UiDateTimeFormat::formatCalendarDateTimeForPdf(sample, arabic));
    v1->addWidget(section(L::galleryDateTimeSection(), dates, c1));
    auto* downloads = new RuziDovAboutDownloadsSection();
    v1->addWidget(section(L::galleryAboutSection(), downloads, c1));
    v1->addWidget(new RuziDovSocialLinksSection());
    // The columns share one grid row and so one height; the stretch keeps a shorter column's
    // widgets at the top.
    v1->addStretch();
    grid->addWidget(c1, 0, 0);

    // Column 2: identity, avatars, flags, notices, table.
    auto* c2 = new QWidget(this);
    auto* v2 = new QVBoxLayout(c2);
    v2->setContentsMargins(0, 0, 0, 0);
    auto* appBar = new QFrame();
    // The seed colour is written into the style text as a value, so this bar keeps the colour it
    // had at construction.
    appBar->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(seed.name()));
    auto* ab = new QHBoxLayout(appBar);
    ab->addWidget(new SessionIdentityBar(L::gallerySampleUserName(), QStringLiteral("accountant"), false));
    ab->addStretch();
    v2->addWidget(appBar);
    v2->addWidget(rowOf({new SessionRoleChip(QStringLiteral("owner"), false), new SessionRoleChip(QStringLiteral("cashier"), false),
                         new SessionRoleChip(QStringLiteral("guest"), false), new SessionRoleChip(QStringLiteral("auditor"), false)}));
    // Flags are looked up by dial code, not by country name. The third avatar is the only one
    // given a callback, and it does nothing.
    v2->addWidget(rowOf({new UserAvatarWidget({}, L::galleryAvatarName(), QStringLiteral("owner"), 22),
                         new UserAvatarWidget({}, QStringLiteral("—"), QStringLiteral("guest"), 22),
                         new UserAvatarWidget({}, QStringLiteral("Ali"), QStringLiteral("accountant"), 22, std::nullopt, [] {}, true),
                         new CountryFlag(QStringLiteral("+970")), new CountryFlag(QStringLiteral("+44")),
                         new CountryFlag(QStringLiteral("+354"))}));
    auto* notice = new AppNoticeDialog(nullptr, true, L::galleryNoticeMessage(),
                                       L::galleryNoticeAction(), [] {});
    v2->addWidget(embed(notice));
    QList<AdaptiveTableRow> rows;
    // Quantities run 3, 6, 9, 12. Row 2 has a null note while the others hold two blanks, which
    // puts a missing value next to a whitespace-only one.
    for (int i = 1; i <= 4; ++i) {
        rows.append(AdaptiveTableRow{{QStringLiteral("name"), L::galleryTableItem(i)},
                                     {QStringLiteral("qty"), i * 3},
                                     {QStringLiteral("note"), i == 2 ? QVariant() : QVariant(QStringLiteral("  "))}});
    }
    // The first string of each column is the key used in the rows above; the two sets must stay
    // the same.
    QList<AdaptiveTableColumn> cols = {{QStringLiteral("name"), L::galleryColItem()},
                                       {QStringLiteral("qty"), L::galleryColQty()},
                                       {QStringLiteral("note"), L::galleryColNote()}};
    auto* table = new AdaptiveDataTable(cols, rows);
    table->setMinimumHeight(220);
    v2->addWidget(table);
    v2->addStretch();
    grid->addWidget(c2, 0, 1);

    // Column 3: pickers and sheets.
    auto* c3 = new QWidget(this);
    auto* v3 = new QVBoxLayout(c3);
    v3->setContentsMargins(0, 0, 0, 0);
    auto* tiles = new QWidget();
    auto* tv = new QVBoxLayout(tiles);
    tv->setSpacing(10);
    // The two tiles differ in their second text, "WH-1" against an empty string, and in the flag,
    // true against false, so both variants can be compared.
    tv->addWidget(new VibrantOptionTile({hues.blue100, hues.blue900, hues.blue500, QStringLiteral("warehouse")},
                                        L::galleryMainStore(), QStringLiteral("WH-1"), true, {}));
    tv->addWidget(new VibrantOptionTile({hues.green100, hues.green800, hues.green500, QStringLiteral("warehouse")},
                                        L::galleryBranchStore(), QString(), false, {}));
    tv->addWidget(new VibrantActionCard({hues.blue600, hues.blue700}, QStringLiteral("badge"),
                                        L::galleryEmployeeSignIn(),
                                        L::galleryEmployeeSignInSub(), {}));
    v3->addWidget(new VibrantPickerShell(L::galleryWarehousePicker(),
                                         L::galleryWarehousePickerSub(),
                                         hues.emerald600, QStringLiteral("warehouse"), tiles, 0.72, false, 800));
    // Filled by hand, so the sheet needs no signed-in session; fields not set here keep their
    // defaults.
    SessionIdentitySheetInput input;
    input.displayName = L::gallerySampleUserName();
    input.isStaffSession = true;
    input.jobTitle = L::galleryJobTitle();
    input.role = QStringLiteral("accountant");
    input.username = QStringLiteral("sara");
    // Created here but placed in column 4, below the dial code sheet. No layout holds it until
    // that later addWidget call, so the two lines belong together.
    auto* identity = embed(new SessionIdentitySheet(input, nullptr));
    identity->setMinimumHeight(560);
    v3->addWidget(embed(AppNoticeDialog::createNoPermissionDialog(nullptr)));
    v3->addStretch();
    grid->addWidget(c3, 0, 2);

    // Column 4: the two tall sheets. Their minimum heights, 420 and 560, already come to 980
    // pixels before spacing.
    auto* c4 = new QWidget(this);
    auto* v4 = new QVBoxLayout(c4);
    v4->setContentsMargins(0, 0, 0, 0);
    auto* sheet = new DialCodeBottomSheet(QStringLiteral("+354"), !arabic, {});
    // Prefilled so that the sheet appears with a search already entered.
    sheet->searchBox()->setText(L::galleryDialSearchSample());
    sheet->setMinimumHeight(420);
    v4->addWidget(embed(sheet));
    v4->addWidget(identity);
    v4->addStretch();
    grid->addWidget(c4, 0, 3);
    // Comes last, when all four columns are already in the widget tree.
    UiStyleTokens::rtlArabicShell(this);
}
