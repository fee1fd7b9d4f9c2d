/*
 * Builds the panels of the settings dialog and deals them out to its sections. buildPanels
 * collects the panels in one flat list, in display order, and then cuts that list into sections by
 * counting, so the order and number of panels decide where each one ends up. The panels are put
 * together from panel, rowsOf, addSwitch and addField. Switches, lists and the slider write each
 * change straight into the preferences or a member of the screen, while the text fields are kept
 * as pointers and hold their own text. Starting values are set before the signals are connected,
 * so building the screen does not count as a change.
 */
#include "settings/ui/store_settings_screen.h"
#include "settings/ui/store_settings_styles.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "settings/store_ui_preferences.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/password_reveal_action.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// The panels' building blocks (a panel with its tinted band, a switch tile,
// a labelled field), the panels of the store, its people and its look, and
// how the panels form the sections.

namespace {
// A tap anywhere on a switch tile flips its switch, as a tap on the switch
// does; a switch that is switched off for this user stays as it is.
class SwitchTileTap : public QObject {
public:
    // The tile is the parent, so the filter is deleted with it and needs no other owner. The
    // switch must live inside the same tile, since its pointer is used without a check.
    SwitchTileTap(QWidget* tile, QCheckBox* box) : QObject(tile), _tile(tile), _box(box) {
        tile->setCursor(Qt::PointingHandCursor);
        tile->installEventFilter(this);
    }
    // Labels let mouse events pass up to the tile, so a tap on the texts arrives here too. The
    // switch handles clicks on itself, which therefore don't reach the tile and flip it a second
    // time.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched != _tile || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)) {
            return QObject::eventFilter(watched, event);
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return QObject::eventFilter(watched, event);
        }
        // The flip happens on release and only if the pointer is still over the tile, so dragging
        // off it cancels the tap. The position is mapped from global coordinates to the tile's own
        // before it is compared with the tile's rect.
        if (type == QEvent::MouseButtonRelease && _box->isEnabled() &&
            _tile->rect().contains(_tile->mapFromGlobal(mouse->globalPosition().toPoint()))) {
            // click() acts like a user's click and emits toggled, so the tint and the onChange
            // handler from addSwitch run as they do for the switch itself.
            _box->click();
        }
        // Press and release are both consumed, even when nothing is flipped, so that they don't
        // travel on to the widgets behind the tile.
        return true;
    }

private:
    QWidget* _tile;
    QCheckBox* _box;
};
} // namespace

using L = AppLocalizations;
using StoreSettingsStyles::colors;
using StoreSettingsStyles::css;
using StoreSettingsStyles::rgba;

// Makes an empty panel: a rounded frame with a tinted title band and, below it, a host for the
// rows, which rowsOf gives access to. The icon name only selects the colours; no icon is drawn.
// The frame has no parent until the layout code adds it to a section, and the caller has to put it
// in its list for that to happen.
QFrame* StoreSettingsScreen::panel(const QString& objectName, const QString& icon, const QString& title,
                                   const QString& subtitle) {
    const StoreSettingsStyles::Pair pair = StoreSettingsStyles::accentForIcon(icon);
    const QColor accent = pair.accent;
    auto* frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setProperty("panelTitle", title);
    // The rule names this one frame. A plain QFrame rule would also reach the band, the tiles and
    // the labels inside, since QLabel is a QFrame too. The object name becomes part of the
    // selector, so it must be unique and a valid identifier.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: palette(base); border: 1px solid %2; border-radius: 22px; }")
                             .arg(objectName, rgba(accent, 0.22)));
    auto* outer = new QVBoxLayout(frame);
    // No margin at the top and sides lets the band touch the frame, and its upper corners repeat
    // the frame's radius of 22 so that the tint follows the rounding.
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
    // rowsOf searches for exactly this name.
    rowsHost->setObjectName(QStringLiteral("rows"));
    auto* rows = new QVBoxLayout(rowsHost);
    rows->setContentsMargins(16, 12, 16, 0);
    rows->setSpacing(8);
    outer->addWidget(rowsHost);
    _allPanels << frame;
    return frame;
}

// Works only on a frame made by panel: both the search by name and the layout it leads to are used
// without a check.
QVBoxLayout* StoreSettingsScreen::rowsOf(QFrame* p) const {
    return qobject_cast<QVBoxLayout*>(p->findChild<QWidget*>(QStringLiteral("rows"))->layout());
}

// Builds a tile with a title, a subtitle and a switch, and returns the switch. The object name is
// also the stem for the parts: sw_x gives sw_x_tile for the frame and sw_x_sub for the subtitle.
// onChange runs on every later change of state, including one made by code through setChecked, but
// not for the starting value.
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
    // Reads the state from the switch itself, so the same function serves for the first colouring
    // and for later changes. It captures the two pointers by value because it outlives this call
    // inside the connection.
    auto tint = [tile, box] {
        tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 14px; }")
                                .arg(tile->objectName(), box->isChecked() ? rgba(colors().settingsAccent, 0.08)
                                                                          : rgba(colors().surfaceSubtle, 0.75)));
    };
    tint();
    // The tint comes first. If onChange sets the switch back, toggled fires again and colours the
    // tile for the final state.
    connect(box, &QCheckBox::toggled, this, [onChange, tint](bool on) {
        tint();
        onChange(on);
    });
    new SwitchTileTap(tile, box);
    rows->addWidget(tile);
    return box;
}

// A switch for a yes/no preference that is addressed by its key. A key that isn't stored counts as
// off. The handler replaces the preferences with a copy that differs in this one field, so changes
// made by other controls in the meantime are kept.
QCheckBox* StoreSettingsScreen::addPrefSwitch(QVBoxLayout* rows, const QString& title, const QString& subtitle,
                                              const QString& key) {
    return addSwitch(
        rows, title, subtitle, _b.uiPrefs.boolField(key).value_or(false),
        [this, key](bool on) { _b.uiPrefs = _b.uiPrefs.withBoolField(key, on); }, QStringLiteral("sw_") + key);
}

// Adds a label, the field and, if there is one, a helper text below it. The text is passed to the
// constructor, so a caller that connects textChanged afterwards gets no signal for the starting
// value.
QLineEdit* StoreSettingsScreen::addField(QVBoxLayout* rows, const QString& objectName, const QString& label,
                                         const QString& text, const QString& helper) {
    auto* l = new QLabel(label);
    l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    rows->addWidget(l);
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(label);
    // The first arg call fills the three lowest numbers, %1 to %3, at once and the second fills
    // %4; the numbers count, not the order in the text.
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

// Call this once, before buildLayout: sections are appended to _sectionPanels and nothing here
// clears it. As sections are cut by count, a panel added or removed in any of the three add
// methods shifts all panels after it unless the counts below are changed too.
void StoreSettingsScreen::buildPanels() {
    const bool guest = _service.context().isGuestSession();
    std::vector<QFrame*> panels;
    addGeneralPanels(panels);
    addBusinessPanels(panels);
    addHomeAndDataPanels(panels);

    // Sections: the first takes three panels (four with the employees panel);
    // then 2, 1, 1, 1, 2, 1 panels; the rest form the last section.
    const bool withTeam = !guest;
    // Index of the first panel not yet given to a section, shared by all calls of take.
    size_t next = 0;
    // Moves the next n panels into a new section, or fewer if the list runs out. It appends a
    // section even when no panel is left, so the callers below check first.
    auto take = [&](size_t n) {
        std::vector<QFrame*> s;
        for (size_t i = 0; i < n && next < panels.size(); ++i) {
            s.push_back(panels[next++]);
        }
        _sectionPanels.push_back(s);
    };
    // This test has to match the one in addGeneralPanels that decides whether the employees panel
    // exists. If they differed, the logo panel would slip into the first section or the employees
    // panel into the second.
    take(withTeam ? 4 : 3);
    // With the employees panel and 14 panels in all, the sections get 4, 2, 1, 1, 1, 2, 1 and 2.
    // Stopping when the list is used up avoids empty sections at the end.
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

// Appends the panels for the store, staff login, startup, employees, logo and stamp, and
// appearance, in this order. That makes six, or five for a guest, which is exactly what the first
// two sections in buildPanels take.
void StoreSettingsScreen::addGeneralPanels(std::vector<QFrame*>& panels) {
    // A reference used only for reading starting values during this call. The handlers go through
    // the member instead, since they run long after this call has returned.
    const StoreUiPreferences& p = _b.uiPrefs;
    const bool guest = _service.context().isGuestSession();
    // The session pointer can be null, so it is tested before the role is read; without a session
    // nobody counts as the owner.
    const bool owner = _service.context().session() && _service.context().session()->role == QLatin1String("owner");
    // 1. Store & language
    {
        QFrame* f = panel(QStringLiteral("panelStoreLang"), QStringLiteral("storefront"), L::secCardStoreLang());
        QVBoxLayout* r = rowsOf(f);
        r->addWidget(new QLabel(L::secLangLabel()));
        auto* lang = new QComboBox;
        lang->setObjectName(QStringLiteral("languageDropdown"));
        lang->addItem(L::secLangArabic(), QStringLiteral("ar"));
        lang->addItem(L::secLangEnglish(), QStringLiteral("en"));
        // Any stored code other than "en" shows as Arabic. The index is set before the connection
        // is made, so this fallback alone does not overwrite the stored code.
        lang->setCurrentIndex(p.languageCode() == QLatin1String("en") ? 1 : 0);
        connect(lang, &QComboBox::currentIndexChanged, this, [this, lang](int i) {
            const QString code = i < 0 ? QStringLiteral("ar") : lang->itemData(i).toString();
            _b.uiPrefs = _b.uiPrefs.copyWith({.languageCode = code});
        });
        r->addWidget(lang);
        _storeName = addField(r, QStringLiteral("storeNameField"), L::secStoreName(), _b.storeName);
        // Keeps the store name in both headers up to date while the user types.
        connect(_storeName, &QLineEdit::textChanged, this, &StoreSettingsScreen::refreshHeader);
        _address = addField(r, QStringLiteral("storeAddressField"), L::secStoreAddress(), _b.storeAddress);
        _phone = addField(r, QStringLiteral("storePhoneField"), L::voucherFieldPhone(), _b.storePhone);
        // A hint for on-screen keyboards only; it does not stop other characters from being typed
        // or pasted.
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
        // This value lives in a member of its own, not in the interface preferences, so it can't
        // be built with addPrefSwitch.
        addSwitch(rowsOf(f), L::settingsRequireStaffLoginTitle(), L::settingsRequireStaffLoginSub(),
                  _requireStaffLoginOnLaunch, [this](bool on) { _requireStaffLoginOnLaunch = on; },
                  QStringLiteral("sw_requireStaffLoginOnLaunch"));
        panels.push_back(f);
    }
    // 3. Startup
    {
        QFrame* f = panel(QStringLiteral("panelStartup"), QStringLiteral("start"), L::secStartup());
        QVBoxLayout* r = rowsOf(f);
        // The switch is kept in a member and its change goes through a method, not straight into
        // the preferences as with addPrefSwitch.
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
        // activated fires only when the user picks an entry. A stored screen that isn't in the
        // list therefore shows as empty and keeps its value until then.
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
        // Both controls open the same manager. They are always created together because the window
        // can change size later; applyLayout then shows the button in a roomy window and the menu
        // in a compact one.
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
            // Hands visibility over to applyLayout, which sets it on every resize, so hiding
            // either control elsewhere would not last.
            _wideOnly << button;
            _compactOnly << menuButton;
        } else {
            auto* no = new QLabel(L::usersNoPermission());
            no->setObjectName(QStringLiteral("usersNoPermissionText"));
            no->setStyleSheet(
                QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(css(colors().textMuted)));
            r->addWidget(no);
        }
        // Being the owner is tested apart from the permission to manage users, so this part can
        // also follow the text shown when that permission is missing. For anyone else _unlockRows
        // and the two password fields are not created here, and code that uses them has to allow
        // for that.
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
            // Both fields always start blank, even when the lock is already on, so an empty field
            // does not mean that no password has been set.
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
        // A path field with a folder button inside it. The path can be typed or picked; the button
        // passes its own field to pickImageFor, so one method serves both rows.
        auto imageRow = [this, r](const QString& name, const QString& label, const QString& text,
                                  const QString& helper) {
            QLineEdit* edit = addField(r, name, label, text, helper);
            auto* pickAction = edit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
            pickAction->setToolTip(L::secPickImageTooltip());
            connect(pickAction, &QAction::triggered, this, [this, edit] { pickImageFor(edit); });
            return edit;
        };
        // The logo path is optional, and a missing one shows as an empty field.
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
            // The key is copied into the handler because the loop variable is gone by the time of
            // a click. The handler goes over all swatches to make the choice exclusive: it checks
            // the one whose key matches, even if the click has just unchecked it, and unchecks the
            // rest.
            connect(swatch, &QToolButton::clicked, this, [this, key = key] {
                _themeColorKey = key;
                for (QToolButton* s : _themeSwatches) {
                    s->setChecked(s->property("themeKey").toString() == _themeColorKey);
                    const bool chosen = s->isChecked();
                    s->setFixedSize(chosen ? 52 : 46, chosen ? 52 : 46);
                }
                // The label is created only after this loop. That works because the handler reads
                // the member when a click comes, not when it is connected.
                _themeChosenLabel->setText(L::themeColorLabel(_themeColorKey));
            });
            const bool chosen = key == _themeColorKey;
            swatch->setChecked(chosen);
            // The sizes belong to the radii in the style below: 46 with 23 and 52 with 26 each
            // give a circle. Change a size and its radius together, here and in the click handler.
            // A key that matches no swatch leaves them all unchecked and small.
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
        // Only records the choice in a member; this handler does not switch the look of the
        // running program.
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
        // Eleven positions of 5 percent each: 0 is 85%, 3 is 100% and 10 is 135%.
        slider->setRange(0, 10);
        // A stored value outside the slider's range is pulled to the nearer end, for example 2.0
        // to 1.35, which gives step 10.
        const double stored = std::clamp(p.uiTextScale(), 0.85, 1.35);
        // Rounded, not cut off, because the division can come out just below a whole number. A
        // stored 1.12 gives 5.4 and so step 5, which stands for 110%; the label still says 112%,
        // and the stored value stays as it is until the slider moves.
        slider->setValue(int(std::lround((stored - 0.85) / 0.05)));
        _textScaleLabel = new QLabel;
        _textScaleLabel->setObjectName(QStringLiteral("textScaleLabel"));
        auto showScale = [this](double v) { _textScaleLabel->setText(QString::number(std::lround(v * 100)) + "%"); };
        showScale(stored);
        connect(slider, &QSlider::valueChanged, this, [this, showScale](int step) {
            // Rounding to two decimals removes the small errors of binary fractions, so that step
            // 7 is stored as 1.2 and not as a value next to it.
            const double v = std::round((0.85 + 0.05 * step) * 100.0) / 100.0;
            _b.uiPrefs = _b.uiPrefs.copyWith({.uiTextScale = v});
            showScale(v);
        });
        scaleRow->addWidget(slider, 1);
        scaleRow->addWidget(_textScaleLabel);
        r->addLayout(scaleRow);
        panels.push_back(f);
    }
}
