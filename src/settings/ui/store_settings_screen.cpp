#include "settings/ui/store_settings_screen.h"

#include "importing/ui/excel_import_screen.h"
#include "storage/user_error_text.h"

#include "platform/app_data_paths.h"
#include "ui_kit/password_reveal_action.h"
#include "l10n/app_localizations.h"
#include "ui_kit/kit_icons.h"
#include "foundation/password_crypto.h"
#include "catalog/ui/manage_taxes_dialog.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/bidi_text.h"
#include "backup/backup_destination.h"
#include "catalog/image_white_background_strip.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "settings/store_ui_preferences.h"

#include <algorithm>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <cmath>

using L = AppLocalizations;

namespace {

constexpr int kWideBreakpoint = 960;
constexpr int kRailExtendedBreakpoint = 1320;
constexpr int kRailIconSize = 24;

const AppStyleColors& colors() { return AppTheme::instance().colors(); }
QString css(const QColor& color) { return AppDesign::css(color); }
QString rgba(const QColor& color, double opacity) { return AppDesign::css(color, opacity); }

// A soft tint and its accent, as named colours of the theme.
struct PairTokens {
    QColor AppStyleColors::*background;
    QColor AppStyleColors::*accent;
};
struct Pair {
    QColor background;
    QColor accent;
};
Pair resolve(const PairTokens& tokens) { return {colors().*tokens.background, colors().*tokens.accent}; }

using C = AppStyleColors;
// Section palette, by section index modulo 9.
const PairTokens kSectionPalette[9] = {{&C::blue100, &C::blue700},     {&C::violet100, &C::violet700},
                                       {&C::emerald100, &C::emerald700}, {&C::orange100, &C::orange600},
                                       {&C::teal100, &C::teal700},     {&C::indigo100, &C::indigo700},
                                       {&C::cyan100, &C::cyan600},     {&C::red100, &C::red600},
                                       {&C::sky100, &C::sky600}};

Pair sectionPair(int index) { return resolve(kSectionPalette[index % 9]); }

Pair accentForIcon(const QString& icon) {
    static const QHash<QString, PairTokens> table = {
        {"storefront", {&C::blue100, &C::blue700}},        {"start", {&C::emerald100, &C::emerald600}},
        {"groups", {&C::indigo100, &C::indigo600}},        {"image", {&C::amber100, &C::amber600}},
        {"wallet", {&C::emerald100, &C::emerald700}},      {"palette", {&C::pink100, &C::pink700}},
        {"notifications", {&C::orange100, &C::orange600}}, {"point_of_sale", {&C::teal100, &C::teal700}},
        {"inventory", {&C::indigo100, &C::indigo700}},     {"warehouse", {&C::indigo100, &C::indigo700}},
        {"dashboard", {&C::cyan100, &C::cyan600}},
    };
    if (auto it = table.find(icon); it != table.end()) {
        return resolve(*it);
    }
    return sectionPair(int(qHash(icon) % 9));
}

// The rail and chip icon of a section: a rounded tile in its palette pair.
QIcon sectionIcon(int index, bool selected) {
    const Pair pair = sectionPair(index);
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = pair.accent;
    painter.setPen(QPen(accent, 1.5));
    painter.setBrush(selected ? accent : pair.background);
    painter.drawRoundedRect(QRectF(1, 1, 26, 26), 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? colors().onAccent : accent);
    painter.drawEllipse(QRectF(9, 9, 10, 10));
    return QIcon(pixmap);
}

QString twoDecimals(double v) { return QString::number(v, 'f', 2); }

QString backArrowText(Qt::LayoutDirection direction) {
    return direction == Qt::RightToLeft ? QStringLiteral("→") : QStringLiteral("←");
}

} // namespace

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
    loadWarehouses();
}

StoreSettingsScreen::~StoreSettingsScreen() = default;

// ---- building blocks ---------------------------------------------------------

QFrame* StoreSettingsScreen::panel(const QString& objectName, const QString& icon, const QString& title,
                                   const QString& subtitle) {
    const Pair pair = accentForIcon(icon);
    const QColor accent = pair.accent;
    auto* frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setProperty("panelTitle", title);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: palette(base); border: 1px solid %2; border-radius: 22px; }")
                             .arg(objectName, rgba(accent, 0.22)));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->setSpacing(0);
    auto* band = new QFrame;
    band->setObjectName(objectName + QStringLiteral("_band"));
    band->setStyleSheet(QStringLiteral("QFrame#%3 { background: %1; border: none; border-bottom: 1px solid %2;"
                                       " border-top-left-radius: 22px; border-top-right-radius: 22px; }")
                            .arg(css(pair.background), rgba(accent, 0.2), band->objectName()));
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(18, 12, 18, 12);
    auto* titleLabel = new QLabel(title);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 900; font-size: 16px; color: %1; border: none;")
                                  .arg(css(pair.accent)));
    bandLayout->addWidget(titleLabel);
    if (!subtitle.trimmed().isEmpty()) {
        auto* sub = new QLabel(subtitle);
        sub->setWordWrap(true);
        sub->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(css(colors().textMuted)));
        bandLayout->addWidget(sub);
    }
    outer->addWidget(band);
    auto* rowsHost = new QWidget;
    rowsHost->setObjectName(QStringLiteral("rows"));
    auto* rows = new QVBoxLayout(rowsHost);
    rows->setContentsMargins(16, 12, 16, 0);
    rows->setSpacing(8);
    outer->addWidget(rowsHost);
    _allPanels << frame;
    return frame;
}

QVBoxLayout* StoreSettingsScreen::rowsOf(QFrame* p) const {
    return qobject_cast<QVBoxLayout*>(p->findChild<QWidget*>(QStringLiteral("rows"))->layout());
}

QCheckBox* StoreSettingsScreen::addSwitch(QVBoxLayout* rows, const QString& title, const QString& subtitle,
                                          bool value, const std::function<void(bool)>& onChange,
                                          const QString& objectName) {
    auto* tile = new QFrame;
    tile->setObjectName(objectName + QStringLiteral("_tile"));
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* texts = new QVBoxLayout;
    auto* t = new QLabel(title);
    t->setStyleSheet(QStringLiteral("font-weight: bold;"));
    t->setWordWrap(true);
    auto* s = new QLabel(subtitle);
    s->setObjectName(objectName + QStringLiteral("_sub"));
    s->setWordWrap(true);
    s->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(css(colors().textMuted)));
    texts->addWidget(t);
    texts->addWidget(s);
    layout->addLayout(texts, 1);
    auto* box = new QCheckBox;
    box->setObjectName(objectName);
    box->setChecked(value);
    box->setAccessibleName(title);
    layout->addWidget(box);
    auto tint = [tile, box] {
        tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 14px; }")
                                .arg(tile->objectName(), box->isChecked() ? rgba(colors().settingsAccent, 0.08)
                                                                          : rgba(colors().surfaceSubtle, 0.75)));
    };
    tint();
    connect(box, &QCheckBox::toggled, this, [onChange, tint](bool on) {
        tint();
        onChange(on);
    });
    rows->addWidget(tile);
    return box;
}

QCheckBox* StoreSettingsScreen::addPrefSwitch(QVBoxLayout* rows, const QString& title, const QString& subtitle,
                                              const QString& key) {
    return addSwitch(
        rows, title, subtitle, _b.uiPrefs.boolField(key).value_or(false),
        [this, key](bool on) { _b.uiPrefs = _b.uiPrefs.withBoolField(key, on); }, QStringLiteral("sw_") + key);
}

QLineEdit* StoreSettingsScreen::addField(QVBoxLayout* rows, const QString& objectName, const QString& label,
                                         const QString& text, const QString& helper) {
    auto* l = new QLabel(label);
    l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    rows->addWidget(l);
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(label);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid "
                                       "%2; border-radius: %4px; padding: 7px; }"
                                       "QLineEdit:focus { border: 2px solid %3; }")
                            .arg(rgba(colors().surfaceSubtle, 0.65), rgba(colors().lineSubtle, 0.65),
                                 css(colors().settingsAccent))
                            .arg(AppDesign::borderRadiusControl));
    rows->addWidget(edit);
    if (!helper.isEmpty()) {
        auto* h = new QLabel(helper);
        h->setWordWrap(true);
        h->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(css(colors().textMuted)));
        rows->addWidget(h);
    }
    return edit;
}

// ---- panels ------------------------------------------------------------------

void StoreSettingsScreen::buildPanels() {
    const StoreUiPreferences& p = _b.uiPrefs;
    const bool guest = _service.context().isGuestSession();
    const bool owner = _service.context().session() && _service.context().session()->role == QLatin1String("owner");
    std::vector<QFrame*> panels;

    // 1. Store & language
    {
        QFrame* f = panel(QStringLiteral("panelStoreLang"), QStringLiteral("storefront"), L::secCardStoreLang());
        QVBoxLayout* r = rowsOf(f);
        r->addWidget(new QLabel(L::secLangLabel()));
        auto* lang = new QComboBox;
        lang->setObjectName(QStringLiteral("languageDropdown"));
        lang->addItem(L::secLangArabic(), QStringLiteral("ar"));
        lang->addItem(L::secLangEnglish(), QStringLiteral("en"));
        lang->setCurrentIndex(p.languageCode() == QLatin1String("en") ? 1 : 0);
        connect(lang, &QComboBox::currentIndexChanged, this, [this, lang](int i) {
            const QString code = i < 0 ? QStringLiteral("ar") : lang->itemData(i).toString();
            _b.uiPrefs = _b.uiPrefs.copyWith({.languageCode = code});
        });
        r->addWidget(lang);
        _storeName = addField(r, QStringLiteral("storeNameField"), L::secStoreName(), _b.storeName);
        connect(_storeName, &QLineEdit::textChanged, this, &StoreSettingsScreen::refreshHeader);
        _address = addField(r, QStringLiteral("storeAddressField"), L::secStoreAddress(), _b.storeAddress);
        _phone = addField(r, QStringLiteral("storePhoneField"), L::voucherFieldPhone(), _b.storePhone);
        _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        _phoneAlt = addField(r, QStringLiteral("storePhoneAltField"), L::secPhoneAlt(), _b.storePhoneAlt);
        _phoneAlt->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        _country = addField(r, QStringLiteral("storeCountryField"), L::secCountry(), _b.storeCountry);
        panels.push_back(f);
    }
    // 2. Staff login gate
    {
        QFrame* f = panel(QStringLiteral("panelStaffLogin"), QStringLiteral("person_lock"),
                          L::settingsRequireStaffLoginTitle());
        addSwitch(rowsOf(f), L::settingsRequireStaffLoginTitle(), L::settingsRequireStaffLoginSub(),
                  _requireStaffLoginOnLaunch, [this](bool on) { _requireStaffLoginOnLaunch = on; },
                  QStringLiteral("sw_requireStaffLoginOnLaunch"));
        panels.push_back(f);
    }
    // 3. Startup
    {
        QFrame* f = panel(QStringLiteral("panelStartup"), QStringLiteral("start"), L::secStartup());
        QVBoxLayout* r = rowsOf(f);
        _startWithWindowsSwitch = addSwitch(
            r, L::secWinStartup(), L::secWinStartupSub(), p.startWithWindows(),
            [this](bool on) { onStartWithWindowsChanged(on); }, QStringLiteral("sw_startWithWindows"));
        r->addWidget(new QLabel(L::secStartupScreenLabel()));
        auto* startup = new QComboBox;
        startup->setObjectName(QStringLiteral("startupScreenDropdown"));
        const std::pair<QString, QString> items[] = {
            {L::secStartupHome(), "home"},         {L::secStartupSale(), "sale"},
            {L::secStartupPurchase(), "purchase"}, {L::secStartupInventory(), "inventory"},
            {L::secStartupCash(), "cash"},         {L::secStartupExpense(), "expense"}};
        for (const auto& [label, value] : items) {
            startup->addItem(label, value);
        }
        startup->setCurrentIndex(startup->findData(p.startupScreen())); // -1 shows an empty choice
        connect(startup, &QComboBox::activated, this, [this, startup](int i) {
            const QString v = i < 0 ? QStringLiteral("home") : startup->itemData(i).toString();
            _b.uiPrefs = _b.uiPrefs.copyWith({.startupScreen = v});
        });
        r->addWidget(startup);
        panels.push_back(f);
    }
    // 4. Employees & program password (not for the guest session)
    if (!guest) {
        QFrame* f = panel(QStringLiteral("panelTeam"), QStringLiteral("groups"), L::settingsTeamProgramCardTitle());
        QVBoxLayout* r = rowsOf(f);
        auto* body = new QLabel(L::settingsTeamProgramCardBody());
        body->setWordWrap(true);
        body->setStyleSheet(QStringLiteral("font-weight: 600;"));
        r->addWidget(body);
        if (_service.context().permissions().canManageUsers()) {
            auto* button = new QPushButton(L::settingsTeamOpenFullManager());
            button->setObjectName(QStringLiteral("manageEmployeesButton"));
            connect(button, &QPushButton::clicked, this, &StoreSettingsScreen::openUsersAndSecurity);
            auto* menuButton = new QToolButton;
            menuButton->setObjectName(QStringLiteral("teamActionsMenu"));
            menuButton->setText(L::settingsTeamActionsMenu());
            menuButton->setPopupMode(QToolButton::InstantPopup);
            menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
            menuButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            auto* menu = new QMenu(menuButton);
            menu->addAction(L::settingsTeamOpenFullManager(), this, &StoreSettingsScreen::openUsersAndSecurity);
            menuButton->setMenu(menu);
            r->addWidget(button, 0, Qt::AlignLeading);
            r->addWidget(menuButton);
            _wideOnly << button;
            _compactOnly << menuButton;
        } else {
            auto* no = new QLabel(L::usersNoPermission());
            no->setObjectName(QStringLiteral("usersNoPermissionText"));
            no->setStyleSheet(
                QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(css(colors().textMuted)));
            r->addWidget(no);
        }
        if (owner) {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            r->addWidget(line);
            addSwitch(r, L::settingsProgramUnlockTitle(), L::settingsProgramUnlockSub(), _programUnlockEnabled,
                      [this](bool on) { onProgramUnlockToggled(on); }, QStringLiteral("sw_programUnlock"));
            _unlockRows = new QWidget;
            auto* u = new QVBoxLayout(_unlockRows);
            u->setContentsMargins(0, 0, 0, 0);
            auto* hint = new QLabel(L::settingsProgramUnlockHintExisting());
            hint->setWordWrap(true);
            u->addWidget(hint);
            _programUnlockPw1 = addField(u, QStringLiteral("programUnlockPw1"), L::settingsProgramUnlockPassword(), {});
            PasswordRevealAction::attach(_programUnlockPw1);
            _programUnlockPw2 = addField(u, QStringLiteral("programUnlockPw2"), L::voucherFieldPasswordConfirm(), {});
            PasswordRevealAction::attach(_programUnlockPw2);
            _unlockRows->setVisible(_programUnlockEnabled);
            r->addWidget(_unlockRows);
        }
        panels.push_back(f);
    }
    // 5. Logo & stamp
    {
        QFrame* f = panel(QStringLiteral("panelLogoStamp"), QStringLiteral("image"), L::secLogoStamp());
        QVBoxLayout* r = rowsOf(f);
        auto imageRow = [this, r](const QString& name, const QString& label, const QString& text,
                                  const QString& helper) {
            QLineEdit* edit = addField(r, name, label, text, helper);
            auto* pickAction = edit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
            pickAction->setToolTip(L::secPickImageTooltip());
            connect(pickAction, &QAction::triggered, this, [this, edit] { pickImageFor(edit); });
            return edit;
        };
        _logoPath = imageRow(QStringLiteral("logoPathField"), L::secLogoPath(), _b.storeLogoPath.value_or(QString()),
                             L::secLogoPathHint());
        _stampPath = imageRow(QStringLiteral("stampPathField"), L::secStampPath(), p.stampSignaturePath(),
                              L::secStampPathHint());
        panels.push_back(f);
    }
    // 6. Appearance
    {
        QFrame* f = panel(QStringLiteral("panelAppearance"), QStringLiteral("palette"), L::secAppearance());
        QVBoxLayout* r = rowsOf(f);
        r->addWidget(new QLabel(L::secThemeColor()));
        auto* swatches = new QHBoxLayout;
        swatches->setSpacing(14);
        for (const auto& [key, color] : _inputs.themeColors) {
            auto* swatch = new QToolButton;
            swatch->setObjectName(QStringLiteral("themeSwatch_") + key);
            swatch->setCheckable(true);
            swatch->setProperty("themeKey", key);
            swatch->setAccessibleName(L::themeColorLabel(key));
            swatch->setToolTip(L::themeColorLabel(key));
            connect(swatch, &QToolButton::clicked, this, [this, key = key] {
                _themeColorKey = key;
                for (QToolButton* s : _themeSwatches) {
                    s->setChecked(s->property("themeKey").toString() == _themeColorKey);
                    const bool chosen = s->isChecked();
                    s->setFixedSize(chosen ? 52 : 46, chosen ? 52 : 46);
                }
                _themeChosenLabel->setText(L::themeColorLabel(_themeColorKey));
            });
            const bool chosen = key == _themeColorKey;
            swatch->setChecked(chosen);
            swatch->setFixedSize(chosen ? 52 : 46, chosen ? 52 : 46);
            swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 2px solid %2; border-radius: 23px; }"
                                                 "QToolButton:checked { border: 3px solid %3; border-radius: 26px; }")
                                      .arg(color.name(), css(colors().swatchRing), css(colors().textStrong)));
            swatches->addWidget(swatch);
            _themeSwatches << swatch;
        }
        swatches->addStretch();
        r->addLayout(swatches);
        _themeChosenLabel = new QLabel(L::themeColorLabel(_themeColorKey));
        _themeChosenLabel->setObjectName(QStringLiteral("themeChosenLabel"));
        r->addWidget(_themeChosenLabel);
        addSwitch(r, L::themeDarkTooltip(), L::secDarkModeSub(), _isDarkMode, [this](bool on) { _isDarkMode = on; },
                  QStringLiteral("sw_isDarkMode"));
        auto* scaleTitle = new QLabel(L::secUiTextScale());
        scaleTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
        r->addWidget(scaleTitle);
        auto* scaleSub = new QLabel(L::secUiTextScaleSub());
        scaleSub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(css(colors().textMuted)));
        r->addWidget(scaleSub);
        auto* scaleRow = new QHBoxLayout;
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("textScaleSlider"));
        slider->setRange(0, 10);
        const double stored = std::clamp(p.uiTextScale(), 0.85, 1.35);
        slider->setValue(int(std::lround((stored - 0.85) / 0.05)));
        _textScaleLabel = new QLabel;
        _textScaleLabel->setObjectName(QStringLiteral("textScaleLabel"));
        auto showScale = [this](double v) { _textScaleLabel->setText(QString::number(std::lround(v * 100)) + "%"); };
        showScale(stored);
        connect(slider, &QSlider::valueChanged, this, [this, showScale](int step) {
            const double v = std::round((0.85 + 0.05 * step) * 100.0) / 100.0;
            _b.uiPrefs = _b.uiPrefs.copyWith({.uiTextScale = v});
            showScale(v);
        });
        scaleRow->addWidget(slider, 1);
        scaleRow->addWidget(_textScaleLabel);
        r->addLayout(scaleRow);
        panels.push_back(f);
    }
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
        for (int i = 0; i <= 5; ++i) {
            parts->addItem(QString::number(i), i);
        }
        parts->setCurrentIndex(int(std::clamp<qint64>(_currencyParts, 0, 5)));
        connect(parts, &QComboBox::currentIndexChanged, this,
                [this](int i) { _currencyParts = i < 0 ? 2 : i; });
        r->addWidget(parts);
        _taxPercent = addField(r, QStringLiteral("taxPercentField"), L::secTaxPercent(), twoDecimals(_b.taxPercent));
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
            chip->setText(BidiText::leftToRight(QString::fromLatin1(letter) + QStringLiteral(":\\")));
            chip->setCheckable(true);
            chip->setChecked(p.backupDriveLetter() == QLatin1String(letter));
            connect(chip, &QToolButton::clicked, this, [this, l = QString::fromLatin1(letter)] {
                _b.uiPrefs = _b.uiPrefs.copyWith({.backupDriveLetter = l});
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
        _recentSaleRibbonCount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _recentSaleRibbonCount));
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
        QCheckBox* editDate = addSwitch(
            r, L::secEditInvDate(),
            p.allowEditSaleDate() ? L::secEditInvDateSubAllowed() : L::secEditInvDateSubTodayOnly(),
            p.allowEditSaleDate(),
            [this](bool on) {
                _b.uiPrefs = _b.uiPrefs.copyWith({.allowEditSaleDate = on});
                _editDateSub->setText(on ? L::secEditInvDateSubAllowed() : L::secEditInvDateSubTodayOnly());
            },
            QStringLiteral("sw_allowEditSaleDate"));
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
        QVBoxLayout* r = rowsOf(f);
        _warehousesBusy = new QProgressBar;
        _warehousesBusy->setObjectName(QStringLiteral("warehousesLoading"));
        _warehousesBusy->setRange(0, 0);
        _warehousesBusy->setMaximumHeight(4);
        _warehousesBusy->setTextVisible(false);
        _warehousesBusy->hide();
        r->addWidget(_warehousesBusy);
        _warehousesEmpty = new QLabel(L::warehousesEmpty());
        _warehousesEmpty->setObjectName(QStringLiteral("warehousesEmpty"));
        _warehousesEmpty->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        r->addWidget(_warehousesEmpty);
        auto* rowsHost = new QWidget;
        rowsHost->setObjectName(QStringLiteral("warehouseRows"));
        _warehouseRows = new QVBoxLayout(rowsHost);
        _warehouseRows->setContentsMargins(0, 0, 0, 0);
        _warehouseRows->setSpacing(6);
        r->addWidget(rowsHost);
        auto* add = new QPushButton(QStringLiteral("＋ ") + L::warehouseAddButton());
        add->setObjectName(QStringLiteral("addWarehouseButton"));
        connect(add, &QPushButton::clicked, this, &StoreSettingsScreen::showAddWarehouseDialog);
        r->addWidget(add, 0, Qt::AlignRight | Qt::AlignAbsolute);
        panels.push_back(f);
    }
    // 11. Inventory & warnings
    {
        QFrame* f = panel(QStringLiteral("panelInventoryWarn"), QStringLiteral("inventory"), L::secInventoryWarn());
        QVBoxLayout* r = rowsOf(f);
        _lowStock = addField(r, QStringLiteral("lowStockField"), L::secLowStockField(), twoDecimals(_b.lowStockThreshold),
                             L::secLowStockFieldHint());
        addPrefSwitch(r, L::secWarnLow(), L::secWarnLowSub(), QStringLiteral("inventoryWarnLowStock"));
        addPrefSwitch(r, L::secPreventOos(), L::secPreventOosSub(), QStringLiteral("preventSaleWhenOutOfStock"));
        addPrefSwitch(r, L::secCostInv(), L::secCostInvSub(), QStringLiteral("showCostInInventory"));
        addPrefSwitch(r, L::secInvOnlyStock(), L::secInvOnlyStockSub(), QStringLiteral("inventoryShowOnlyWithStock"));
        addPrefSwitch(r, L::secInvShowBarcodeTable(), L::secInvShowBarcodeTableSub(),
                      QStringLiteral("inventoryShowBarcodeInBrowseTable"));
        panels.push_back(f);
    }
    // 12. Dashboard layout
    {
        QFrame* f = panel(QStringLiteral("panelDashboard"), QStringLiteral("dashboard"), L::secDashSecurity());
        QVBoxLayout* r = rowsOf(f);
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
        for (int d : {1, 2, 3, 7, 14, 30, 60, 90}) {
            reminder->addItem(QString::number(d), d);
        }
        reminder->setCurrentIndex(reminder->findData(int(p.backupReminderDays())));
        connect(reminder, &QComboBox::activated, this, [this, reminder](int i) {
            _b.uiPrefs = _b.uiPrefs.copyWith({.backupReminderDays = i < 0 ? 0 : reminder->itemData(i).toLongLong()});
        });
        r->addWidget(reminder);
        auto* reorder = new QPushButton(L::reorderTilesTitle());
        reorder->setObjectName(QStringLiteral("reorderTilesButton"));
        connect(reorder, &QPushButton::clicked, this, &StoreSettingsScreen::reorderTiles);
        auto* reorderMenu = new QToolButton;
        reorderMenu->setObjectName(QStringLiteral("homeActionsMenu"));
        reorderMenu->setText(L::settingsHomeActionsMenu());
        reorderMenu->setPopupMode(QToolButton::InstantPopup);
        reorderMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* menu = new QMenu(reorderMenu);
        menu->addAction(L::reorderTilesTitle(), this, &StoreSettingsScreen::reorderTiles);
        reorderMenu->setMenu(menu);
        r->addWidget(reorder, 0, Qt::AlignLeading);
        r->addWidget(reorderMenu);
        _wideOnly << reorder;
        _compactOnly << reorderMenu;
        _tilePreview = new QLabel;
        _tilePreview->setObjectName(QStringLiteral("tilePreview"));
        _tilePreview->setWordWrap(true);
        _tilePreview->setStyleSheet(QStringLiteral("font-size: 11.5px; color: %1;").arg(css(colors().textSecondary)));
        r->addWidget(_tilePreview);
        heading(L::secDashTileLabelsSection());
        note(L::secDashTileLabelsHint());
        for (const QString& key : StoreSettingsBundle::dashboardTileKeys()) {
            auto* edit = new QLineEdit(_b.tileLabel(key));
            edit->setObjectName(QStringLiteral("tileLabel_") + key);
            edit->setPlaceholderText(L::dashboardTileTitle(key));
            edit->setAccessibleName(L::dashboardTileTitle(key));
            connect(edit, &QLineEdit::textChanged, this, &StoreSettingsScreen::refreshTilePreview);
            r->addWidget(edit);
            _tileLabelControllers.insert(key, edit);
        }
        refreshTilePreview();
        panels.push_back(f);
    }
    // 13. Import from Excel
    {
        QFrame* f = panel(QStringLiteral("panelExcelImport"), QStringLiteral("upload_file"), L::secExcelImportCard(),
                          L::secExcelImportHint());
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
        auto* clear = new QPushButton(L::settingsClearOpsCardTitle() + QStringLiteral("\n") +
                                      L::settingsClearOpsCardSub());
        clear->setObjectName(QStringLiteral("clearOperationalDataCard"));
        connect(clear, &QPushButton::clicked, this, &StoreSettingsScreen::invokeClearOperationalData);
        cards->addWidget(clear);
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

    // Sections: the first takes three panels (four with the employees panel);
    // then 2, 1, 1, 1, 2, 1 panels; the rest form the last section.
    const bool withTeam = !guest;
    size_t next = 0;
    auto take = [&](size_t n) {
        std::vector<QFrame*> s;
        for (size_t i = 0; i < n && next < panels.size(); ++i) {
            s.push_back(panels[next++]);
        }
        _sectionPanels.push_back(s);
    };
    take(withTeam ? 4 : 3);
    for (size_t n : {2, 1, 1, 1, 2, 1}) {
        if (next >= panels.size()) {
            break;
        }
        take(n);
    }
    if (next < panels.size()) {
        take(panels.size() - next);
    }
}

// ---- layout ------------------------------------------------------------------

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

void StoreSettingsScreen::buildLayout() {
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Navigation rail (wide layout).
    _rail = new QWidget;
    _rail->setObjectName(QStringLiteral("settingsRail"));
    _rail->setStyleSheet(QStringLiteral("QWidget#settingsRail { background: %1; }").arg(css(colors().surfaceSubtle)));
    auto* railLayout = new QVBoxLayout(_rail);
    auto* railTop = new QHBoxLayout;
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("railBackButton"));
    // The back arrow points to where reading starts: right in Arabic. A text
    // arrow, because styles mirror their own arrow indicators in right to left.
    back->setText(backArrowText(layoutDirection()));
    back->setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; font-weight: bold; }"));
    back->setFixedSize(40, 40);
    back->setToolTip(L::close());
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    railTop->addWidget(back);
    _railTitle = new QLabel(L::settingsScreenTitle());
    _railTitle->setWordWrap(true);
    _railTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    railTop->addWidget(_railTitle, 1);
    railLayout->addLayout(railTop);
    _railList = new QListWidget;
    _railList->setObjectName(QStringLiteral("settingsRailList"));
    _railList->setFrameShape(QFrame::NoFrame);
    _railList->setIconSize(QSize(kRailIconSize, kRailIconSize));
    applyRailListStyle(10, 10);
    for (int i = 0; i < sectionCount(); ++i) {
        auto* item = new QListWidgetItem(sectionIcon(i, false), sectionName(i));
        item->setToolTip(sectionName(i));
        _railList->addItem(item);
    }
    connect(_railList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            setSection(row);
        }
    });
    railLayout->addWidget(_railList, 1);
    root->addWidget(_rail);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Wide header.
    _wideHeader = new QWidget;
    _wideHeader->setObjectName(QStringLiteral("wideHeader"));
    auto* wh = new QVBoxLayout(_wideHeader);
    auto* stripe = new QFrame;
    stripe->setObjectName(QStringLiteral("headerStripe"));
    stripe->setFixedHeight(4);
    wh->addWidget(stripe);
    auto* whRow = new QHBoxLayout;
    auto* whTexts = new QVBoxLayout;
    auto* titleLine = new QHBoxLayout;
    auto* title = new QLabel(L::settingsScreenTitle());
    title->setStyleSheet(QStringLiteral("font-weight: 900; font-size: 20px;"));
    titleLine->addWidget(title);
    _wideBadge = new QLabel;
    _wideBadge->setObjectName(QStringLiteral("sectionBadge"));
    titleLine->addWidget(_wideBadge);
    _wideStoreName = new QLabel;
    _wideStoreName->setObjectName(QStringLiteral("headerStoreName"));
    _wideStoreName->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().textSecondary)));
    titleLine->addWidget(_wideStoreName);
    titleLine->addStretch();
    whTexts->addLayout(titleLine);
    auto* subtitle = new QLabel(L::settingsHeaderSubtitle());
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().textMuted)));
    whTexts->addWidget(subtitle);
    whRow->addLayout(whTexts, 1);
    auto* save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), L::settingsSaveButton());
    save->setObjectName(QStringLiteral("saveSettingsButton"));
    save->setMinimumHeight(42);
    save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 12px;"
                                       " padding: 10px 18px; font-weight: bold; }")
                            .arg(css(colors().settingsAccent), css(colors().onAccent)));
    connect(save, &QPushButton::clicked, this, [this] { (void)this->save(); });
    whRow->addWidget(save);
    wh->addLayout(whRow);
    column->addWidget(_wideHeader);

    // Narrow header.
    _narrowHeader = new QWidget;
    _narrowHeader->setObjectName(QStringLiteral("narrowHeader"));
    auto* nh = new QVBoxLayout(_narrowHeader);
    auto* nStripe = new QFrame;
    nStripe->setFixedHeight(4);
    nStripe->setStyleSheet(QStringLiteral("background: %1;").arg(css(colors().settingsAccent)));
    nh->addWidget(nStripe);
    auto* nRow = new QHBoxLayout;
    auto* nBack = new QToolButton;
    nBack->setObjectName(QStringLiteral("narrowBackButton"));
    nBack->setText(backArrowText(layoutDirection()));
    nBack->setStyleSheet(back->styleSheet());
    connect(nBack, &QToolButton::clicked, this, &QDialog::reject);
    nRow->addWidget(nBack);
    auto* nTexts = new QVBoxLayout;
    auto* nTitle = new QLabel(L::settingsScreenTitle());
    nTitle->setStyleSheet(QStringLiteral("font-weight: 900; font-size: 18px;"));
    nTexts->addWidget(nTitle);
    _narrowStoreLine = new QLabel;
    _narrowStoreLine->setObjectName(QStringLiteral("narrowStoreLine"));
    nTexts->addWidget(_narrowStoreLine);
    nRow->addLayout(nTexts, 1);
    nh->addLayout(nRow);
    column->addWidget(_narrowHeader);

    // Search box.
    _settingsSearch = new QLineEdit;
    _settingsSearch->setObjectName(QStringLiteral("settingsSearchField"));
    _settingsSearch->setPlaceholderText(L::settingsSearchHint());
    _settingsSearch->setClearButtonEnabled(true);
    _settingsSearch->addAction(KitIcons::icon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText), 18),
                               QLineEdit::LeadingPosition);
    // The space around the field comes from the layout: a style-sheet margin
    // would leave the field's own icon outside its frame.
    _settingsSearch->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px; border-radius: 12px;"
                                                  " border: 1px solid %1; }")
                                       .arg(css(colors().lineSearch)));
    connect(_settingsSearch, &QLineEdit::textChanged, this, &StoreSettingsScreen::onSettingsSearchChanged);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->addWidget(_settingsSearch);
    column->addLayout(searchRow);

    // Section chips (narrow layout).
    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("sectionChips"));
    auto* chipGrid = new QGridLayout(_chips);
    chipGrid->setContentsMargins(16, 0, 16, 4);
    for (int i = 0; i < sectionCount(); ++i) {
        auto* chip = new QToolButton;
        chip->setObjectName(QStringLiteral("sectionChip_%1").arg(i));
        chip->setText(sectionName(i));
        chip->setIcon(sectionIcon(i, false));
        chip->setIconSize(QSize(18, 18));
        chip->setCheckable(true);
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        connect(chip, &QToolButton::clicked, this, [this, i] { setSection(i); });
        chipGrid->addWidget(chip, i / 4, i % 4);
        _chipButtons << chip;
    }
    column->addWidget(_chips);

    // Content: one scroller per section, then the search results.
    _content = new QStackedWidget;
    _content->setObjectName(QStringLiteral("settingsContent"));
    for (int i = 0; i < sectionCount(); ++i) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("sectionScroll_%1").arg(i));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* host = new QWidget;
        auto* hostRow = new QHBoxLayout(host);
        hostRow->setContentsMargins(16, 8, 16, 32);
        auto* col = new QWidget;
        col->setMaximumWidth(760);
        auto* colLayout = new QVBoxLayout(col);
        colLayout->setContentsMargins(0, 0, 0, 0);
        colLayout->setSpacing(22);
        for (QFrame* f : _sectionPanels[size_t(i)]) {
            colLayout->addWidget(f);
        }
        colLayout->addStretch();
        hostRow->addStretch();
        hostRow->addWidget(col, 100);
        hostRow->addStretch();
        scroll->setWidget(host);
        _content->addWidget(scroll);
        _sectionScrolls << scroll;
    }
    _resultsPage = new QWidget;
    _resultsPage->setObjectName(QStringLiteral("searchResultsPage"));
    auto* rp = new QVBoxLayout(_resultsPage);
    _resultsEmpty = new QLabel(L::settingsSearchEmpty());
    _resultsEmpty->setObjectName(QStringLiteral("searchEmptyNotice"));
    _resultsEmpty->setAlignment(Qt::AlignCenter);
    rp->addWidget(_resultsEmpty);
    _resultsList = new QListWidget;
    _resultsList->setObjectName(QStringLiteral("searchResultsList"));
    _resultsList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _resultsList->setSpacing(4);
    connect(_resultsList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { chooseSearchResult(_resultsList->row(item)); });
    connect(_resultsList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseSearchResult(_resultsList->row(item)); });
    rp->addWidget(_resultsList);
    _content->addWidget(_resultsPage);
    column->addWidget(_content, 1);

    _notice = new QLabel;
    _notice->setObjectName(QStringLiteral("settingsNotice"));
    _notice->setWordWrap(true);
    _notice->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 10px 14px; border-radius: 10px;")
                               .arg(css(colors().toastBackground), css(colors().onAccent)));
    _notice->hide();
    column->addWidget(_notice);

    _saveBar = new QWidget;
    _saveBar->setObjectName(QStringLiteral("compactSaveBar"));
    auto* sb = new QHBoxLayout(_saveBar);
    auto* save2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), L::settingsSaveButton());
    save2->setObjectName(QStringLiteral("compactSaveButton"));
    save2->setMinimumHeight(50);
    save2->setStyleSheet(save->styleSheet());
    connect(save2, &QPushButton::clicked, this, [this] { (void)this->save(); });
    sb->addWidget(save2);
    column->addWidget(_saveBar);

    root->addLayout(column, 1);
    setSection(0);
    refreshHeader();
}

void StoreSettingsScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyLayout();
}

void StoreSettingsScreen::applyRailListStyle(int leadingPadding, int trailingPadding) {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QString style = QStringLiteral("QListWidget { background: transparent; outline: 0; show-decoration-selected: 1; }"
                                         "QListWidget::item { padding: 10px %3px 10px %4px; border-radius: 12px; }"
                                         "QListWidget::item:selected { background: %1; color: %2; }")
                              .arg(rgba(colors().settingsRailSelected, 0.14), css(colors().settingsRailSelected))
                              .arg(rtl ? leadingPadding : trailingPadding)
                              .arg(rtl ? trailingPadding : leadingPadding);
    if (_railList->styleSheet() != style) {
        _railList->setStyleSheet(style);
    }
}

void StoreSettingsScreen::applyLayout() {
    _wide = width() >= kWideBreakpoint;
    _railExtended = _wide && width() >= kRailExtendedBreakpoint;
    _compact = LayoutBreakpoints::isCompactLayout(QSizeF(window()->size()));
    _rail->setVisible(_wide);
    _rail->setFixedWidth(_railExtended ? 236 : 84);
    _railTitle->setVisible(_railExtended);
    // Without labels the dot sits in the middle of its row, so the chosen
    // row's highlight is drawn evenly around it rather than as an empty box
    // beside it.
    int leading = 10;
    int trailing = 10;
    if (!_railExtended) {
        const QMargins m = _rail->layout()->contentsMargins();
        const int listWidth = 84 - m.left() - m.right() - 2 * _railList->frameWidth();
        const int side = std::max(2, (listWidth - kRailIconSize) / 2);
        // The item view keeps a small margin after the icon, before where
        // its (empty) text starts: give it back on the leading side so the dot
        // ends up in the middle.
        const int iconMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, _railList) + 1;
        leading = side + iconMargin;
        trailing = std::max(0, side - iconMargin);
    }
    applyRailListStyle(leading, trailing);
    for (int i = 0; i < _railList->count(); ++i) {
        _railList->item(i)->setText(_railExtended ? sectionName(i) : QString());
    }
    _wideHeader->setVisible(_wide);
    _narrowHeader->setVisible(!_wide);
    _saveBar->setVisible(!_wide);
    _chips->setVisible(!_wide && _settingsSearch->text().trimmed().isEmpty());
    for (QWidget* w : _compactOnly) {
        w->setVisible(_compact);
    }
    for (QWidget* w : _wideOnly) {
        w->setVisible(!_compact);
    }
}

void StoreSettingsScreen::setSection(int index) {
    const int clamped = std::clamp(index, 0, std::max(0, sectionCount() - 1));
    _sectionIndex = clamped;
    if (_railList) {
        for (int i = 0; i < _railList->count(); ++i) {
            _railList->item(i)->setIcon(sectionIcon(i, i == clamped));
        }
    }
    if (_railList && _railList->currentRow() != clamped) {
        QSignalBlocker block(_railList);
        _railList->setCurrentRow(clamped);
    }
    for (int i = 0; i < _chipButtons.size(); ++i) {
        const Pair pair = sectionPair(i);
        const bool on = i == clamped;
        _chipButtons[i]->setChecked(on);
        _chipButtons[i]->setIcon(sectionIcon(i, on));
        _chipButtons[i]->setStyleSheet(
            on ? QStringLiteral("QToolButton { background: %1; color: %2; border-radius: 14px; padding: 6px 10px; }")
                     .arg(css(pair.accent), css(colors().onAccent))
               : QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                " padding: 6px 10px; }")
                     .arg(css(pair.background), css(pair.accent), rgba(pair.accent, 0.35)));
    }
    if (_content && !showsSearchResults()) {
        _content->setCurrentIndex(clamped);
    }
    if (clamped < _sectionScrolls.size()) {
        _sectionScrolls[clamped]->verticalScrollBar()->setValue(0); // each section opens at its top
    }
    refreshHeader();
}

void StoreSettingsScreen::refreshHeader() {
    if (!_wideBadge) {
        return;
    }
    const Pair pair = sectionPair(_sectionIndex);
    _wideBadge->setText(sectionName(_sectionIndex));
    _wideBadge->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                                             " padding: 2px 10px;")
                                  .arg(css(pair.background), css(pair.accent), rgba(pair.accent, 0.35)));
    if (auto* stripe = _wideHeader->findChild<QFrame*>(QStringLiteral("headerStripe"))) {
        stripe->setStyleSheet(QStringLiteral("background: %1;").arg(css(pair.accent)));
    }
    const QString name = _storeName ? _storeName->text().trimmed() : QString();
    _wideStoreName->setText(name);
    _wideStoreName->setVisible(!name.isEmpty());
    _narrowStoreLine->setText(name.isEmpty() ? L::settingsHeaderSubtitle() : name);
    _narrowStoreLine->setStyleSheet(name.isEmpty() ? QStringLiteral("font-weight: normal;")
                                                   : QStringLiteral("font-weight: bold;"));
}

QString StoreSettingsScreen::tilePreviewText(const QStringList& order, const QHash<QString, QString>& typedLabels) {
    QStringList names;
    for (const QString& key : order) {
        const QString typed = typedLabels.value(key).trimmed();
        names << (typed.isEmpty() ? L::dashboardTileTitle(key) : typed);
    }
    return L::dashboardPreviewPrefix() + QLatin1Char(' ') + names.join(L::isEnglish() ? QStringLiteral(" · ")
                                                                                       : QStringLiteral(" ← "));
}

void StoreSettingsScreen::refreshTilePreview() {
    if (!_tilePreview) {
        return;
    }
    QHash<QString, QString> typed;
    for (auto it = _tileLabelControllers.begin(); it != _tileLabelControllers.end(); ++it) {
        typed.insert(it.key(), it.value()->text());
    }
    _tilePreview->setText(tilePreviewText(_b.dashboardTileOrder, typed));
}

void StoreSettingsScreen::showNotice(const QString& message) {
    _lastNotice = message;
    _notice->setText(message);
    _notice->show();
    QTimer::singleShot(4000, _notice, [n = _notice, message] {
        if (n->text() == message) {
            n->hide();
        }
    });
}

// ---- search ------------------------------------------------------------------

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
    _resultsList->clear();
    for (const SettingsSearchEntry& e : _results) {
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
    const int section = _results[row].sectionIndex;
    _settingsSearch->clear();
    _settingsSearch->clearFocus();
    setSection(section);
}

// ---- actions -----------------------------------------------------------------

void StoreSettingsScreen::onStartWithWindowsChanged(bool on) {
    const bool previous = _b.uiPrefs.startWithWindows();
    _b.uiPrefs = _b.uiPrefs.copyWith({.startWithWindows = on});
    if (!_inputs.syncStartWithWindows) {
        return; // applied by the home screen after saving
    }
    const std::optional<QString> error = _inputs.syncStartWithWindows(on);
    if (!error) {
        showNotice(on ? L::settingsWinStartupEnabled() : L::settingsWinStartupDisabled());
        return;
    }
    _b.uiPrefs = _b.uiPrefs.copyWith({.startWithWindows = previous});
    {
        QSignalBlocker block(_startWithWindowsSwitch);
        _startWithWindowsSwitch->setChecked(previous);
    }
    showNotice(L::settingsSavedWindowsStartupFailed(*error));
}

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
    if (auto order = _inputs.onReorderDashboardTiles(QStringList(_b.dashboardTileOrder), this)) {
        _b.dashboardTileOrder = *order;
        refreshTilePreview();
    }
}

void StoreSettingsScreen::pickBackupFolder() {
    const QString typed = _backupFolderPath->text().trimmed();
    const QString start =
        BackupDestination::pickerInitialDirectory(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed))
            .value_or(QString());
    QPointer<StoreSettingsScreen> self(this);
    const QString folder = _inputs.pickFolder ? _inputs.pickFolder(start)
                                              : QFileDialog::getExistingDirectory(this, L::secBackupFolderPick(), start);
    if (!self) {
        return;
    }
    if (!folder.isEmpty()) {
        _backupFolderPath->setText(folder);
    }
}

void StoreSettingsScreen::pickImageFor(QLineEdit* field) {
    QPointer<StoreSettingsScreen> self(this);
    const QString picked = _inputs.pickImage ? _inputs.pickImage()
                                             : QFileDialog::getOpenFileName(this, L::secPickImageTooltip(), QString(),
                                                                            L::imageFileFilter());
    if (picked.isEmpty() || !self) {
        return;
    }
    // The program keeps its own PNG copy; the picked file is never altered.
    QString path = picked;
    const QString folder = AppDataPaths::appDataFilePath(QStringLiteral("store_images"));
    QImage image(picked);
    if (!image.isNull() && QDir().mkpath(folder)) {
        const QString copy = QDir(folder).filePath(
            QStringLiteral("%1_%2.png").arg(field == _logoPath ? "logo" : "stamp",
                                            QUuid::createUuid().toString(QUuid::WithoutBraces)));
        if (image.save(copy, "PNG")) {
            path = copy;
            // The copy loses its near-white background; a failure keeps the copy as it is.
            try {
                ImageWhiteBackgroundStrip::stripWhiteBackgroundFromImageFile(copy);
            } catch (const std::exception&) {
            }
        }
    }
    field->setText(path);
}

bool StoreSettingsScreen::canFactoryReset() const {
    return _service.context().isGuestSession() || (_service.context().session() && _service.context().session()->role == QLatin1String("owner"));
}

void StoreSettingsScreen::invokeFactoryReset() {
    if (!_inputs.onFactoryReset) {
        showNotice(L::settingsActionUnavailable());
        return;
    }
    if (_inputs.onFactoryReset(this)) {
        _result.reset();
        reject();
    }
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
        if (self) {
            _lastNotice = UserErrorText::of(e);
            showAppNoticeDialog(this, true, _lastNotice);
        }
    }
}

void StoreSettingsScreen::loadWarehouses() {
    if (!_service.context().session()) {
        return;
    }
    QPointer<StoreSettingsScreen> self(this);
    _warehousesBusy->show();
    try {
        auto rows = _service.inventory().listWarehouses(false);
        if (!self) {
            return;
        }
        _warehouses = std::move(rows);
    } catch (const std::exception&) {
        // A failed load keeps the previous list without a message.
    }
    if (!self) {
        return;
    }
    _warehousesBusy->hide();
    showWarehouseRows();
}

void StoreSettingsScreen::showWarehouseRows() {
    while (QLayoutItem* item = _warehouseRows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A row's own button may be the one being handled: take the row
            // out now, free it later.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    _warehousesEmpty->setVisible(_warehouses.empty());
    int index = 0;
    for (const WarehouseRow& row : _warehouses) {
        auto* tile = new QFrame;
        tile->setObjectName(QStringLiteral("warehouseRow%1").arg(index));
        tile->setLayoutDirection(Qt::RightToLeft);
        tile->setStyleSheet(QStringLiteral("QFrame#%1{border:1px solid %2;border-radius:%3px;}")
                                .arg(tile->objectName(), css(colors().lineSoft))
                                .arg(AppDesign::borderRadiusControl));
        auto* h = new QHBoxLayout(tile);
        h->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(row.name.isEmpty() ? QStringLiteral("-") : row.name);
        title->setStyleSheet(QStringLiteral("font-weight:600;"));
        texts->addWidget(title);
        QStringList parts;
        if (!row.code.isEmpty()) {
            parts << row.code;
        }
        const bool isDefault = row.isDefault;
        if (isDefault) {
            parts << L::warehouseDefaultTag();
        }
        if (!row.isActive) {
            parts << L::warehouseInactiveTag();
        }
        if (!parts.isEmpty()) {
            auto* sub = new QLabel(parts.join(QStringLiteral(" · ")));
            sub->setObjectName(QStringLiteral("warehouseSubtitle%1").arg(index));
            sub->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(css(colors().textMuted)));
            texts->addWidget(sub);
        }
        h->addLayout(texts, 1);
        auto* edit = new QToolButton;
        edit->setObjectName(QStringLiteral("warehouseEdit%1").arg(index));
        edit->setText(QStringLiteral("✎"));
        edit->setToolTip(L::warehouseEditTooltip());
        connect(edit, &QToolButton::clicked, this, [this, row] { showEditWarehouseDialog(row); });
        h->addWidget(edit);
        if (isDefault) {
            auto* mark = new QLabel(QStringLiteral("✔"));
            mark->setObjectName(QStringLiteral("warehouseDefaultMark%1").arg(index));
            mark->setStyleSheet(QStringLiteral("color:%1;font-size:18px;").arg(css(colors().catalogAccent)));
            h->addWidget(mark);
        } else {
            auto* del = new QToolButton;
            del->setObjectName(QStringLiteral("warehouseDelete%1").arg(index));
            del->setText(QStringLiteral("🗑"));
            del->setToolTip(L::warehouseDeleteTooltip());
            del->setStyleSheet(QStringLiteral("color:%1;").arg(css(colors().errorText)));
            connect(del, &QToolButton::clicked, this, [this, row] { confirmDeleteWarehouse(row); });
            h->addWidget(del);
            auto* makeDefault = new QPushButton(L::warehouseSetDefault());
            makeDefault->setObjectName(QStringLiteral("warehouseSetDefault%1").arg(index));
            makeDefault->setFlat(true);
            const QString id = row.id;
            connect(makeDefault, &QPushButton::clicked, this, [this, id] { setDefaultWarehouse(id); });
            h->addWidget(makeDefault);
        }
        _warehouseRows->addWidget(tile);
        ++index;
    }
}

std::optional<std::pair<QString, QString>> StoreSettingsScreen::promptWarehouse(const QString& title,
                                                                                const QString& name,
                                                                                const QString& code) {
    QDialog prompt(this);
    prompt.setObjectName(QStringLiteral("warehousePrompt"));
    prompt.setWindowTitle(title);
    prompt.setLayoutDirection(Qt::RightToLeft);
    auto* v = new QVBoxLayout(&prompt);
    auto* heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    v->addWidget(heading);
    auto* nameField = new QLineEdit(name);
    nameField->setObjectName(QStringLiteral("warehouseNameField"));
    nameField->setPlaceholderText(L::warehouseNameLabel());
    v->addWidget(new QLabel(L::warehouseNameLabel()));
    v->addWidget(nameField);
    auto* codeField = new QLineEdit(code);
    codeField->setObjectName(QStringLiteral("warehouseCodeField"));
    codeField->setPlaceholderText(L::warehouseCodeLabel());
    // Codes are typed in capitals.
    connect(codeField, &QLineEdit::textEdited, codeField, [codeField](const QString& text) {
        const int pos = codeField->cursorPosition();
        codeField->setText(text.toUpper());
        codeField->setCursorPosition(pos);
    });
    v->addWidget(new QLabel(L::warehouseCodeLabel()));
    v->addWidget(codeField);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::warehouseDialogCancel());
    cancel->setObjectName(QStringLiteral("warehousePromptCancel"));
    auto* save = new QPushButton(L::warehouseDialogSave());
    save->setObjectName(QStringLiteral("warehousePromptSave"));
    save->setDefault(true);
    connect(cancel, &QPushButton::clicked, &prompt, &QDialog::reject);
    connect(save, &QPushButton::clicked, &prompt, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    nameField->setFocus();
    if (prompt.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return std::make_pair(nameField->text(), codeField->text());
}

void StoreSettingsScreen::showAddWarehouseDialog() {
    QPointer<StoreSettingsScreen> self(this);
    const auto typed = promptWarehouse(L::warehouseNewTitle(), QString(), QString());
    if (!typed || !self) {
        return;
    }
    try {
        _service.inventory().createWarehouse(typed->second, typed->first);
    } catch (const std::exception& e) {
        showNotice(UserErrorText::of(e));
        return;
    }
    loadWarehouses();
    showNotice(L::warehouseCreated());
}

void StoreSettingsScreen::showEditWarehouseDialog(const WarehouseRow& row) {
    QPointer<StoreSettingsScreen> self(this);
    const auto typed = promptWarehouse(L::warehouseEditTitle(), row.name, row.code);
    if (!typed || !self) {
        return;
    }
    try {
        _service.inventory().updateWarehouse(typed->second, typed->first, row.id);
    } catch (const std::exception& e) {
        showNotice(UserErrorText::of(e));
        return;
    }
    loadWarehouses();
    showNotice(L::warehouseUpdated());
}

void StoreSettingsScreen::confirmDeleteWarehouse(const WarehouseRow& row) {
    if (row.isDefault) {
        showNotice(L::warehouseDeleteDefaultRefused());
        return;
    }
    QString name = row.name;
    if (name.isEmpty()) {
        name = QStringLiteral("-");
    }
    QPointer<StoreSettingsScreen> self(this);
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("warehouseDeleteConfirm"));
    ask.setWindowTitle(L::warehouseDeleteTitle());
    ask.setLayoutDirection(Qt::RightToLeft);
    auto* v = new QVBoxLayout(&ask);
    auto* heading = new QLabel(L::warehouseDeleteTitle());
    heading->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    v->addWidget(heading);
    auto* question = new QLabel(L::warehouseDeleteQuestion(name));
    question->setObjectName(QStringLiteral("warehouseDeleteQuestion"));
    question->setWordWrap(true);
    v->addWidget(question);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::warehouseDialogCancel());
    cancel->setObjectName(QStringLiteral("warehouseDeleteCancel"));
    auto* del = new QPushButton(L::warehouseDeleteButton());
    del->setObjectName(QStringLiteral("warehouseDeleteYes"));
    del->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:8px;padding:6px 16px;")
                           .arg(css(colors().errorText), css(colors().onAccent)));
    connect(cancel, &QPushButton::clicked, &ask, &QDialog::reject);
    connect(del, &QPushButton::clicked, &ask, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(del);
    v->addLayout(buttons);
    if (ask.exec() != QDialog::Accepted || !self) {
        return;
    }
    try {
        _service.inventory().deleteWarehouse(row.id);
    } catch (const std::exception& e) {
        showNotice(UserErrorText::of(e));
        return;
    }
    loadWarehouses();
    showNotice(L::warehouseDeleted());
}

void StoreSettingsScreen::setDefaultWarehouse(const QString& warehouseId) {
    try {
        _service.inventory().setDefaultWarehouse(warehouseId);
    } catch (const std::exception& e) {
        showNotice(UserErrorText::of(e));
        return;
    }
    loadWarehouses();
}

void StoreSettingsScreen::openManageTaxesFromSettings() {
    if (!_service.context().permissions().canManageProductsBasic()) {
        showNotice(L::invNoCategoryPerm());
        return;
    }
    QPointer<StoreSettingsScreen> self(this);
    showManageTaxesDialog(_service, this);
    if (!self) {
        return;
    }
    try {
        const auto taxes = _service.catalog().listTaxes();
        if (taxes.empty()) {
            return;
        }
        const TaxRow* chosen = &taxes.front();
        for (const TaxRow& tax : taxes) {
            if (tax.isDefault) {
                chosen = &tax;
                break;
            }
        }
        const double percent = chosen->percent;
        _taxPercent->setText(twoDecimals(percent));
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

// ---- saving ------------------------------------------------------------------

std::optional<double> StoreSettingsScreen::parseNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::optional<qint64> StoreSettingsScreen::parseWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString StoreSettingsScreen::formatQtyStepForField(double value) {
    const double x = std::clamp(value, 0.01, 999.0);
    if (std::abs(x - std::round(x)) < 0.000001) {
        return QString::number(qint64(std::llround(x)));
    }
    QString s = QString::number(x, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) {
        s.chop(1);
    }
    if (s.endsWith(QLatin1Char('.'))) {
        s.chop(1);
    }
    return s;
}

QString StoreSettingsScreen::formatReturnMaxAmount(double value) {
    if (!(value > 0)) {
        return QStringLiteral("0");
    }
    if (std::abs(value - std::round(value)) < 0.000001) {
        return QString::number(qint64(std::llround(value)));
    }
    QString s = QString::number(value, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) {
        s.chop(1);
    }
    if (s.endsWith(QLatin1Char('.'))) {
        s.chop(1);
    }
    return s;
}

bool StoreSettingsScreen::save() {
    auto fail = [this](const QString& message) {
        showNotice(message);
        return false;
    };
    const QString storeName = _storeName->text().trimmed();
    if (storeName.isEmpty()) {
        return fail(L::settingsErrStoreName());
    }
    const QString currency = _currencyCode->text().trimmed().toUpper();
    if (currency.isEmpty()) {
        return fail(L::settingsErrCurrency());
    }
    const QString logo = _logoPath->text().trimmed();
    if (!logo.isEmpty() && !QFileInfo(logo).isFile()) {
        return fail(L::settingsErrLogoPath());
    }
    const QString stamp = _stampPath->text().trimmed();
    if (!stamp.isEmpty() && !QFileInfo(stamp).isFile()) {
        return fail(L::settingsErrStampPath());
    }
    const QString backupFolder = _backupFolderPath->text().trimmed();
    if (!backupFolder.isEmpty() && !QFileInfo(backupFolder).isDir()) {
        return fail(L::settingsErrBackupFolder());
    }
    const auto lowStock = parseNumber(_lowStock->text());
    if (!lowStock || *lowStock < 0 || *lowStock > 1000000) {
        return fail(L::settingsErrLowStock());
    }
    const auto tax = parseNumber(_taxPercent->text());
    if (!tax || *tax < 0 || *tax > 100) {
        return fail(L::settingsErrTax());
    }
    const auto step = parseNumber(_lineQtyStep->text());
    if (!step || *step < 0.01 || *step > 999) {
        return fail(L::settingsErrLineQtyStep());
    }
    const auto ribbon = parseWholeNumber(_recentSaleRibbonCount->text());
    if (!ribbon || *ribbon < 3 || *ribbon > 100) {
        return fail(L::settingsErrRecentSaleRibbon());
    }
    const qint64 returnDays = parseWholeNumber(_returnWindowDays->text()).value_or(0);
    if (returnDays < 0 || returnDays > 3650) {
        return fail(L::settingsErrReturnWindowDays());
    }
    const double returnMax = parseNumber(_returnMaxAmount->text()).value_or(0.0);
    if (returnMax < 0) {
        return fail(L::settingsErrReturnMaxAmount());
    }

    _b.storeName = storeName;
    _b.storeCountry = _country->text().trimmed();
    _b.storeAddress = _address->text().trimmed();
    _b.storePhone = _phone->text().trimmed();
    _b.storePhoneAlt = _phoneAlt->text().trimmed();
    _b.storeLogoPath = logo.isEmpty() ? std::nullopt : std::optional<QString>(logo);
    _b.themeColorKey = _themeColorKey;
    _b.baseCurrencyCode = currency;
    if (!_currencySubunit->text().trimmed().isEmpty()) {
        _b.currencySubunitName = _currencySubunit->text().trimmed();
    }
    _b.currencyParts = _currencyParts;
    _b.taxPercent = *tax;
    _b.isDarkMode = _isDarkMode;
    _b.lowStockThreshold = *lowStock;
    StoreSettingsBundle::TileLabels labels;
    for (const QString& key : StoreSettingsBundle::dashboardTileKeys()) {
        const QString typed = _tileLabelControllers.value(key)->text().trimmed();
        if (!typed.isEmpty() && typed != L::dashboardTileTitle(key)) {
            labels.emplace_back(key, typed);
        }
    }
    _b.dashboardTileLabels = labels;
    _b.uiPrefs = _b.uiPrefs.copyWith({.taxIdNif = _taxNif->text().trimmed(),
                                      .commercialRc = _taxRc->text().trimmed(),
                                      .articleAi = _taxAi->text().trimmed(),
                                      .statisticalNis = _taxNis->text().trimmed(),
                                      .stampSignaturePath = stamp,
                                      .transactionLineQtyStep = *step,
                                      .recentSaleInvoicesRibbonLimit = *ribbon,
                                      .backupDriveLetter =
                                          StoreUiPreferences::sanitizeDriveLetter(_b.uiPrefs.backupDriveLetter()),
                                      .backupFolderPath = backupFolder,
                                      .returnWindowDays = returnDays,
                                      .returnMaxAmountWithoutSupervisor = returnMax});

    const SecurityPreferences& current = _service.context().security();
    const bool owner = _service.context().session() && _service.context().session()->role == QLatin1String("owner");
    if (owner) {
        std::optional<QString> hash = current.programUnlockPasswordHash();
        if (_programUnlockEnabled) {
            // The password is used exactly as typed: it is checked untrimmed
            // at unlock, so it is stored untrimmed.
            const QString pw1 = _programUnlockPw1 ? _programUnlockPw1->text() : QString();
            const QString pw2 = _programUnlockPw2 ? _programUnlockPw2->text() : QString();
            if (!pw1.isEmpty() || !pw2.isEmpty()) {
                if (pw1 != pw2) {
                    return fail(L::voucherErrorPasswordMismatch());
                }
                try {
                    hash = PasswordCrypto::hash(pw1);
                } catch (const PasswordCrypto::Error& e) {
                    return fail(e.message());
                }
            }
            if (!hash || hash->trimmed().isEmpty()) {
                return fail(L::settingsErrProgramUnlockNeedsPw());
            }
        } else {
            hash.reset();
        }
        SecurityPreferences::Changes changes;
        changes.programUnlockPasswordEnabled = _programUnlockEnabled && hash && !hash->trimmed().isEmpty();
        changes.programUnlockPasswordHash = hash;
        changes.clearProgramUnlockPasswordHash = !_programUnlockEnabled;
        changes.requireStaffLoginOnLaunch = _requireStaffLoginOnLaunch;
        _service.context().setSecurity(current.copyWith(changes));
        if (_programUnlockPw1) {
            _programUnlockPw1->clear();
            _programUnlockPw2->clear();
        }
    } else {
        SecurityPreferences::Changes changes;
        changes.requireStaffLoginOnLaunch = _requireStaffLoginOnLaunch;
        _service.context().setSecurity(current.copyWith(changes));
    }
    _result = _b;
    accept();
    return true;
}
