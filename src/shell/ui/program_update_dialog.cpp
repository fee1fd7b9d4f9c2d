/*
 * Tells the user whether a newer program version is offered and leads from there to a started
 * installer. The constructor builds both tabs and calls loadUpdateState, whose result in _state is
 * drawn by rebuildStatus. Installing is a chain of callbacks: backup, confirmation, download,
 * launcher. Its progress lives in _installing, _progress, _installError and _verifiedPath, which
 * refreshProgressPanel maps to the widgets, so it must follow their changes. Answers arrive after
 * the starting call has returned, so the steps of the chain test a QPointer or _closed before
 * going on.
 */
#include "shell/ui/program_update_dialog.h"
#include "storage/user_error_text.h"

#include "shell/maker_endpoints.h"
#include "shell/remote_update_config.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/installer_launcher.h"
#include "platform/url_opener.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "shell/installer_download.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
using L = AppLocalizations;
using H = AppLocalizationsHome;

const AppStyleColors& colors() { return AppTheme::instance().colors(); }
QString css(const QColor& color) { return AppDesign::css(color); }
QString cardColors(const QColor& fill, const QColor& line) {
    return QStringLiteral("background:%1;border:1px solid %2;").arg(css(fill), css(line));
}

QLabel* wrapLabel(const QString& text, QWidget* parent, const char* objectName = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (objectName) {
        l->setObjectName(QString::fromLatin1(objectName));
    }
    return l;
}

// Widgets are hidden and detached at once, so they stop taking part in the parent's size, but
// deleted later, because a handler of theirs may still be on the stack. Only widgets placed
// directly in the layout are removed, which is enough for the status and details layouts: they
// hold widgets and a stretch, no nested layouts.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}
} // namespace

ProgramUpdateDialog::ProgramUpdateDialog(AppUpdateService service, UrlOpener& opener, InstallerLauncher& launcher,
                                         Actions actions, QWidget* parent)
    : QDialog(parent), _service(std::move(service)), _opener(opener), _launcher(launcher),
      _actions(std::move(actions)) {
    setObjectName(QStringLiteral("programUpdateDialog"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setMaximumWidth(480);
    setMinimumWidth(360);
    auto* root = new QVBoxLayout(this);

    // Header band.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("updateHeader"));
    // The id selector keeps the fill and the rounded corners on the band itself; a bare background
    // rule would be applied to the labels and the button inside as well.
    header->setStyleSheet(QStringLiteral("#updateHeader{background:%1;border-radius:10px;} QLabel, QPushButton{color:%2;}")
                              .arg(css(colors().bannerNavy), css(colors().onAccent)));
    auto* headerLayout = new QHBoxLayout(header);
    auto* titles = new QVBoxLayout();
    _title = new QLabel(header);
    QFont bold = _title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    _title->setFont(bold);
    _subtitle = wrapLabel(QString(), header);
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    headerLayout->addLayout(titles, 1);
    _closeIcon = new QPushButton(QStringLiteral("✕"), header);
    _closeIcon->setObjectName(QStringLiteral("updateCloseIcon"));
    _closeIcon->setFlat(true);
    connect(_closeIcon, &QPushButton::clicked, this, &QDialog::reject);
    headerLayout->addWidget(_closeIcon, 0, Qt::AlignTop);
    root->addWidget(header);

    // Tab chips.
    auto* chips = new QHBoxLayout();
    _tabUpdate = new QPushButton(this);
    _tabDetails = new QPushButton(this);
    _tabUpdate->setObjectName(QStringLiteral("updateTabUpdate"));
    _tabDetails->setObjectName(QStringLiteral("updateTabDetails"));
    _tabs = new QButtonGroup(this);
    _tabs->setExclusive(true);
    for (auto* b : {_tabUpdate, _tabDetails}) {
        b->setCheckable(true);
        chips->addWidget(b);
    }
    // The ids double as page indexes: setTab passes them on to the stacked widget. The update page
    // therefore has to be added to _pages first and the details page second.
    _tabs->addButton(_tabUpdate, 0);
    _tabs->addButton(_tabDetails, 1);
    _tabUpdate->setChecked(true);
    connect(_tabs, &QButtonGroup::idClicked, this, &ProgramUpdateDialog::setTab);
    root->addLayout(chips);

    // Body: scrolls, at most 52 % of the screen height.
    _pages = new QStackedWidget(this);
    auto* updatePage = new QWidget(_pages);
    auto* updateLayout = new QVBoxLayout(updatePage);
    _statusBox = new QWidget(updatePage);
    _statusLayout = new QVBoxLayout(_statusBox);
    _statusLayout->setContentsMargins(0, 0, 0, 0);
    updateLayout->addWidget(_statusBox);

    _progressPanel = new QWidget(updatePage);
    auto* progressLayout = new QVBoxLayout(_progressPanel);
    _progressBar = new QProgressBar(_progressPanel);
    _progressBar->setObjectName(QStringLiteral("updateProgressBar"));
    _progressBar->setTextVisible(false);
    _progressLabel = wrapLabel(QString(), _progressPanel, "updateProgressLabel");
    _errorLabel = wrapLabel(QString(), _progressPanel, "updateErrorLabel");
    _errorLabel->setStyleSheet(QStringLiteral("color:%1;").arg(css(colors().errorStrong)));
    _cancelDownload = new QPushButton(_progressPanel);
    _cancelDownload->setObjectName(QStringLiteral("updateCancelDownload"));
    connect(_cancelDownload, &QPushButton::clicked, this, &ProgramUpdateDialog::cancelDownload);
    progressLayout->addWidget(_progressBar);
    progressLayout->addWidget(_progressLabel);
    progressLayout->addWidget(_errorLabel);
    progressLayout->addWidget(_cancelDownload);
    updateLayout->addWidget(_progressPanel);

    _verifiedPanel = new QWidget(updatePage);
    auto* verifiedLayout = new QVBoxLayout(_verifiedPanel);
    _verifiedLabel = wrapLabel(QString(), _verifiedPanel, "updateVerifiedLabel");
    _openFolder = new QPushButton(_verifiedPanel);
    _openFolder->setObjectName(QStringLiteral("updateOpenFolder"));
    connect(_openFolder, &QPushButton::clicked, this, [this] {
        // The path is empty until a download has been verified and kept. The folder is opened, not
        // the file: for /a/b/setup.bin that is /a/b.
        if (!_verifiedPath.isEmpty()) {
            _opener.openUrl(QUrl::fromLocalFile(QFileInfo(_verifiedPath).absolutePath()));
        }
    });
    verifiedLayout->addWidget(_verifiedLabel);
    verifiedLayout->addWidget(_openFolder);
    updateLayout->addWidget(_verifiedPanel);

    // The update tab's two buttons stand under the scrolling body, with the
    // close button, so they never hide below its fold.
    _whatsApp = new QPushButton(this);
    _whatsApp->setObjectName(QStringLiteral("updateWhatsApp"));
    _downloadPage = new QPushButton(this);
    _downloadPage->setObjectName(QStringLiteral("updateOpenDownload"));
    // An action supplied by the caller replaces the built-in way of opening the chat; the download
    // page button below follows the same rule.
    connect(_whatsApp, &QPushButton::clicked, this, [this] {
        if (_actions.contactSupport) {
            _actions.contactSupport();
        } else {
            launchSupportWhatsApp();
        }
    });
    connect(_downloadPage, &QPushButton::clicked, this, [this] {
        if (_actions.openDownloadPage) {
            _actions.openDownloadPage();
        } else {
            launchProgramDownloadPage();
        }
    });
    updateLayout->addStretch(1);
    _pages->addWidget(updatePage);

    auto* detailsPage = new QWidget(_pages);
    _detailsLayout = new QVBoxLayout(detailsPage);
    _pages->addWidget(detailsPage);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(_pages);
    _bodyScroll = scroll;
    // At most 52 % of the height of the window it opens over.
    scroll->setMaximumHeight(static_cast<int>(DialogFit::room(parent).height() * 0.52));
    root->addWidget(scroll, 1);
    root->addWidget(_whatsApp);
    root->addWidget(_downloadPage);

    _closeButton = new QPushButton(this);
    _closeButton->setObjectName(QStringLiteral("updateCloseButton"));
    connect(_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    root->addWidget(_closeButton);

    // QDialog emits finished for accept and reject alike. The flag is needed besides a QPointer
    // because a closed dialog can still exist when a late answer arrives.
    connect(this, &QDialog::finished, this, [this] { _closed = true; });

    // The order counts: the texts need the finished widgets, rebuildStatus draws the checking bar
    // while _state is empty, and loadUpdateState may already replace that bar before it returns.
    applyTexts();
    rebuildStatus();
    refreshProgressPanel();
    loadUpdateState();
}

ProgramUpdateDialog::~ProgramUpdateDialog() = default;

void ProgramUpdateDialog::applyTexts() {
    setWindowTitle(H::programUpdateTitle());
    _title->setText(H::programUpdateTitle());
    _subtitle->setText(H::updateDialogHeroSubtitle());
    _closeIcon->setToolTip(L::close());
    _tabUpdate->setText(H::updateSegmentUpdate());
    _tabDetails->setText(H::updateSegmentDetails());
    _cancelDownload->setText(H::updateCancelDownload());
    _verifiedLabel->setText(H::updateVerifiedDownloadReady());
    _openFolder->setText(H::updateOpenDownloadedFolder());
    _whatsApp->setText(H::updatePanelWhatsApp());
    _downloadPage->setText(H::updatePanelOpenDownload());
    _closeButton->setText(L::close());
}

// Strict mode makes QUrl refuse malformed text instead of repairing it: an address with a blank
// inside becomes invalid, while blanks at either end are trimmed beforehand.
QUrl ProgramUpdateDialog::downloadPageUrl() {
    return QUrl(MakerEndpoints::current().downloadPageUrl().trimmed(), QUrl::StrictMode);
}

// Collects the result in a local value and assigns _state only when it is complete, so
// rebuildStatus sees either no result or a finished one. Each way out redraws the status and then
// emits stateReady.
void ProgramUpdateDialog::loadUpdateState() {
    UpdateState state;
    try {
        state.pkg = _service.options().packageInfo();
    } catch (...) {
        state.unreadable = true;
        _state = state;
        rebuildStatus();
        Q_EMIT stateReady();
        return;
    }
    // Without a manifest address there is no remote check. Neither the checked nor the failed flag
    // is set here, so rebuildStatus adds no card for this case.
    if (RemoteUpdateConfig::manifestUrl().isEmpty()) {
        // Queued, so stateReady comes after the constructor has returned and its caller has had
        // time to connect.
        QMetaObject::invokeMethod(
            this,
            [this, state] {
                _state = state;
                rebuildStatus();
                Q_EMIT stateReady();
            },
            Qt::QueuedConnection);
        return;
    }
    // The lambda is mutable because it completes its own copy of the state, which already carries
    // the package info. A missing manifest counts as a failed check, whereas an exception while
    // comparing versions makes the state unreadable.
    _service.fetchManifestAsync(this, [this, state](std::optional<AppUpdateManifest> manifest) mutable {
        if (!manifest) {
            state.remoteCheckFailed = true;
        } else {
            try {
                state.newer = _service.newerThanInstalledFromManifest(*manifest);
                // Set after the comparison has returned; if that throws, the flag stays unset and
                // the dialog does not claim to be up to date.
                state.didCheckRemote = true;
            } catch (const std::exception& e) {
                qDebug().noquote() << "update dialog: " << e.what();
                state.unreadable = true;
            }
        }
        _state = state;
        rebuildStatus();
        Q_EMIT stateReady();
    });
}

// A value other than 1 selects the update tab. Checking the button here does not call this method
// again, because idClicked follows clicks and not setChecked.
void ProgramUpdateDialog::setTab(int tab) {
    _tab = tab == 1 ? 1 : 0;
    _tabs->button(_tab)->setChecked(true);
    _pages->setCurrentIndex(_tab);
    // Both buttons stand outside the stacked pages, so switching the page does not hide them; it
    // has to be done by hand.
    _whatsApp->setVisible(_tab == 0);
    _downloadPage->setVisible(_tab == 0);
    if (_tab == 1) {
        refreshDetails();
    }
}

// Replaces the whole status area according to _state. The cases are tested in a fixed order: no
// result yet, unreadable, newer version, up to date, check failed. The first two return early and
// draw plain lines without a card.
void ProgramUpdateDialog::rebuildStatus() {
    clearLayout(_statusLayout);
    // The old button was among the widgets just removed. Without this reset refreshProgressPanel
    // would reach for a widget that is about to be deleted.
    _installButton = nullptr;
    auto card = [this](const QString& style) {
        auto* w = new QWidget(_statusBox);
        w->setObjectName(QStringLiteral("updateStatusCard"));
        w->setAttribute(Qt::WA_StyledBackground, true);
        // The id selector limits border and fill to the card; otherwise the labels inside would
        // each draw a border of their own.
        w->setStyleSheet(QStringLiteral("#updateStatusCard{") + style + QStringLiteral("border-radius:10px;}"));
        _statusLayout->addWidget(w);
        return w;
    };
    if (!_state) {
        auto* bar = new QProgressBar(_statusBox);
        bar->setObjectName(QStringLiteral("updateCheckingBar"));
        // An empty range turns the bar into a busy indicator, since the length of the check is not
        // known.
        bar->setRange(0, 0);
        bar->setMaximumHeight(4);
        bar->setTextVisible(false);
        _statusLayout->addWidget(bar);
        _statusLayout->addWidget(wrapLabel(H::updateCheckingStatus(), _statusBox, "updateStatusText"));
        return;
    }
    if (_state->unreadable) {
        _statusLayout->addWidget(wrapLabel(H::updateDetailsLoadError(), _statusBox, "updateStatusText"));
        return;
    }
    if (_state->didCheckRemote && _state->newer) {
        QWidget* c = card(cardColors(colors().updateNewerFill, colors().updateNewerLine));
        auto* l = new QVBoxLayout(c);
        auto* badge = wrapLabel(H::updateAvailableBadge(), c, "updateAvailableBadge");
        QFont f = badge->font();
        f.setBold(true);
        badge->setFont(f);
        l->addWidget(badge);
        l->addWidget(wrapLabel(H::updateInAppAvailableLine(_state->newer->displayVersion()), c, "updateStatusText"));
        // Notes are optional: without a text for the current language both the heading and the
        // body are left out.
        if (const auto notes = _state->newer->releaseNotesFor(AppLocaleState::instance().languageCode())) {
            auto* heading = wrapLabel(H::updateReleaseNotesTitle(), c, "updateNotesTitle");
            heading->setFont(f);
            l->addWidget(heading);
            auto* body = wrapLabel(*notes, c, "updateNotes");
            body->setTextInteractionFlags(Qt::TextSelectableByMouse);
            l->addWidget(body);
        }
        _installButton = new QPushButton(H::updateInAppInstallButton(), c);
        _installButton->setObjectName(QStringLiteral("updateInstallButton"));
        connect(_installButton, &QPushButton::clicked, this, &ProgramUpdateDialog::startInAppInstall);
        l->addWidget(_installButton);
    } else if (_state->didCheckRemote) {
        QWidget* c = card(cardColors(colors().updateCurrentFill, colors().updateCurrentLine));
        auto* l = new QVBoxLayout(c);
        l->addWidget(wrapLabel(H::updateUpToDateTitle(), c, "updateStatusTitle"));
        l->addWidget(wrapLabel(H::updateUpToDateBody(_state->pkg.version.trimmed()), c, "updateStatusText"));
    } else if (_state->remoteCheckFailed) {
        QWidget* c = card(cardColors(colors().updateFailedFill, colors().errorStrong));
        auto* l = new QVBoxLayout(c);
        l->addWidget(wrapLabel(H::updateCheckFailedTitle(), c, "updateStatusTitle"));
        l->addWidget(wrapLabel(H::updateCheckFailedBody(), c, "updateStatusText"));
    }
    // A newly built install button starts enabled, so the panel state is applied again in case an
    // installation is running. The height is fitted last, when the new cards are in place.
    refreshProgressPanel();
    fitBody();
}

// Works out what is shown and enabled from the stored fields alone, so it can be called again at
// no cost to the state. Progress and error exclude each other: while _installing is true the error
// label stays hidden.
void ProgramUpdateDialog::refreshProgressPanel() {
    const bool show = _installing || _installError.has_value();
    _progressPanel->setVisible(show);
    _progressBar->setVisible(_installing);
    _progressLabel->setVisible(_installing);
    _cancelDownload->setVisible(_installing && _download);
    _errorLabel->setVisible(!_installing && _installError.has_value());
    if (_installing) {
        if (_progress) {
            // The bar counts in thousandths so that it also moves between whole percents: 0.426
            // gives the text 43 and the bar value 426 of 1000.
            const int percent = static_cast<int>(std::lround(*_progress * 100.0));
            _progressLabel->setText(H::updateInAppDownloadProgress(QString::number(percent)));
            _progressBar->setRange(0, 1000);
            _progressBar->setValue(static_cast<int>(std::lround(*_progress * 1000.0)));
        } else {
            // An empty _progress means the fraction is unknown. The busy bar stays until a known
            // value sets the range back to 1000.
            _progressLabel->setText(H::updateInAppDownloadProgressUnknown());
            _progressBar->setRange(0, 0);
        }
    }
    if (_installError) {
        _errorLabel->setText(*_installError);
    }
    _verifiedPanel->setVisible(!_installing && !_verifiedPath.isEmpty());
    if (_installButton) {
        _installButton->setEnabled(!_installing);
    }
    _whatsApp->setEnabled(!_installing);
    _downloadPage->setEnabled(!_installing);
}

// Runs each time the details tab is selected and reads the package info anew. If that throws, a
// single error line takes the place of the list.
void ProgramUpdateDialog::refreshDetails() {
    clearLayout(_detailsLayout);
    _detailsBox = nullptr;
    PackageInfo pkg;
    try {
        pkg = _service.options().packageInfo();
    } catch (...) {
        _detailsLayout->addWidget(wrapLabel(H::updateDetailsLoadError(), _pages->widget(1), "updateDetailsError"));
        return;
    }
    QWidget* page = _pages->widget(1);
    auto* heading = wrapLabel(H::updateCurrentVersionLabel(), page, "updateDetailsHeading");
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    _detailsLayout->addWidget(heading);
    struct Tile {
        const char* name;
        QString label;
        QString value;
    };
    const Tile tiles[] = {
        {"updateDetailsPackageLabel", H::updateDetailsPackageLabel(), pkg.packageName},
        {"updateDetailsVersionLabel", H::updateDetailsVersionLabel(), pkg.version},
        {"updateDetailsBuildLabel", H::updateDetailsBuildLabel(), pkg.buildNumber},
        {"updateDetailsPlatformLabel", H::updateDetailsPlatformLabel(), PackageInfo::platformText()},
    };
    for (const Tile& tile : tiles) {
        auto* label = wrapLabel(tile.label, page);
        // The object name goes to the label with the value; the caption above it gets none.
        auto* value = wrapLabel(tile.value, page, tile.name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        _detailsLayout->addWidget(label);
        _detailsLayout->addWidget(value);
    }
    _detailsLayout->addStretch(1);
}

// The dialog draws no notice itself: it keeps the text in _lastNotice and leaves showing it to
// whoever is connected to the signal.
void ProgramUpdateDialog::notice(const QString& text, int ms) {
    _lastNotice = text;
    Q_EMIT noticeRequested(text, ms);
}

// Opens the question and returns; backUp is called from the result callback, and only for the
// backup button. Cancel and Escape end the chain there. Return is set to the backup button, the
// step the update depends on.
void ProgramUpdateDialog::askBackupRequired(std::function<void()> backUp) {
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("updateBackupRequired"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(H::updateBackupRequiredTitle());
    box->setText(H::updateBackupRequiredTitle());
    box->setInformativeText(H::updateBackupRequiredBody());
    QPushButton* cancel = box->addButton(L::cancel(), QMessageBox::RejectRole);
    QPushButton* backup = box->addButton(H::updateBackupRequiredAction(), QMessageBox::AcceptRole);
    box->setDefaultButton(backup);
    box->setEscapeButton(cancel);
    WindowModal::open(box, [box, backup, backUp = std::move(backUp)](int) {
        // The clicked button is compared rather than the result number, because QMessageBox gives
        // no meaningful number for buttons added with custom texts.
        if (box->clickedButton() == backup) {
            backUp();
        }
    });
}

// Built like the backup question: install runs from the result callback after the continue button,
// and Escape counts as cancel.
void ProgramUpdateDialog::askConfirmInstall(std::function<void()> install) {
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("updateInstallConfirm"));
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(H::updateInAppInstallConfirmTitle());
    box->setText(H::updateInAppInstallConfirmTitle());
    box->setInformativeText(H::updateInAppInstallConfirmBody());
    QPushButton* cancel = box->addButton(L::cancel(), QMessageBox::RejectRole);
    QPushButton* go = box->addButton(L::continueLabel(), QMessageBox::AcceptRole);
    box->setEscapeButton(cancel);
    WindowModal::open(box, [box, go, install = std::move(install)](int) {
        if (box->clickedButton() == go) {
            install();
        }
    });
}

// True means that a backup action exists and reported success. A missing action, a false result
// and a standard exception all count as no backup, so the caller has one failure case to handle.
bool ProgramUpdateDialog::runBackupBeforeUpdate() {
    if (!_actions.backupBeforeUpdate) {
        return false;
    }
    try {
        return _actions.backupBeforeUpdate();
    } catch (const std::exception& e) {
        qDebug().noquote() << "backup before update: " << e.what();
        return false;
    }
}

// Calls backedUp only after a backup returned true: either at once, or on a second try that the
// user starts from the question. If the first try succeeds, the question is not shown.
void ProgramUpdateDialog::ensureBackupBeforeUpdate(std::function<void()> backedUp) {
    QPointer<ProgramUpdateDialog> self(this);
    if (runBackupBeforeUpdate()) {
        // The backup action is the caller's code and may close or destroy the dialog while it
        // runs. The pointer is tested before the flag, since _closed can be read only while the
        // dialog exists.
        if (!self || _closed) {
            return;
        }
        notice(H::updateAutoBackupDone());
        backedUp();
        return;
    }
    if (!self || _closed) {
        return;
    }
    askBackupRequired([self, backedUp = std::move(backedUp)] {
        if (!self || self->_closed) {
            return;
        }
        const bool ok = self->runBackupBeforeUpdate();
        if (!self || self->_closed) {
            return;
        }
        // A second failure ends the chain with a notice and does not ask again; the user can start
        // over with the install button.
        if (!ok) {
            self->notice(H::updateBackupRequiredSkipped());
            return;
        }
        backedUp();
    });
}

// First step of the chain and without effect unless a newer version is known. The steps are nested
// callbacks because each question returns before it is answered.
void ProgramUpdateDialog::startInAppInstall() {
    if (_installing || _closed || !_state || !_state->newer) {
        return;
    }
    // Copied, so the confirmed download does not depend on what _state holds by the time the
    // questions are answered.
    const AppUpdateManifest manifest = *_state->newer;
    QPointer<ProgramUpdateDialog> self(this);
    ensureBackupBeforeUpdate([self, manifest] {
        if (!self) {
            return;
        }
        self->askConfirmInstall([self, manifest] {
            // _installing turns true only in downloadInstaller, so the test on entry does not
            // cover a second chain started while this one waits for its answer. Hence the repeated
            // test.
            if (self && !self->_closed && !self->_installing) {
                self->downloadInstaller(manifest);
            }
        });
    });
}

// Clears what an earlier try left behind before starting: an old error would otherwise come back
// after a cancel, and an old verified path would bring its panel back.
void ProgramUpdateDialog::downloadInstaller(const AppUpdateManifest& manifest) {
    _installing = true;
    _progress = 0.0;
    _installError.reset();
    _verifiedPath.clear();
    _download = _service.createInstallerDownload(manifest, this);
    // The signal reports a negative fraction when it cannot be worked out; this becomes an empty
    // _progress and so the busy bar. Values from 0 upwards are kept as they are.
    connect(_download, &InstallerDownload::progress, this, [this](double f) {
        if (f < 0) {
            _progress.reset();
        } else {
            _progress = f;
        }
        refreshProgressPanel();
    });
    connect(_download, &InstallerDownload::succeeded, this, &ProgramUpdateDialog::onDownloadSucceeded);
    connect(_download, &InstallerDownload::failed, this, &ProgramUpdateDialog::onDownloadFailed);
    // A cancel is not an error: _installError stays empty, so the progress panel disappears and a
    // notice tells the user instead.
    connect(_download, &InstallerDownload::cancelled, this, [this] {
        // Deleted later, because this handler is called from a signal of that very object.
        _download->deleteLater();
        _download = nullptr;
        _installing = false;
        _progress.reset();
        refreshProgressPanel();
        notice(H::updateDownloadCancelled());
        Q_EMIT installFinished();
    });
    // Placed after _download is set, so the cancel button appears, and before start, so the panel
    // is in its running state when the first signal arrives.
    refreshProgressPanel();
    _download->start();
}

// Only passes the request on. The fields are reset by the handler of the cancelled signal, so the
// panel keeps its running state until that signal comes.
void ProgramUpdateDialog::cancelDownload() {
    if (_download) {
        _download->cancel();
    }
}

// Ends in one of three ways: the installer was started and the program exit is scheduled, starting
// it threw and is shown as a failure, or this system runs no installers and the file is kept.
void ProgramUpdateDialog::onDownloadSucceeded(const QString& path) {
    if (_download) {
        _download->deleteLater();
        _download = nullptr;
    }
    if (_launcher.canRunInstallers()) {
        try {
            _service.runInstaller(path, _launcher);
            // _installing stays true during the delay, so the chain cannot be started again before
            // the exit. The timer belongs to the dialog and does not fire once that is destroyed.
            QTimer::singleShot(_actions.exitDelayMs, this, [this] {
                if (_actions.exitApplication) {
                    _actions.exitApplication();
                }
            });
            Q_EMIT installFinished();
            return;
        } catch (const std::exception& e) {
            // Shares the path of a failed download, which resets the state and emits
            // installFinished itself; emitting it here too would report the end twice.
            onDownloadFailed(UserErrorText::of(e));
            return;
        }
    }
    // This system runs no installer: keep the verified file and offer its
    // folder and the download page.
    _installing = false;
    // Together with _installing being false, a path that is not empty makes the verified panel
    // visible, and it tells the folder button what to open.
    _verifiedPath = path;
    refreshProgressPanel();
    Q_EMIT installFinished();
}

// Serves the failed signal as well as an installer that could not be started. In the second case
// _download has already been released, hence the test.
void ProgramUpdateDialog::onDownloadFailed(const QString& message) {
    if (_download) {
        _download->deleteLater();
        _download = nullptr;
    }
    _installing = false;
    if (!_closed) {
        // REQUEST_INSTALL_PACKAGES is the Android permission for installing packages. A message
        // that names it is replaced by the hint about the permission; other messages are shown
        // inside the general failure text.
        _installError = message.contains(QLatin1String("REQUEST_INSTALL_PACKAGES"))
                            ? H::updateInstallPermissionRequired()
                            : H::updateInAppInstallFailed(message);
        refreshProgressPanel();
    }
    // Emitted for a closed dialog too, so a listener waiting for the end of the installation still
    // hears of it.
    Q_EMIT installFinished();
}

void ProgramUpdateDialog::launchProgramDownloadPage() {
    const QUrl url = downloadPageUrl();
    // Validity alone is not enough: QUrl accepts a relative text such as "download" as valid,
    // though it has neither scheme nor host. An unusable address and a failed opening lead to the
    // same notice.
    bool ok = url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
    if (ok) {
        ok = _opener.openUrl(url);
    }
    if (!ok && !_closed) {
        notice(H::updateLaunchDownloadFailed());
    }
}

void ProgramUpdateDialog::launchSupportWhatsApp() {
    // Parsed on the first call and kept for the rest of the process, unlike the download page
    // address, which is read on each call.
    static const QUrl chat(MakerEndpoints::current().supportChatUrl(), QUrl::StrictMode);
    const bool ok = chat.isValid() && _opener.openUrl(chat);
    if (!ok && !_closed) {
        notice(H::updateLaunchWhatsAppFailed());
    }
}

void ProgramUpdateDialog::fitBody() {
    // The body shows what it holds, up to its height limit; the scroll bar
    // takes over beyond it. New cards are measured once laid out, so the
    // measure is taken again after this turn of the event loop.
    if (!_bodyScroll || !_bodyScroll->widget()) {
        return;
    }
    auto apply = [this]() {
        QWidget* body = _bodyScroll->widget();
        // Activating the nested layouts makes them take in the cards just added; otherwise the
        // size hint could still describe the earlier content.
        for (QLayout* layout : body->findChildren<QLayout*>()) {
            layout->activate();
        }
        // Wrapped texts are measured at the width they get, not at their
        // natural one-line width.
        int wanted = body->sizeHint().height();
        const int width = _bodyScroll->viewport()->width();
        if (QWidget* page = _pages->currentWidget(); page && page->hasHeightForWidth() && width > 0) {
            wanted = std::max(wanted, page->heightForWidth(width));
        }
        // The wanted height becomes the minimum, capped by the limit set in the constructor. With
        // a limit of 400, a hint of 180 and a wrapped height of 260 give 260, while content of 600
        // gives 400 and scrolls.
        _bodyScroll->setMinimumHeight(std::min(wanted, _bodyScroll->maximumHeight()));
        DialogFit::refit(this);
    };
    // The first pass fits the dialog right away, the second corrects it with the final widths. The
    // timer has the dialog as its context, so the captured pointer is not used after destruction.
    apply();
    QTimer::singleShot(0, this, apply);
}
