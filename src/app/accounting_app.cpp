/*
 * Shows a splash while a worker thread prepares the database, then replaces it with the home
 * frame. The constructor queues _runStartup, which starts the worker and a time limit; the
 * worker's end and the limit both lead to _finishStartup, and the first to get there wins. A
 * problem met on the way is kept in _startupProblem and shown in a dialog once the home frame is
 * up.
 */
#include "app/accounting_app.h"

#include "app/app_shutdown.h"
#include "l10n/app_locale_state.h"
#include "services/accounting_service.h"
#include "services/database_service.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Start-up dialogs wait for the user, except in headless runs.
bool interactiveDialogs() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

QWidget* buildSplash(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("splash"));
    auto* layout = new QVBoxLayout(page);
    // The spare height is split 2 to 3 with the stretch below, so the content sits a little above
    // the middle: of 500 spare pixels, 200 go above and 300 below.
    layout->addStretch(2);
    auto* brand = new QLabel(QStringLiteral("RuziDov"), page);
    brand->setObjectName(QStringLiteral("splashBrand"));
    brand->setAlignment(Qt::AlignCenter);
    QFont f = brand->font();
    f.setPointSizeF(f.pointSizeF() * 3.0);
    f.setBold(true);
    brand->setFont(f);
    const QColor seed = AppTheme::instance().seedColor();
    brand->setStyleSheet(QStringLiteral("color: %1;").arg(seed.name()));
    layout->addWidget(brand);
    auto* tagline = new QLabel(AppLocaleState::instance().isArabic()
                                   ? QStringLiteral("نقاط البيع والمحاسبة والمخزون")
                                   : QStringLiteral("Point of sale, accounting and inventory"),
                               page);
    tagline->setAlignment(Qt::AlignCenter);
    layout->addWidget(tagline);
    auto* progress = new QProgressBar(page);
    // An equal minimum and maximum turn the bar into a busy indicator, as no progress figure
    // reaches the splash.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(320);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    return page;
}

QWidget* buildHomeFrame(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("homeFrame"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QLabel(AppLocaleState::instance().isArabic() ? QStringLiteral("الشاشة الرئيسية — RuziDov")
                                                                 : QStringLiteral("RuziDov — Home"),
                           page);
    bar->setObjectName(QStringLiteral("homeAppBar"));
    bar->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    bar->setMinimumHeight(56);
    bar->setContentsMargins(16, 0, 16, 0);
    const QColor seed = AppTheme::instance().seedColor();
    bar->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 18pt; font-weight: bold;").arg(seed.name()));
    layout->addWidget(bar);
    layout->addStretch(1);
    return page;
}
} // namespace

AccountingApp::AccountingApp(AccountingService& service, QWidget* parent) : QWidget(parent), _service(service) {
    setObjectName(QStringLiteral("accountingApp"));
    _stack = new QStackedLayout(this);
    _splash = buildSplash(this);
    _stack->addWidget(_splash);
    // Called once by hand because the signal connected next covers just later changes of language.
    _applyDirection();
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &AccountingApp::_applyDirection);
    connect(&_prepareWatcher, &QFutureWatcher<DatabaseOpenReport>::finished, this,
            &AccountingApp::_onDatabasePrepared);
    // The zero timer runs the start-up from the event loop, after the constructor has returned, so
    // the creator can still connect to startupFinished.
    QTimer::singleShot(0, this, &AccountingApp::_runStartup);
}

// The worker's lambda uses this object and its service, so destruction blocks until the
// preparation has ended, however long that takes.
AccountingApp::~AccountingApp() { _prepareWatcher.waitForFinished(); }

void AccountingApp::_applyDirection() {
    const Qt::LayoutDirection dir = AppLocaleState::instance().layoutDirection();
    QApplication::setLayoutDirection(dir);
    setLayoutDirection(dir);
}

void AccountingApp::_runStartup() {
    _sinceStart.start();
    // Migrations run on a worker with a connection of its own; the window
    // stays responsive behind the splash.
    _prepareWatcher.setFuture(QtConcurrent::run([this]() { return _service.databaseService().prepareOnCurrentThread(); }));
    // The limit does not stop the worker. If it finishes later, _onDatabasePrepared still runs,
    // but its call of _finishStartup returns at once because _started is set by then.
    QTimer::singleShot(kDatabaseWaitLimitMs, this, [this]() {
        if (!_databaseDone) {
            _startupProblem = QStringLiteral("انتهت مهلة انتظار قاعدة البيانات.");
            qWarning() << "RuziDov startup: database wait timed out";
            _finishStartup();
        }
    });
}

// Runs on this object's thread when the worker is done, whereas the preparation itself ran on the
// worker's.
void AccountingApp::_onDatabasePrepared() {
    // Set before the checks below, so that the limit timer, which still fires later, leaves their
    // result alone.
    _databaseDone = true;
    try {
        _service.ensureLocalDatabaseReady();
        _service.logDatabaseStartupDiagnostics();
    } catch (const std::exception& e) {
        // The exception's text is what the user reads in the dialog; the start-up goes on to
        // _finishStartup either way.
        _startupProblem = QString::fromUtf8(e.what());
        qWarning().noquote() << "RuziDov deferred DB startup:" << _startupProblem;
    }
    // Keeps the splash up for its minimum time: a database ready after 250 ms waits 350 ms more,
    // while one ready after 900 ms gives -300, which is raised to 0.
    const qint64 left = kMinSplashMs - _sinceStart.elapsed();
    QTimer::singleShot(std::max<qint64>(0, left), this, &AccountingApp::_finishStartup);
}

void AccountingApp::_finishStartup() {
    if (_started) {
        return;
    }
    _started = true;
    _home = buildHomeFrame(this);
    _stack->addWidget(_home);
    _stack->setCurrentWidget(_home);
    // Sent before any dialog, since exec() below would hold listeners back until the user answers.
    // A timeout or an exception is already in _startupProblem here, but the newer-version text is
    // not.
    Q_EMIT startupFinished();

    const auto report = _service.databaseService().lastOpenReport();
    if (!_startupProblem.isEmpty()) {
        // The program cannot work without its database; it does not go on
        // with a file it could not open or bring up to date.
        _home->setEnabled(false);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("RuziDov"), _startupProblem, QMessageBox::Ok, this);
        box.setLayoutDirection(AppLocaleState::instance().layoutDirection());
        // A headless run skips both the dialog and the exit: the disabled home frame stays, and
        // startupProblem() gives the text.
        if (interactiveDialogs()) {
            box.exec();
            AppShutdown::exitApplication(window());
        }
    } else if (report && report->outcome == DatabaseOpenReport::Outcome::NewerVersion) {
        const QString text = QStringLiteral("ملف قاعدة البيانات هذا من إصدار أحدث من البرنامج (إصدار المخطط ") +
                             QString::number(report->foundVersion) +
                             QStringLiteral("). حدّث البرنامج قبل العمل عليه حتى لا تُفقد بيانات.");
        // Kept so that startupProblem() reports it as well. Unlike the branch above, this one
        // leaves the home frame enabled and the program running.
        _startupProblem = text;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("RuziDov"), text, QMessageBox::Ok, this);
        box.setLayoutDirection(AppLocaleState::instance().layoutDirection());
        if (interactiveDialogs()) {
            box.exec();
        }
    }
}
