#include "shell/root/ui/accounting_app.h"
#include "shell/root/ui/desktop_main_window.h"
#include "shell/root/ui/desktop_window_setup.h"
#include "shell/root/ui/ruzidov_application.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/shell_fonts.h"
#include "shell/root/ui/startup_settings_applier.h"
#include "platform/app_data_paths.h"
#include "platform/process_memory_policy.h"
#include "foundation/bundled_fonts.h"
#include "l10n/app_locale_state.h"
#include "l10n/qt_own_translations.h"
#include "domain/accounting_service.h"
#include "backup/backup_exit_writer.h"
#include "backup/app_local_data_wiper.h"
#include "desk/calendar_appointment_reminders.h"
#include "shell/cloud_startup.h"
#include "storage/database_service.h"
#include "desk/local_notifications_service.h"
#include "home/startup_step_times.h"
#include "cloud/keychain_secure_value_store.h"
#include "cloud/session_manager_cloud_account_link.h"
#include "cloud/smtp_password_reset_mailer.h"
#include "cloud/subscriber_session_manager.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"

#include <QDebug>
#include <QFont>
#include <QPointer>
#include <QTimer>

int main(int argc, char** argv) {
    ProcessMemoryPolicy::apply();
    StartupStepTimes::mark(QStringLiteral("process"));
    RuziDovApplication app(argc, argv);
    RuziDovApplication::installGlobalErrorHandlers();
    AppDataPaths::initAppDataDirectory();

    BundledFonts::ensureLoaded();
    StartupStepTimes::mark(QStringLiteral("fonts loaded"));
    QFont font(BundledFonts::arabicFamily());
    font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
    app.setFont(font);
    ShellFonts::setBasePointSize(app.font().pointSizeF());

    // The window is destroyed by the exit path (AppShutdown) or at the end
    // of main, whichever comes first; it never lives on the stack.
    auto* window = new DesktopMainWindow;
    QPointer<DesktopMainWindow> windowGuard(window);
    try {
        DesktopWindowSetup::configure(*window);
    } catch (const std::exception& e) {
        qWarning().noquote() << "_configureDesktopWindow failed:" << e.what();
        window->show();
    }

    StartupStepTimes::mark(QStringLiteral("window configured"));
    DatabaseService& databaseService = DatabaseService::instance();
    StartupSettingsApplier::applyFromDisk();
    app.setLayoutDirection(AppLocaleState::instance().layoutDirection());
    QtOwnTranslations::follow(app);
    ShellFonts::applyTextScale();
    // The theme's palette, fonts and style sheet (filled, tonal and text
    // buttons take their looks from it), kept up with later changes.
    AppTheme::applyAndFollow(app);
    LocalNotificationsService::instance().init();
    CalendarAppointmentReminders::instance().start();

    StartupStepTimes::mark(QStringLiteral("theme and reminders"));
    AccountingService service(databaseService);
    // The owner's cloud-account session: its secrets in the platform's
    // credential store; loaded from local storage once the database is open.
    SubscriberSessionManager accountSessions(std::make_shared<KeychainSecureValueStore>());
    accountSessions.setDatabaseAccess([&service]() { return service.context().database(); });
    SubscriberSessionManager::setInstance(&accountSessions);
    service.identity().setCloudAccountLink(std::make_shared<SessionManagerCloudAccountLink>(accountSessions));
    AppLocalDataWiper::setCloudSessionClearer([&accountSessions]() { accountSessions.forgetEverything(); });
    // The owner's forgotten password: a temporary one by mail (smtp_config.json).
    service.identity().setPasswordResetMailer(std::make_shared<SmtpPasswordResetMailer>());
    // The exit backup is written through the backup service on a worker.
    BackupExitWriter exitBackupWriter(service.backup());
    auto* root = new AccountingApp(service, window);
    root->homeOptions().exitBackupWriter = std::shared_ptr<ExitBackupWriter>(&exitBackupWriter, [](ExitBackupWriter*) {});
    window->setRoot(root);
    StartupStepTimes::mark(QStringLiteral("root view created"));

    QTimer::singleShot(CloudStartup::kDelayMs, &app,
                       [&service]() { CloudStartup::deferredBootstrap(service.context()); });

    const int code = app.exec();
    CloudStartup::shutdown();
    // The root holds the service: it goes before the service does.
    delete windowGuard.data();
    // The session manager goes before the service: the service stops using it.
    service.identity().setCloudAccountLink(nullptr);
    AppLocalDataWiper::setCloudSessionClearer({});
    SubscriberSessionManager::setInstance(nullptr);
    return code;
}
