#include "shell/root/ui/accounting_app.h"

#include "shell/ui/app_shutdown.h"
#include "storage/user_error_text.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/shell_fonts.h"
#include "shell/ui/thank_you_exit_dialog.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "shell/root/ui/startup_splash_screen.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "storage/database_service.h"
#include "cloud/subscriber_session_manager.h"
#include "settings/shell_store_settings.h"
#include "home/startup_step_times.h"
#include "shell/startup_leftover_sweep.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Start-up dialogs wait for the user, except in headless runs.
bool interactiveDialogs() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

// What stands in for the home screen when the database could not be
// opened: the program does not work on a file it could not bring up to date.
QWidget* buildBlockedFrame(QWidget* parent, const QString& problem) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("homeFrame"));
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QLabel(QStringLiteral("RuziDov"), page);
    bar->setObjectName(QStringLiteral("homeAppBar"));
    bar->setMinimumHeight(56);
    layout->addWidget(bar);
    auto* text = new QLabel(problem, page);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, 1);
    page->setEnabled(false);
    return page;
}
} // namespace

AccountingApp::AccountingApp(AccountingService& service, QWidget* parent) : QWidget(parent), _service(service) {
    setObjectName(QStringLiteral("accountingApp"));
    _stack = new QStackedLayout(this);
    _splash = new StartupSplashScreen(this);
    _stack->addWidget(_splash);
    _applyDirection();
    ShellFonts::applyTextScale();
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &AccountingApp::_applyDirection);
    connect(&AppLocaleState::instance(), &AppLocaleState::textScaleChanged, this, []() { ShellFonts::applyTextScale(); });
    connect(&_prepareWatcher, &QFutureWatcher<DatabaseOpenReport>::finished, this,
            &AccountingApp::_onDatabasePrepared);
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, &AccountingApp::_runStartup);
}

AccountingApp::~AccountingApp() {
    qApp->removeEventFilter(this);
    _prepareWatcher.waitForFinished();
}

void AccountingApp::_applyDirection() {
    const Qt::LayoutDirection dir = AppLocaleState::instance().layoutDirection();
    QApplication::setLayoutDirection(dir);
    // Every open window, dialogs included, turns at once.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        top->setLayoutDirection(dir);
    }
    setLayoutDirection(dir);
}

bool AccountingApp::eventFilter(QObject* watched, QEvent* event) {
    // Pointer presses anywhere count as activity for the idle lock; keys and
    // scanner input do not. The press goes on to its control unchanged.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        _service.context().bumpActivity();
    }
    return QWidget::eventFilter(watched, event);
}

QString AccountingApp::readStoreDisplayNameFromSettings() {
    return ShellStoreSettings::readStoreDisplayName(_service.context().storeSettings());
}

void AccountingApp::_runStartup() {
    _storeDisplayName = readStoreDisplayNameFromSettings();
    _sinceStart.start();
    StartupStepTimes::mark(QStringLiteral("database open started"));
    // Migrations run on a worker with a connection of its own; the window
    // stays responsive behind the splash.
    // What an interrupted run left (unposted drafts, a killed backup's photo
    // copies) is swept on the same worker before the window writes.
    const HeldStoreSettings& settings = _service.context().storeSettings();
    QPointer<StartupSplashScreen> splash = _splash;
    _prepareWatcher.setFuture(QtConcurrent::run([this, &settings, splash]() {
        DatabaseService& databaseService = _service.databaseService();
        const DatabaseOpenReport report = databaseService.prepareOnCurrentThread([splash]() {
            // Said on the splash's own thread; a splash gone meanwhile hears nothing.
            QMetaObject::invokeMethod(
                qApp, [splash]() {
                    if (splash) {
                        splash->showUpgrading();
                    }
                },
                Qt::QueuedConnection);
        });
        if (!report.blocksWork() && report.outcome != DatabaseOpenReport::Outcome::NewerVersion) {
            StartupLeftoverSweep::run(databaseService, settings);
        }
        return report;
    }));
    QTimer::singleShot(kDatabaseWaitLimitMs, this, [this]() {
        if (!_databaseDone) {
            qWarning() << "ensureLocalDatabaseReady timed out after 90s";
            // The open goes on in the background; the home screen is not
            // started on a database that is still being migrated.
            _startupProblem = AppLocalizations::startupDatabaseTimeout();
            _finishStartup();
        }
    });
}

void AccountingApp::_onDatabasePrepared() {
    _databaseDone = true;
    if (_started) {
        return;
    }
    StartupStepTimes::mark(QStringLiteral("database prepared"));
    try {
        _service.ensureLocalDatabaseReady();
        StartupStepTimes::mark(QStringLiteral("database ready"));
        // Local storage only: the profile refresh follows in the background.
        if (SubscriberSessionManager* accounts = SubscriberSessionManager::instance()) {
            accounts->bootstrap();
            StartupStepTimes::mark(QStringLiteral("cloud account session loaded"));
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "_runStartup: " << e.what();
        _startupProblem = UserErrorText::of(e);
        // A failed open skips the rest of the wait.
        _finishStartup();
        return;
    }
    // The home screen is built while the splash keeps its minimum time, out
    // of sight; its start waits until it is shown.
    if (!_homeScreen && kMinSplashMs - _sinceStart.elapsed() > 0) {
        HomeScreen::Options ahead = _homeOptions;
        ahead.startWhenShown = true;
        _homeScreen = new HomeScreen(_service, ahead, this);
        _homeScreen->hide();
        _stack->addWidget(_homeScreen);
        StartupStepTimes::mark(QStringLiteral("home screen built behind the splash"));
    }
    const qint64 left = kMinSplashMs - _sinceStart.elapsed();
    QTimer::singleShot(std::max<qint64>(0, left), this, &AccountingApp::_finishStartup);
}

void AccountingApp::_finishStartup() {
    if (_started) {
        return;
    }
    _started = true;
    _splashShownMs = _sinceStart.elapsed();
    StartupStepTimes::mark(QStringLiteral("splash over"));
    if (_startupProblem.isEmpty()) {
        if (!_homeScreen) {
            _homeScreen = new HomeScreen(_service, _homeOptions, this);
            _stack->addWidget(_homeScreen);
        }
        _home = _homeScreen;
    } else {
        _home = buildBlockedFrame(this, _startupProblem);
        _stack->addWidget(_home);
    }
    _stack->setCurrentWidget(_home);
    if (_homeScreen && _home == _homeScreen) {
        _homeScreen->start();
        // The kept totals are compared with their rows now, off this
        // thread; only totals that disagree are written to (and logged).
        _service.databaseService().checkDeferredKeptTotals();
        // The product search's index is built off this thread too; the
        // first keys answer from the full-text table meanwhile.
        _service.catalog().prepareSearchIndexInBackground();
    }
    StartupStepTimes::mark(QStringLiteral("home screen created"));
    Q_EMIT startupFinished();

    const auto report = _service.databaseService().lastOpenReport();
    if (!_startupProblem.isEmpty()) {
        if (interactiveDialogs()) {
            auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("RuziDov"), _startupProblem,
                                        QMessageBox::Ok, this);
            box->setObjectName(QStringLiteral("startupProblemBox"));
            box->setLayoutDirection(AppLocaleState::instance().layoutDirection());
            // The program cannot go on: it ends once the message was read.
            QPointer<AccountingApp> self(this);
            WindowModal::open(box, [self](int) {
                if (self) {
                    AppShutdown::exitApplication(self->window());
                }
            });
        }
    } else if (report && report->outcome == DatabaseOpenReport::Outcome::NewerVersion) {
        const QString text = AppLocalizations::startupDatabaseNewerVersion(report->foundVersion);
        _startupProblem = text;
        if (interactiveDialogs()) {
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("RuziDov"), text, QMessageBox::Ok, this);
            box->setObjectName(QStringLiteral("startupNewerDatabaseBox"));
            box->setLayoutDirection(AppLocaleState::instance().layoutDirection());
            WindowModal::open(box);
        }
    }
}

ThankYouExitDialog* AccountingApp::closeDialog() const { return _closeDialog.data(); }

void AccountingApp::onWindowClose() {
    if (_closeDialogOpen) {
        return;
    }
    _showCloseConfirmation();
}

void AccountingApp::_showCloseConfirmation() {
    _closeDialogOpen = true;
    QPointer<AccountingApp> self(this);
    _closeDialog = ThankYouExitDialog::ask(this, AppLocalizations::appCloseConfirmBody(), _storeDisplayName,
                                           [self](bool close) {
                                               if (!self) {
                                                   return;
                                               }
                                               self->_closeDialogOpen = false;
                                               if (close) {
                                                   self->_exitDesktopApp();
                                               }
                                           });
}

void AccountingApp::_exitDesktopApp() { AppShutdown::exitApplication(window()); }
