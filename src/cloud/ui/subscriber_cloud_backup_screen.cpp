/*
 * Lists the cloud backups of the signed-in account and runs upload, restore and delete on them.
 * Fetching the list has its own context object and the _loading flag, while the three actions go
 * through beginCall() and endCall(), which set _busy and drive the progress display. Both paths
 * lead to rebuild(), which discards the body and draws it again from the session, _api, _quota,
 * _backups, _error and the flags. Restore and delete first ask through confirm() and check the
 * state again when the answer comes. Failed answers surface as exceptions, which friendlyError()
 * turns into text.
 */
#include "cloud/ui/subscriber_cloud_backup_screen.h"

#include "cloud/subscriber_session_manager.h"
#include "storage/user_error_text.h"
#include "cloud/ui/cloud_request_progress.h"
#include "cloud/ui/cloud_auth_look.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {

// The name must be the object name of the card, since the selector matches on it; with another
// name the card has no frame or background. Colours are read on each call, so newly built cards
// follow the current theme.
QString cardStyle(const char* name) {
    const AppThemeData theme = AppTheme::instance().themeData();
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
        .arg(QString::fromLatin1(name), AppDesign::css(theme.colors.surfaceCard),
             AppDesign::css(theme.scheme.outlineVariant));
}

QString muted() { return QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().themeData().mutedText())); }

} // namespace

// An empty api means that no server is set up: the screen still opens, but rebuild() shows a card
// saying so and no request is sent. The manager must outlive the screen.
SubscriberCloudBackupScreen::SubscriberCloudBackupScreen(SubscriberSessionManager& manager,
                                                         std::optional<SubscriberBackupApi> api, Actions actions,
                                                         QWidget* parent)
    : QDialog(parent), _manager(manager), _api(std::move(api)), _actions(std::move(actions)) {
    setObjectName(QStringLiteral("subscriberCloudBackupScreen"));
    setWindowTitle(L::subscriberBackupTitle());
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    const AppThemeData theme = AppTheme::instance().themeData();
    DialogFit::fit(this, DialogFit::room(parent) * 0.94);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("subscriberBackupBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#subscriberBackupBar { background: %1; } QLabel { color: %2; }")
                           .arg(AppDesign::css(theme.scheme.primary), AppDesign::css(theme.scheme.onPrimary)));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("subscriberBackupBack"));
    DialogTitleBand::makeBack(back, theme.scheme.onPrimary);
    back->setToolTip(L::close());
    back->setAutoRaise(true);
    // The back button is ignored while an action runs, so a click on it cannot close the dialog in
    // the middle of a restore.
    connect(back, &QToolButton::clicked, this, [this]() {
        if (!_busy) {
            reject();
        }
    });
    barRow->addWidget(back);
    auto* title = new QLabel(L::subscriberBackupTitle(), bar);
    ShellFonts::apply(title, 1.25, true);
    barRow->addWidget(title, 1);
    _upload = new QPushButton(L::subscriberBackupCreate(), bar);
    _upload->setObjectName(QStringLiteral("subscriberBackupUpload"));
    _upload->setIcon(KitIcons::icon(QStringLiteral("cloud_upload"), theme.scheme.onPrimary, 20));
    _upload->setCursor(Qt::PointingHandCursor);
    _upload->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                                          " border-radius: 10px; padding: 6px 12px; font-weight: bold; text-align: center; }"
                                          " QPushButton:disabled { color: %2; border-color: %2; }")
                               .arg(AppDesign::css(theme.scheme.onPrimary), AppDesign::css(theme.scheme.onPrimary, 0.5)));
    connect(_upload, &QPushButton::clicked, this, &SubscriberCloudBackupScreen::uploadBackup);
    barRow->addWidget(_upload);
    _refresh = new QToolButton(bar);
    _refresh->setObjectName(QStringLiteral("subscriberBackupRefresh"));
    _refresh->setIcon(KitIcons::icon(QStringLiteral("refresh"), theme.scheme.onPrimary, 22));
    _refresh->setToolTip(L::usersRefreshTooltip());
    _refresh->setAutoRaise(true);
    connect(_refresh, &QToolButton::clicked, this, &SubscriberCloudBackupScreen::reload);
    barRow->addWidget(_refresh);
    outer->addWidget(bar);

    _working = new QLabel(this);
    _working->setObjectName(QStringLiteral("subscriberBackupWorking"));
    _working->setAlignment(Qt::AlignCenter);
    _working->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 8px; font-weight: bold; }")
                                .arg(AppDesign::css(theme.scheme.secondaryContainer),
                                     AppDesign::css(theme.scheme.onSecondaryContainer)));
    _working->hide();
    outer->addWidget(_working);
    _progress = new CloudRequestProgress(this);
    // Cancelling from the progress display clears the busy state here, which brings the buttons
    // back without waiting for an answer handler to call endCall().
    connect(_progress, &CloudRequestProgress::cancelled, this, [this]() { setBusy(false); });
    outer->addWidget(_progress);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* pageCol = new QHBoxLayout(page);
    pageCol->setContentsMargins(16, 16, 16, 16);
    // The host takes nearly all the width up to 760; beyond that the two stretches share the rest
    // and keep it centred. rebuild() empties only _bodyLayout, so this frame stays.
    _bodyHost = new QWidget(page);
    _bodyHost->setMaximumWidth(760);
    _bodyLayout = new QVBoxLayout(_bodyHost);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(10);
    pageCol->addStretch(1);
    pageCol->addWidget(_bodyHost, 100);
    pageCol->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    // Draws the initial state at once, so the body is not blank until the first request starts. It
    // needs the bar buttons and _bodyLayout, hence its place at the end.
    rebuild();
    // The list is read once the screen is on view.
    QTimer::singleShot(0, this, [this]() { reload(); });
}

bool SubscriberCloudBackupScreen::hasSession() const { return _manager.session().has_value(); }

// Steps are 1024 and 1048576, with one decimal from KB upward: 1023 gives "1023 B" and 1536 gives
// "1.5 KB". Rounding does not move a value to the next unit, so 1048575 reads "1024.0 KB". MB is
// the largest unit, so 5 GB reads "5120.0 MB".
QString SubscriberCloudBackupScreen::formatBytes(qint64 n) {
    if (n < 1024) {
        return QString::number(n) + QStringLiteral(" B");
    }
    if (n < 1048576) {
        return QString::number(double(n) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    }
    return QString::number(double(n) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

// Matches parts of the text in any letter case, so "iOS 17" counts as mobile. An empty or unknown
// platform does not, and its tile gets the desktop icon.
bool SubscriberCloudBackupScreen::isMobilePlatform(const QString& devicePlatform) {
    const QString p = devicePlatform.toLower();
    return p.contains(QLatin1String("android")) || p.contains(QLatin1String("mobile")) || p.contains(QLatin1String("ios"));
}

// Android is tested first, so a text such as "Android mobile" gets the more exact label. A
// platform that matches nothing is shown as it was sent, and an empty one as a dash.
QString SubscriberCloudBackupScreen::platformLabel(const QString& devicePlatform) {
    const QString p = devicePlatform.toLower();
    if (p.contains(QLatin1String("android"))) {
        return L::subscriberBackupPlatformAndroid();
    }
    if (p.contains(QLatin1String("mobile")) || p.contains(QLatin1String("ios"))) {
        return L::subscriberBackupPlatformMobile();
    }
    if (p.contains(QLatin1String("desktop")) || p.contains(QLatin1String("windows"))) {
        return L::subscriberBackupPlatformDesktop();
    }
    return devicePlatform.isEmpty() ? QStringLiteral("—") : devicePlatform;
}

// Sorts by the real type of the exception, so it must be passed on by reference; a copy made as
// std::exception would fall through to the general text.
QString SubscriberCloudBackupScreen::friendlyError(const std::exception& error) {
    if (dynamic_cast<const VoucherOfflineException*>(&error)) {
        return L::subscriberBackupOffline();
    }
    if (const auto* api = dynamic_cast<const VoucherApiException*>(&error)) {
        return L::subscriberBackupError(api->code());
    }
    return L::subscriberBackupFailed(UserErrorText::of(error));
}

// The text and its kind stay in the members after the snack bar has gone.
void SubscriberCloudBackupScreen::notice(const QString& text, bool error) {
    _lastNotice = text;
    _lastNoticeError = error;
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// Works in two ways. With _confirm set, the answer comes at once and yes runs before this returns;
// otherwise a box opens and yes runs later from its handler. Callers must therefore do nothing
// after the call that depends on the answer.
void SubscriberCloudBackupScreen::confirm(const QString& title, const QString& body, const QString& action,
                                          bool destructive, std::function<void()> yes) {
    if (_confirm) {
        if (_confirm(title, body) && yes) {
            yes();
        }
        return;
    }
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("subscriberBackupConfirmBox"));
    box->setLayoutDirection(layoutDirection());
    box->setIcon(destructive ? QMessageBox::Warning : QMessageBox::Question);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(body);
    QPushButton* go = box->addButton(action, QMessageBox::AcceptRole);
    go->setObjectName(QStringLiteral("subscriberBackupConfirm"));
    const AppThemeData theme = AppTheme::instance().themeData();
    const QColor fill = destructive ? theme.colors.errorStrong : theme.scheme.primary;
    go->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                     " padding: 8px 16px; font-weight: bold; }")
                          .arg(AppDesign::css(fill), AppDesign::css(theme.scheme.onPrimary)));
    box->addButton(L::cancel(), QMessageBox::RejectRole);
    // Cancel was added last, so it becomes the default and a bare Enter does not start a restore
    // or a delete. A button added after it would take over that role.
    box->setDefaultButton(qobject_cast<QPushButton*>(box->buttons().last()));
    WindowModal::open(box, [box, go, yes = std::move(yes)](int) {
        if (box->clickedButton() == go && yes) {
            yes();
        }
    });
}

// The strip appears only when there is a text to show. The rebuild is what enables or disables the
// buttons, and it also replaces the tiles, so pointers to them do not survive this call.
void SubscriberCloudBackupScreen::setBusy(bool busy, const QString& what) {
    _busy = busy;
    _working->setText(what);
    _working->setVisible(busy && !what.isEmpty());
    rebuild();
}

// Returns the context object that the caller passes on with its request. The answer handler must
// call endCall(), or _busy stays set and the back button and all three actions remain blocked.
QObject* SubscriberCloudBackupScreen::beginCall(const QString& what) {
    setBusy(true, what);
    return _progress->begin({});
}

// The answer handlers call this before they look at the result, so a failed request frees the
// buttons just as a successful one does.
void SubscriberCloudBackupScreen::endCall() {
    _progress->end();
    setBusy(false);
}

// Does nothing when no call is running. The cancelled signal may already have cleared the busy
// state by then; clearing it twice does no harm.
void SubscriberCloudBackupScreen::cancelRunning() {
    if (_progress->running()) {
        _progress->cancel();
        setBusy(false);
    }
}

// May be called while an earlier list request is still open, for instance after a delete. The old
// context object is destroyed first, and deleting a null pointer is harmless on the first call.
void SubscriberCloudBackupScreen::reload() {
    delete _listCall.data();
    // Without a server or a session the old entries are dropped, so backups of an account that has
    // signed out do not stay in the list.
    if (!_api || !hasSession()) {
        _loading = false;
        _backups.clear();
        _error.clear();
        rebuild();
        return;
    }
    // Set before the rebuild, so the waiting line replaces the tiles and the refresh button is
    // disabled. _backups keeps its old content until the answer comes, which is why the quota card
    // still shows the old count meanwhile.
    _loading = true;
    _error.clear();
    rebuild();
    _listCall = new QObject(this);
    _api->listBackups(_listCall, [this](const Outcome<SubscriberBackupApi::ListResult>& answer) {
        // Deleted later and not at once, because this code is still running in a call tied to that
        // object.
        _listCall->deleteLater();
        try {
            // value() throws when the request failed, so both members are assigned only from a
            // good answer. After a failure the old list is still there, but rebuild() shows the
            // error in its place.
            const auto& list = answer.value();
            _backups = list.backups;
            _quota = list.quota;
        } catch (const std::exception& e) {
            _error = friendlyError(e);
        }
        _loading = false;
        rebuild();
    });
}

// The upload itself is done by _actions.upload; this method guards it, shows progress and reports
// the result. A missing session gets a message, while a running action or a missing server is
// ignored silently.
void SubscriberCloudBackupScreen::uploadBackup() {
    if (_busy || !_api) {
        return;
    }
    if (!hasSession()) {
        notice(L::subscriberBackupNeedLogin(), true);
        return;
    }
    QObject* call = beginCall(L::subscriberBackupUploading());
    _actions.upload(call, [this](const Outcome<SubscriberBackupRecord>& answer) {
        endCall();
        if (!answer.ok()) {
            try {
                // Called only for the exception it throws, which carries the type that
                // friendlyError() needs to choose the text.
                answer.value();
            } catch (const std::exception& e) {
                notice(friendlyError(e), true);
            }
            return;
        }
        // Stored directly and not through notice(), because the box below gives the good news and
        // a snack bar would say it twice. With _showUploadDialog off, the refreshed list is the
        // only visible sign.
        _lastNotice = L::subscriberBackupUploadedOk();
        _lastNoticeError = false;
        // Comes before the box is opened, so the list is already being refreshed behind it.
        reload();
        if (_showUploadDialog) {
            auto* done = new QMessageBox(this);
            done->setObjectName(QStringLiteral("subscriberBackupUploadedBox"));
            done->setLayoutDirection(layoutDirection());
            done->setIconPixmap(KitIcons::pixmap(QStringLiteral("cloud_upload"),
                                                 AppTheme::instance().themeData().scheme.primary, 40, devicePixelRatioF()));
            done->setWindowTitle(AppLocalizationsHome::notificationsSectionBackup());
            done->setText(AppLocalizationsHome::notificationsSectionBackup());
            done->setInformativeText(L::subscriberBackupUploadedOk());
            done->addButton(L::close(), QMessageBox::AcceptRole);
            WindowModal::open(done);
        }
    });
}

// The row is an index into _backups as it is at the click; a number outside the list is ignored.
void SubscriberCloudBackupScreen::restoreBackup(int row) {
    if (_busy || !_api || row < 0 || row >= _backups.size()) {
        return;
    }
    // A copy of the record, not the row: a reload while the question is open could put another
    // backup at the same index, and that one would be restored.
    const SubscriberBackupRecord record = _backups[row];
    // A backup without a date is named by its id, so the question still says which one is meant.
    const QString date =
        record.createdAt ? BidiText::date(*record.createdAt, QStringLiteral("yyyy/MM/dd HH:mm")) : BidiText::unit(record.id);
    // The answer can come after the screen is gone or another action has started, so the lambda
    // checks both again, along with _api, before it goes on.
    QPointer<SubscriberCloudBackupScreen> self(this);
    confirm(L::subscriberBackupRestoreTitle(), L::subscriberBackupRestoreBody(date), L::subscriberBackupRestoreAction(),
            false, [self, record] {
                if (self && !self->_busy && self->_api) {
                    self->runRestore(record);
                }
            });
}

void SubscriberCloudBackupScreen::runRestore(const SubscriberBackupRecord& record) {
    QObject* call = beginCall(L::subscriberBackupRestoring());
    _actions.restore(call, record, [this](const Outcome<QString>& answer) {
        endCall();
        try {
            // Throws on failure, so afterRestore runs only once the restore has succeeded, and
            // before the user is told. An exception from afterRestore itself ends in the same
            // catch and is shown as an error.
            const QString kept = answer.value();
            if (_actions.afterRestore) {
                _actions.afterRestore();
            }
            notice(L::subscriberBackupRestoreOk() + QLatin1Char('\n') +
                       L::subscriberBackupSafetyKept(BidiText::leftToRight(kept)),
                   false);
        } catch (const std::exception& e) {
            notice(friendlyError(e), true);
        }
    });
}

void SubscriberCloudBackupScreen::deleteBackup(int row) {
    if (_busy || !_api || row < 0 || row >= _backups.size()) {
        return;
    }
    // Keeps the id instead of the row, for the same reason as in restoreBackup(): the list may
    // have changed by the time the user agrees.
    const QString id = _backups[row].id;
    QPointer<SubscriberCloudBackupScreen> self(this);
    confirm(L::subscriberBackupDeleteTitle(), L::subscriberBackupDeleteBody(), L::subscriberBackupDeleteAction(), true,
            [self, id] {
                if (self && !self->_busy && self->_api) {
                    self->runDelete(id);
                }
            });
}

void SubscriberCloudBackupScreen::runDelete(const QString& id) {
    QObject* call = beginCall(L::subscriberBackupDeleting());
    _api->deleteBackup(call, id, [this](const Outcome<Done>& answer) {
        endCall();
        try {
            // Nothing but success or an exception matters here. After a failure neither the reload
            // nor the good message happens, and the list stays as it was.
            answer.value();
            reload();
            notice(L::subscriberBackupDeletedOk(), false);
        } catch (const std::exception& e) {
            notice(friendlyError(e), true);
        }
    });
}

// The name serves as object name and as style selector, and the label gets it with "Text" added.
// The ending also keeps the frame off the label: a QLabel is a QFrame too, and with the same name
// it would get a border of its own.
QWidget* SubscriberCloudBackupScreen::infoCard(const QString& icon, const QString& text, const char* name) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* card = new QFrame(_bodyHost);
    card->setObjectName(QString::fromLatin1(name));
    card->setStyleSheet(cardStyle(name));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    auto* pic = new QLabel(card);
    pic->setPixmap(KitIcons::pixmap(icon, theme.scheme.primary, 28, devicePixelRatioF()));
    row->addWidget(pic, 0, Qt::AlignTop);
    auto* label = new QLabel(text, card);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Text"));
    label->setWordWrap(true);
    // Lets the user select and copy the text, which is useful when the card shows an error.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    return card;
}

QProgressBar* SubscriberCloudBackupScreen::quotaBar(qint64 used, qint64 maximum, const char* name) {
    const AppThemeData theme = AppTheme::instance().themeData();
    const double ratio = SubscriberBackupQuota::ratio(used, maximum);
    auto* bar = new QProgressBar(_bodyHost);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    // The bar counts in thousandths, rounded to the nearest: a ratio of 0.3336 becomes 333.6 + 0.5
    // and is cut to 334. A tiny ratio such as 0.0004 still takes this branch and shows an empty
    // bar, while exactly zero goes to the moving one.
    if (ratio > 0) {
        bar->setRange(0, 1000);
        bar->setValue(int(ratio * 1000.0 + 0.5));
    } else {
        bar->setRange(0, 0); // running: nothing to measure against
    }
    // From 0.85 upward the bar turns amber as a warning that space is running out; 0.84 still has
    // the normal colour.
    const QColor fill = ratio >= 0.85 ? theme.colors.amber600 : theme.scheme.primary;
    // Keeps the chosen colour readable as a value, without having to parse the style sheet.
    bar->setProperty("fillColour", fill);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                      " QProgressBar::chunk { background: %2; border-radius: 4px; }")
                           .arg(AppDesign::css(theme.scheme.surfaceContainerLow), AppDesign::css(fill)));
    return bar;
}

QWidget* SubscriberCloudBackupScreen::quotaCard() {
    auto* card = new QFrame(_bodyHost);
    card->setObjectName(QStringLiteral("subscriberBackupQuota"));
    card->setStyleSheet(cardStyle("subscriberBackupQuota"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    auto* cells = new QHBoxLayout;
    // Adds one caption with its value to the row, so the order of the calls is the order on
    // screen; the divider has to be added between them. It captures by reference and must not
    // outlive this method.
    auto cell = [&](const QString& caption, const QString& value, const char* name) {
        auto* box = new QVBoxLayout;
        auto* c = new QLabel(caption, card);
        c->setStyleSheet(muted());
        ShellFonts::apply(c, 0.9);
        auto* v = new QLabel(value, card);
        v->setObjectName(QString::fromLatin1(name));
        ShellFonts::apply(v, 1.1, true);
        CloudAuthLook::alignToReadingStart(v, layoutDirection());
        box->addWidget(c);
        box->addWidget(v);
        cells->addLayout(box, 1);
    };
    // rebuild() calls this only when _quota is set; the default value just keeps the method usable
    // without it.
    const SubscriberBackupQuota q = _quota.value_or(SubscriberBackupQuota{});
    // The count comes from the list itself, while the storage figures come from the server's
    // quota.
    cell(L::subscriberBackupQuotaCount(), QStringLiteral("%1 / %2").arg(_backups.size()).arg(q.maxCount),
         "subscriberBackupQuotaCountValue");
    auto* divider = new QFrame(card);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppDesign::css(AppTheme::instance().themeData().scheme.outlineVariant)));
    cells->addWidget(divider);
    cell(L::subscriberBackupQuotaStorage(), formatBytes(q.usedBytes) + QStringLiteral(" / ") + formatBytes(q.maxBytes),
         "subscriberBackupQuotaStorageValue");
    col->addLayout(cells);
    col->addWidget(quotaBar(_backups.size(), q.maxCount, "subscriberBackupCountBar"));
    col->addWidget(quotaBar(q.usedBytes, q.maxBytes, "subscriberBackupStorageBar"));
    return card;
}

// The row is built into the click handlers, so a tile is valid only for the list it was drawn
// from. The code that replaces _backups must rebuild afterwards, or the buttons would act on the
// wrong entry.
QWidget* SubscriberCloudBackupScreen::backupTile(int row) {
    const AppThemeData theme = AppTheme::instance().themeData();
    const SubscriberBackupRecord& r = _backups[row];
    auto* card = new QFrame(_bodyHost);
    card->setObjectName(QStringLiteral("subscriberBackupTile"));
    card->setStyleSheet(cardStyle("subscriberBackupTile"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(12);
    auto* pic = new QLabel(card);
    pic->setPixmap(KitIcons::pixmap(isMobilePlatform(r.devicePlatform) ? QStringLiteral("phone") : QStringLiteral("desktop"),
                                    theme.scheme.primary, 26, devicePixelRatioF()));
    line->addWidget(pic);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(r.createdAt ? BidiText::date(*r.createdAt, QStringLiteral("yyyy/MM/dd HH:mm")) : QStringLiteral("—"),
                             card);
    title->setObjectName(QStringLiteral("subscriberBackupTileTitle"));
    ShellFonts::apply(title, 1.05, true);
    CloudAuthLook::alignToReadingStart(title, layoutDirection());
    texts->addWidget(title);
    // Size and platform are shown for each backup; the two labels join only when filled, so no
    // empty places appear between the dots.
    QStringList parts{formatBytes(r.sizeBytes), platformLabel(r.devicePlatform)};
    if (!r.deviceLabel.isEmpty()) {
        parts << r.deviceLabel;
    }
    if (!r.label.isEmpty()) {
        parts << r.label;
    }
    auto* sub = new QLabel(parts.join(QStringLiteral(" · ")), card);
    sub->setObjectName(QStringLiteral("subscriberBackupTileSubtitle"));
    sub->setStyleSheet(muted());
    sub->setWordWrap(true);
    // Room for two lines of text and 4 pixels more. Longer labels are cut off, so one long name
    // cannot stretch the tile.
    sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * 2 + 4);
    CloudAuthLook::alignToReadingStart(sub, layoutDirection());
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    auto* restore = new QPushButton(L::subscriberBackupRestoreAction(), card);
    restore->setObjectName(QStringLiteral("subscriberBackupRestore"));
    restore->setIcon(KitIcons::icon(QStringLiteral("restore"), theme.scheme.primary, 18));
    restore->setCursor(Qt::PointingHandCursor);
    restore->setFlat(true);
    restore->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; padding: 6px 10px; text-align: center; }")
                               .arg(AppDesign::css(theme.scheme.primary)));
    // The state is fixed when the tile is built; setBusy() changes it by rebuilding.
    // restoreBackup() and deleteBackup() check _busy themselves as well.
    restore->setEnabled(!_busy);
    connect(restore, &QPushButton::clicked, this, [this, row]() { restoreBackup(row); });
    line->addWidget(restore);
    auto* remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("subscriberBackupDelete"));
    remove->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), theme.colors.errorStrong, 22));
    remove->setToolTip(L::subscriberBackupDeleteAction());
    remove->setAutoRaise(true);
    remove->setEnabled(!_busy);
    connect(remove, &QToolButton::clicked, this, [this, row]() { deleteBackup(row); });
    line->addWidget(remove);
    return card;
}

void SubscriberCloudBackupScreen::rebuild() {
    // takeAt() passes the layout item to us, so it is deleted here. The stretch at the end has no
    // widget and needs nothing more, and the loop runs until the layout is empty.
    while (QLayoutItem* item = _bodyLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Taken out of the screen at once; deleted once the click that
            // may have led here has been handled.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // Hidden without a session or a server, but only disabled during an action, when the icon
    // changes to a clock.
    _upload->setVisible(hasSession() && _api.has_value());
    _upload->setEnabled(!_busy);
    _upload->setIcon(KitIcons::icon(_busy ? QStringLiteral("schedule") : QStringLiteral("cloud_upload"),
                                    AppTheme::instance().themeData().scheme.onPrimary, 20));
    // Also disabled while the list is loading, unlike the upload button, which depends on _busy
    // alone.
    _refresh->setEnabled(!_busy && !_loading);
    // Once a list has arrived the card is drawn above each body that follows, including the
    // waiting line and an error.
    if (_quota) {
        _bodyLayout->addWidget(quotaCard());
    }
    auto* hint = new QLabel(L::subscriberBackupHint(), _bodyHost);
    hint->setObjectName(QStringLiteral("subscriberBackupHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(muted());
    ShellFonts::apply(hint, 0.9);
    CloudAuthLook::alignToReadingStart(hint, layoutDirection());
    _bodyLayout->addWidget(hint);
    // The order of the cases matters. A missing session or server explains why there is no list,
    // so it comes first. The error is tested before the empty list, because a failed first load
    // leaves _backups empty and would otherwise tell the user that no backups exist.
    if (!hasSession()) {
        _bodyKind = Body::noSession;
        _bodyLayout->addWidget(infoCard(QStringLiteral("lock"), L::subscriberBackupNeedLogin(), "subscriberBackupNoSession"));
    } else if (!_api) {
        _bodyKind = Body::noServer;
        _bodyLayout->addWidget(infoCard(QStringLiteral("warning"), L::subscriberBackupNoServer(), "subscriberBackupNoServerCard"));
    } else if (_loading) {
        _bodyKind = Body::loading;
        auto* wait = new QLabel(L::subscriberBackupLoadingList(), _bodyHost);
        wait->setObjectName(QStringLiteral("subscriberBackupLoading"));
        wait->setAlignment(Qt::AlignCenter);
        wait->setContentsMargins(0, 40, 0, 40);
        wait->setStyleSheet(muted());
        _bodyLayout->addWidget(wait);
    } else if (!_error.isEmpty()) {
        _bodyKind = Body::error;
        _bodyLayout->addWidget(infoCard(QStringLiteral("error"), _error, "subscriberBackupErrorCard"));
    } else if (_backups.isEmpty()) {
        _bodyKind = Body::empty;
        _bodyLayout->addWidget(infoCard(QStringLiteral("cloud_upload"), L::subscriberBackupEmpty(), "subscriberBackupEmptyCard"));
    } else {
        _bodyKind = Body::list;
        // The loop index becomes the row that the buttons of the tile pass on.
        for (int i = 0; i < _backups.size(); ++i) {
            _bodyLayout->addWidget(backupTile(i));
        }
    }
    // Takes up the free height, so the cards stay at the top instead of spreading over the screen.
    _bodyLayout->addStretch(1);
}
