/*
 * Draws the page of a cloud account's reports: last upload, upload interval, automatic switch,
 * manual upload and the account's link. The body is thrown away and built again from the members
 * and the callbacks in `_actions` after each change, so a handler changes the state first and then
 * calls `rebuild`. The constructor loads the preferences before the first build, and a changed
 * interval or switch is drawn before it is stored. An upload marks itself running, puts up a
 * dialog without a Close button and ends in a callback that outlives the page if need be. Messages
 * go through `showSmartDialog`, which keeps at most one closable dialog as the current one.
 */
#include "cloud/ui/zorv_account_reports_screen.h"

#include "l10n/app_localizations.h"
#include "platform/url_opener.h"
#include "settings/held_store_settings.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/dialog_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {

// The rule names the frame by its object name because QLabel derives from QFrame: a bare QFrame
// rule would draw the border and background around each label inside the card as well. `name` must
// therefore equal the frame's objectName, or the card stays unstyled. The theme is read on each
// call, so a rebuilt body takes the colours current at that moment.
QString reportsCardStyle(const char* name) {
    const AppThemeData theme = AppTheme::instance().themeData();
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
        .arg(QString::fromLatin1(name), AppDesign::css(theme.colors.surfaceCard),
             AppDesign::css(theme.scheme.outlineVariant));
}

QString reportsMuted() { return QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().themeData().mutedText())); }

// `parent` must not be null, since its device pixel ratio decides how the pixmap is rendered. The
// label belongs to the parent; the caller still has to place it in a layout.
QLabel* reportsIconLabel(QWidget* parent, const QString& icon, const QColor& color, int size) {
    auto* pic = new QLabel(parent);
    pic->setPixmap(KitIcons::pixmap(icon, color, size, parent->devicePixelRatioF()));
    return pic;
}

} // namespace

// Builds the fixed frame once: the title bar and a scroll area around an empty `_body`. What
// `rebuild` later replaces lies inside `_bodyLayout`, so the bar and the scroll area stay in place
// through every redraw, and the bar keeps the colours it was given here.
ZorvAccountReportsScreen::ZorvAccountReportsScreen(QString accountPageUrl, Actions actions, HeldStoreSettings& settings,
                                                   UrlOpener& opener, QWidget* parent)
    : QDialog(parent), _url(std::move(accountPageUrl)), _actions(std::move(actions)), _settings(settings),
      _opener(opener) {
    setObjectName(QStringLiteral("zorvAccountReportsScreen"));
    setWindowTitle(L::zorvCloudScreenTitle());
    UiStyleTokens::forceRtlShell(this);
    DialogFit::fit(this, DialogFit::room(parent) * 0.94);
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("zorvCloudBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#zorvCloudBar { background: %1; } QLabel { color: %2; }")
                           .arg(AppDesign::css(theme.colors.blue600), AppDesign::css(theme.scheme.onPrimary)));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("zorvCloudBack"));
    DialogTitleBand::makeBack(back, theme.scheme.onPrimary);
    back->setToolTip(L::close());
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    barRow->addWidget(back);
    barRow->addStretch(1);
    barRow->addWidget(reportsIconLabel(bar, QStringLiteral("cloud_upload"), theme.scheme.onPrimary, 24));
    auto* title = new QLabel(L::zorvCloudScreenTitle(), bar);
    ShellFonts::apply(title, 1.25, true);
    barRow->addWidget(title);
    barRow->addStretch(1);
    // Empty space as wide as the back button balances it on the other side, so the icon and title
    // between the two equal stretches sit in the middle of the bar.
    barRow->addSpacing(back->sizeHint().width());
    outer->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(16, 16, 16, 16);
    _body = new QWidget(page);
        _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(12);
    pageRow->addStretch(1);
    // `fitBody` gives the body a fixed width, so whatever the window has beyond it goes to the
    // equal stretches on both sides and the body stays centred. Qt::AlignTop keeps a short body
    // from being spread over the full height.
    pageRow->addWidget(_body, 100, Qt::AlignTop);
    pageRow->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    _scroll = scroll;

    // Must come before `rebuild`, which draws the chips and the switch from `_minutes` and
    // `_autoUpload`; the other way round the first page would show the defaults instead of the
    // stored choice.
    loadPrefs();
    rebuild();
}

// `fitBody` uses `_body` without a check, so the body has to exist before the first resize event.
// Qt holds that event back while the dialog is hidden, which covers the sizing done early in the
// constructor. A resize only adjusts the width; the compact or wide look is chosen again at the
// next `rebuild`.
void ZorvAccountReportsScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitBody();
}

// Keeps the body between 240 and 640 wide. The 56 is the page's two margins of 16 plus 24 for the
// scroll bar: a window of 500 gives 444, one of 900 gives 640, and one of 200 still gives 240,
// where the scroll area has to scroll sideways.
void ZorvAccountReportsScreen::fitBody() {
    // A fixed width lets every wrapped text take the height it needs.
    // The page's own width, less the margins and room for a scroll bar.
    _body->setFixedWidth(std::max(240, std::min(640, width() - 56)));
}

void ZorvAccountReportsScreen::loadPrefs() {
    try {
        const StoreUiPreferences prefs = _settings.preferences();
        _autoUpload = prefs.subscriberReportSyncEnabled();
        // Clamped as qint64 before the cast, so a huge stored number cannot be cut to a wrong int:
        // 0 becomes 1 and 90 becomes 60. A value within the range that is not among
        // `kMinuteChoices` is kept as it is, and then no chip appears checked.
        _minutes = int(std::clamp<qint64>(prefs.subscriberReportSyncMinutes(), 1, 60));
    } catch (const std::exception&) {
        // Shown as automatic upload on, every 5 minutes.
    }
}

// Writes both values together, whichever of them changed. The patch works on the preferences
// handed to it and sets just these two fields, so it does not write back an older copy of the
// others read when the page opened.
void ZorvAccountReportsScreen::savePrefs() {
    // Copied to locals so that the patch function captures plain values and does not depend on
    // this page.
    const bool on = _autoUpload;
    const qint64 minutes = _minutes;
    try {
        _settings.patchPreferences([on, minutes](const StoreUiPreferences& p) {
            StoreUiPreferences::Changes c;
            c.subscriberReportSyncEnabled = on;
            c.subscriberReportSyncMinutes = minutes;
            return p.copyWith(c);
        });
    } catch (const std::exception&) {
        // The page keeps showing the choice; the next change tries again.
    }
}

QString ZorvAccountReportsScreen::minuteLabel(int minutes) {
    return minutes == 1 ? L::zorvCloudMinuteOne() : L::zorvCloudMinutes(minutes);
}

// A missing callback and an empty answer both read as never uploaded. Otherwise the time is turned
// into local time first, so that date and clock agree around midnight. The month name follows the
// interface language, while the clock part is formatted without that locale: in English, 5 March
// 2024 at 07:04 gives "5 Mar 2024 07:04".
QString ZorvAccountReportsScreen::lastUploadText() const {
    const std::optional<QDateTime> at = _actions.lastUpload ? _actions.lastUpload() : std::nullopt;
    if (!at) {
        return L::reportPortalNeverUploaded();
    }
    const QLocale locale(L::isEnglish() ? QLocale::English : QLocale::Arabic);
    const QDateTime local = at->toLocalTime();
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QLatin1Char(' ') +
           local.time().toString(QStringLiteral("HH:mm"));
}

// Uses one name for both the objectName and the style rule, which ties the style to this frame
// alone. The card is a child of `_body` but in no layout yet; the caller adds it to `_bodyLayout`,
// which is also what lets the next `rebuild` find and remove it.
QWidget* ZorvAccountReportsScreen::card(const char* name) {
    auto* c = new QFrame(_body);
    c->setObjectName(QString::fromLatin1(name));
    c->setStyleSheet(reportsCardStyle(name));
    return c;
}

// Redraws before saving, so the choice shows even when the store refuses it. The redraw also
// matters when the chip already chosen is clicked: a checkable button unchecks itself on that
// click, and the new chip is checked again from `_minutes`.
void ZorvAccountReportsScreen::setMinutes(int minutes) {
    _minutes = std::clamp(minutes, 1, 60);
    rebuild();
    savePrefs();
}

// Flips the member instead of reading the check box, which is about to be replaced. It is
// connected to `clicked`, which Qt emits for the user's click but not for `setChecked`, so
// building the new box does not come back here.
void ZorvAccountReportsScreen::toggleAuto() {
    _autoUpload = !_autoUpload;
    rebuild();
    savePrefs();
}

// Empties the body and builds it anew from the current state. It can run from a click on one of
// the widgets it removes, so those are detached now and destroyed later. Sections must enter
// `_bodyLayout` as widgets: the loop clears widgets and stretches, while the children of a layout
// added directly would stay behind on `_body`.
void ZorvAccountReportsScreen::rebuild() {
    while (QLayoutItem* item = _bodyLayout->takeAt(0)) {
        if (item->widget()) {
            // Out of the page at once (a finder sees only the new body);
            // deleted once the click that asked for the redraw has ended.
            item->widget()->hide();
            item->widget()->setParent(nullptr);
            item->widget()->deleteLater();
        }
        // Taking an item out of a layout passes its ownership to the caller. For the stretch at
        // the end, which has no widget, this is the whole clean-up.
        delete item;
    }
    const AppThemeData theme = AppTheme::instance().themeData();
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    // Asked once per redraw, so the sign-in card and the state of the upload button agree with
    // each other. A missing callback counts as signed out.
    const bool signedIn = _actions.signedIn && _actions.signedIn();

    // Header: the logo, the welcome line, the name and the introduction.
    auto* header = new QWidget(_body);
    header->setObjectName(QStringLiteral("zorvCloudHeader"));
    auto* headRow = new QHBoxLayout(header);
    headRow->setContentsMargins(0, compact ? 4 : 12, 0, compact ? 4 : 12);
    headRow->setSpacing(compact ? 10 : 16);
    auto* logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("zorvCloudLogo"));
    const int logoSize = compact ? 56 : 84;
    logo->setFixedSize(logoSize, logoSize);
    logo->setAlignment(Qt::AlignCenter);
    // A radius of half the side makes the square label a circle: 28 for the compact 56, 42 for 84.
    // The icon takes six tenths of the side in integer arithmetic, so 33 and 50.
    logo->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
                            .arg(AppDesign::css(theme.colors.blue100))
                            .arg(logoSize / 2));
    logo->setPixmap(KitIcons::pixmap(QStringLiteral("cloud_upload"), theme.colors.blue600, logoSize * 6 / 10,
                                     devicePixelRatioF()));
    headRow->addWidget(logo, 0, Qt::AlignTop);
    auto* headText = new QVBoxLayout;
    headText->setSpacing(4);
    auto* welcome = new QLabel(L::zorvCloudWelcome(), header);
    welcome->setStyleSheet(reportsMuted());
    headText->addWidget(welcome);
    auto* name = new QLabel(L::zorvCloudScreenTitle(), header);
    ShellFonts::apply(name, compact ? 1.5 : 1.9, true);
    headText->addWidget(name);
    auto* intro = new QLabel(L::reportPortalPageIntro(), header);
    intro->setObjectName(QStringLiteral("zorvCloudIntro"));
    intro->setWordWrap(true);
    headText->addWidget(intro);
    headRow->addLayout(headText, 1);
    _bodyLayout->addWidget(header);

    // Last upload.
    QWidget* last = card("zorvCloudLastUpload");
    auto* lastRow = new QHBoxLayout(last);
    lastRow->setContentsMargins(16, 12, 16, 12);
    lastRow->addWidget(reportsIconLabel(last, QStringLiteral("history"), theme.colors.blue600, 22));
    auto* lastText = new QLabel(L::reportPortalLastUpload() + QStringLiteral(": ") + lastUploadText(), last);
    lastText->setObjectName(QStringLiteral("zorvCloudLastUploadText"));
    lastText->setWordWrap(true);
    lastRow->addWidget(lastText, 1);
    _bodyLayout->addWidget(last);

    // Interval chips and the switch.
    QWidget* settings = card("zorvCloudSettings");
    auto* setCol = new QVBoxLayout(settings);
    setCol->setContentsMargins(16, 14, 16, 14);
    setCol->setSpacing(10);
    auto* heading = new QLabel(L::secWebReportSyncInterval(), settings);
    ShellFonts::apply(heading, 1.05, true);
    setCol->addWidget(heading);
    auto* chips = new QGridLayout;
    chips->setSpacing(8);
    // Four to a row: eight would not fit the longer labels in 640.
    const int perRow = 4;
    int index = 0;
    for (int m : kMinuteChoices) {
        auto* chip = new QPushButton(minuteLabel(m), settings);
        chip->setObjectName(QStringLiteral("zorvCloudChip%1").arg(m));
        chip->setCheckable(true);
        chip->setChecked(m == _minutes);
        chip->setCursor(Qt::PointingHandCursor);
        const bool on = m == _minutes;
        chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                           " border-radius: 14px; padding: 6px 10px; }")
                                .arg(AppDesign::css(on ? theme.colors.blue600 : theme.colors.surfaceCard),
                                     AppDesign::css(on ? theme.scheme.onPrimary : theme.scheme.onSurface),
                                     AppDesign::css(on ? theme.colors.blue600 : theme.scheme.outlineVariant)));
        // `m` is captured by value, so each chip keeps its own number after the loop has moved on.
        connect(chip, &QPushButton::clicked, this, [this, m]() { setMinutes(m); });
        // Turns the running index into a grid cell: with four to a row, index 5 goes to row 1,
        // column 1.
        chips->addWidget(chip, index / perRow, index % perRow);
        ++index;
    }
    setCol->addLayout(chips);
    auto* sw = new QCheckBox(_autoUpload ? L::reportPortalEnableAuto() : L::reportPortalDisableAuto(), settings);
    sw->setObjectName(QStringLiteral("zorvCloudAutoSwitch"));
    sw->setChecked(_autoUpload);
    ShellFonts::apply(sw, 1.0, true);
    connect(sw, &QCheckBox::clicked, this, [this]() { toggleAuto(); });
    setCol->addWidget(sw);
    auto* sub = new QLabel(_autoUpload ? L::secWebReportSyncIntervalSub() : L::reportPortalAutoOffHint(), settings);
    sub->setObjectName(QStringLiteral("zorvCloudAutoHint"));
    sub->setWordWrap(true);
    sub->setStyleSheet(reportsMuted());
    setCol->addWidget(sub);
    auto* before = new QLabel(L::zorvCloudNoUploadBeforeSignIn(), settings);
    before->setObjectName(QStringLiteral("zorvCloudNoUploadBeforeSignIn"));
    before->setWordWrap(true);
    before->setStyleSheet(reportsMuted());
    setCol->addWidget(before);
    _bodyLayout->addWidget(settings);

    if (!signedIn) {
        QWidget* need = card("zorvCloudNeedSignIn");
        // Replaces the style set by `card`. The added QLabel rule gives the text the same strong
        // colour as the border, since both use the second argument.
        need->setStyleSheet(QStringLiteral("QFrame#zorvCloudNeedSignIn { background: %1; border: 1px solid %2;"
                                           " border-radius: 14px; } QLabel { color: %2; }")
                                .arg(AppDesign::css(theme.colors.errorTint), AppDesign::css(theme.colors.errorStrong)));
        auto* needRow = new QVBoxLayout(need);
        needRow->setContentsMargins(16, 12, 16, 12);
        auto* needText = new QLabel(L::reportPortalNeedSignIn(), need);
        needText->setObjectName(QStringLiteral("zorvCloudNeedSignInText"));
        needText->setWordWrap(true);
        needText->setAlignment(Qt::AlignCenter);
        needRow->addWidget(needText);
        if (_actions.signIn) {
            auto* signInButton = new QPushButton(L::voucherActionLogin(), need);
            signInButton->setObjectName(QStringLiteral("zorvCloudSignIn"));
            signInButton->setIcon(KitIcons::icon(QStringLiteral("login"), theme.colors.errorStrong, 18));
            signInButton->setCursor(Qt::PointingHandCursor);
            signInButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2;"
                                                       " border-radius: 10px; font-weight: bold; padding: 6px 16px; }")
                                            .arg(AppDesign::css(theme.colors.surfaceCard),
                                                 AppDesign::css(theme.colors.errorStrong)));
            // The page is drawn again after the sign-in, this button too.
            connect(signInButton, &QPushButton::clicked, this,
                    RowActions::deferred(signInButton, [this] { signIn(); }));
            needRow->addWidget(signInButton, 0, Qt::AlignHCenter);
        }
        _bodyLayout->addWidget(need);
    }

    auto* upload = new QPushButton(L::reportPortalManualUpload(), _body);
    upload->setObjectName(QStringLiteral("zorvCloudUploadNow"));
    upload->setIcon(KitIcons::icon(QStringLiteral("cloud_upload"), theme.scheme.onPrimary, 20));
    upload->setMinimumHeight(46);
    // The sign-in condition is applied here, on the button; `uploadNow` itself looks at
    // `_uploading` and the callback. Because the state is read while building, a change of
    // `_uploading` shows only after the next `rebuild`.
    upload->setEnabled(signedIn && !_uploading);
    upload->setCursor(Qt::PointingHandCursor);
    upload->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                         " font-weight: bold; padding: 8px 16px; text-align: center; }"
                                         " QPushButton:disabled { background: %3; color: %4; }")
                              .arg(AppDesign::css(theme.colors.blue600), AppDesign::css(theme.scheme.onPrimary),
                                   AppDesign::css(theme.scheme.outlineVariant), AppDesign::css(theme.colors.textDisabled)));
    connect(upload, &QPushButton::clicked, this, &ZorvAccountReportsScreen::uploadNow);
    _bodyLayout->addWidget(upload);

    QWidget* link = card("zorvCloudAccountLink");
    auto* linkCol = new QVBoxLayout(link);
    linkCol->setContentsMargins(16, 12, 16, 12);
    auto* linkHead = new QLabel(L::reportPortalAccountLink(), link);
    ShellFonts::apply(linkHead, 1.0, true);
    linkCol->addWidget(linkHead);
    auto* address = new QLabel(_url, link);
    address->setObjectName(QStringLiteral("zorvCloudAccountUrl"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The interface runs right to left, but an address has to read left to right, or its
    // punctuation would be shown in the wrong places.
    address->setLayoutDirection(Qt::LeftToRight);
    address->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    address->setWordWrap(true);
    linkCol->addWidget(address);
    auto* linkButtons = new QHBoxLayout;
    auto* copy = new QPushButton(KitIcons::icon(QStringLiteral("content_copy"), theme.colors.blue600, 18),
                                 L::subscriberAccountCopyTooltip(), link);
    copy->setObjectName(QStringLiteral("zorvCloudCopyLink"));
    copy->setFlat(true);
    connect(copy, &QPushButton::clicked, this, &ZorvAccountReportsScreen::copyLink);
    auto* open = new QPushButton(KitIcons::icon(QStringLiteral("globe"), theme.colors.blue600, 18),
                                 L::reportPortalOpenLink(), link);
    open->setObjectName(QStringLiteral("zorvCloudOpenLink"));
    open->setFlat(true);
    connect(open, &QPushButton::clicked, this, &ZorvAccountReportsScreen::openLink);
    linkButtons->addWidget(copy);
    linkButtons->addWidget(open);
    linkButtons->addStretch(1);
    linkCol->addLayout(linkButtons);
    _bodyLayout->addWidget(link);
    _bodyLayout->addStretch(1);
    // The body was just refilled without a resize of the window, so the width is set again here
    // for the new wrapped labels.
    fitBody();
}

// Starts one upload at a time; a second call while one runs returns at once. The flag, the redraw
// and the waiting dialog all come before the request, so an answer given during the call itself
// still finds the dialog to close and the flag to clear.
void ZorvAccountReportsScreen::uploadNow() {
    if (_uploading || !_actions.upload) {
        return;
    }
    _uploading = true;
    rebuild();
    const AppThemeData theme = AppTheme::instance().themeData();
    // Held in a QPointer because the dialog deletes itself when closed; the pointer then turns
    // null instead of dangling.
    QPointer<QDialog> busy = showSmartDialog(L::reportPortalUploadingTitle(), L::reportPortalUploadingBody(),
                                             QStringLiteral("cloud_upload"), theme.colors.blue600, true);
    QPointer<ZorvAccountReportsScreen> self(this);
    // The answer may come after the page has been closed and destroyed, so it captures guarded
    // pointers and not `this`. With the page gone there is nothing left to do: the waiting dialog
    // is its child and was destroyed with it.
    _actions.upload([self, busy](UploadResult result) {
        if (!self) {
            return;
        }
        if (busy) {
            busy->close();
            // Closing already schedules the deletion, but it happens later from the event loop, so
            // the object is still valid here and the second request does no harm.
            busy->deleteLater();
        }
        // Cleared before the redraw so that the new button is enabled again. The redraw also asks
        // for the last upload time anew, and it runs before the result dialog opens, so the page
        // behind it is up to date.
        self->_uploading = false;
        self->rebuild();
        const AppThemeData t = AppTheme::instance().themeData();
        switch (result) {
        case UploadResult::uploaded:
            self->showSmartDialog(L::reportPortalSmartOkTitle(), L::reportPortalUploadOk(),
                                  QStringLiteral("check_circle"), t.colors.success, false, true);
            break;
        // This result is an answer, not a waiting state: the dialog leaves the busy argument at
        // its default and so can be closed by the user.
        case UploadResult::busy:
            self->showSmartDialog(L::reportPortalUploadingTitle(), L::zorvCloudUploadBusy(), QStringLiteral("info"),
                                  t.colors.blue600);
            break;
        case UploadResult::failed:
            self->showSmartDialog(L::reportPortalSmartFailTitle(), L::reportPortalUploadFail(), QStringLiteral("error"),
                                  t.colors.errorStrong);
            break;
        }
    });
}

void ZorvAccountReportsScreen::copyLink() {
    QApplication::clipboard()->setText(_url);
    showSmartDialog(L::subscriberAccountCopyTooltip(), L::subscriberAccountCopiedToClipboard(),
                    QStringLiteral("content_copy"), AppTheme::instance().themeData().colors.blue600);
}

// Runs the sign-in callback and redraws afterwards, whether or not the user signed in; `rebuild`
// asks `signedIn` again and drops the sign-in card if it now says yes.
void ZorvAccountReportsScreen::signIn() {
    if (!_actions.signIn) {
        return;
    }
    QPointer<ZorvAccountReportsScreen> self(this);
    // The callback may destroy this page, and `_actions` with it. Calling a local copy keeps the
    // function object alive until it returns, and the guarded pointer tells whether the page may
    // still be touched.
    const auto open = _actions.signIn;
    open();
    if (self) {
        rebuild();
    }
}

// A refusal and an exception end in the same message. When called from the link button of a result
// dialog, a failure replaces that dialog, because `showSmartDialog` closes the current one first.
void ZorvAccountReportsScreen::openLink() {
    bool ok = false;
    try {
        ok = _opener.openUrl(QUrl(_url));
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        showSmartDialog(L::reportPortalOpenLink(), L::legalLinkOpenFailed(), QStringLiteral("warning"),
                        AppTheme::instance().themeData().colors.errorStrong);
    }
}

// Builds a message dialog, opens it and returns without waiting for the user. With `busy` set it
// has no Close button, shows the sync icon whatever `icon` says and ignores `showAccountLink`; the
// caller has to close it. The dialog deletes itself on closing, so a caller that keeps the result
// needs a guarded pointer.
QDialog* ZorvAccountReportsScreen::showSmartDialog(const QString& title, const QString& message, const QString& icon,
                                                   const QColor& accent, bool busy, bool showAccountLink) {
    // A new message takes the place of the one before it, so they do not pile up. A waiting dialog
    // leaves the current one alone.
    if (_dialog && !busy) {
        _dialog->close();
        _dialog->deleteLater();
    }
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("zorvCloudSmartDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setModal(true);
    dialog->setMinimumWidth(360);
    dialog->setMaximumWidth(460);
    if (busy) {
        dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    auto* col = new QVBoxLayout(dialog);
    col->setContentsMargins(22, 20, 22, 18);
    col->setSpacing(10);
    auto* badge = new QLabel(dialog);
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 32px; }")
                             .arg(AppDesign::css(accent, 0.14)));
    badge->setPixmap(KitIcons::pixmap(busy ? QStringLiteral("sync") : icon, accent, 34, devicePixelRatioF()));
    col->addWidget(badge, 0, Qt::AlignHCenter);
    auto* head = new QLabel(title, dialog);
    head->setObjectName(QStringLiteral("zorvCloudSmartTitle"));
    head->setAlignment(Qt::AlignCenter);
    head->setWordWrap(true);
    ShellFonts::apply(head, 1.15, true);
    col->addWidget(head);
    auto* body = new QLabel(message, dialog);
    body->setObjectName(QStringLiteral("zorvCloudSmartMessage"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setStyleSheet(reportsMuted());
    col->addWidget(body);
    if (!busy && showAccountLink) {
        auto* linkHead = new QLabel(L::reportPortalAccountLink(), dialog);
        linkHead->setObjectName(QStringLiteral("zorvCloudSmartLinkHead"));
        ShellFonts::apply(linkHead, 1.0, true);
        col->addWidget(linkHead);
        auto* row = new QHBoxLayout;
        auto* address = new QLabel(_url, dialog);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        address->setLayoutDirection(Qt::LeftToRight);
        address->setWordWrap(true);
        row->addWidget(address, 1);
        auto* copy = new QToolButton(dialog);
        copy->setIcon(KitIcons::icon(QStringLiteral("content_copy"), accent, 18));
        copy->setToolTip(L::subscriberAccountCopyTooltip());
        // Copies without a confirmation, unlike `copyLink`: a message from `showSmartDialog` would
        // close the very dialog this button sits in.
        connect(copy, &QToolButton::clicked, this, [this]() { QApplication::clipboard()->setText(_url); });
        auto* open = new QToolButton(dialog);
        open->setIcon(KitIcons::icon(QStringLiteral("globe"), accent, 18));
        open->setToolTip(L::reportPortalOpenLink());
        connect(open, &QToolButton::clicked, this, &ZorvAccountReportsScreen::openLink);
        row->addWidget(copy);
        row->addWidget(open);
        col->addLayout(row);
    }
    if (!busy) {
        auto* close = new QPushButton(L::close(), dialog);
        close->setObjectName(QStringLiteral("zorvCloudSmartClose"));
        close->setMinimumHeight(40);
        close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                            " font-weight: bold; }")
                                 .arg(AppDesign::css(accent), AppDesign::css(theme.scheme.onPrimary)));
        connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
        col->addWidget(close);
        // Only closable dialogs are remembered. The waiting dialog stays out of `_dialog`, so a
        // later message does not close it; that is left to the upload's callback.
        _dialog = dialog;
    }
    // `open` shows the dialog modal to its window and returns at once, where `exec` would block;
    // `uploadNow` relies on this to start its request while the dialog is showing.
    dialog->open();
    return dialog;
}
