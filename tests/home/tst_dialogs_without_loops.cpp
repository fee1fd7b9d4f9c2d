// The questions, pickers and notices of the home, desk, settings, printing,
// cloud, backup and identity screens open over their window and return at
// once: the caller's next line runs with the dialog on screen, and the
// answer comes once it has closed. A dialog whose window closes first goes
// with it and answers nothing.
#include "backup/ui/backup_centre_dialog.h"
#include "backup/ui/backup_destination_choice_dialog.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/cloud_auth_dialog.h"
#include "core/domain_context.h"
#include "desk/ui/quick_notes_dialog.h"
#include "domain/accounting_service.h"
#include "home/ui/clear_operational_data_dialog.h"
#include "home/ui/dashboard_tiles_reorder_dialog.h"
#include "home/ui/employees_hub_sheet.h"
#include "home/ui/factory_reset_confirm_dialog.h"
#include "home/ui/low_stock_dialog.h"
#include "home/ui/notifications_hub_dialog.h"
#include "identity/identity_service.h"
#include "identity/ui/first_password_dialog.h"
#include "identity/ui/session_identity_sheet.h"
#include "l10n/app_locale_state.h"
#include "platform/app_data_paths.h"
#include "printing/ui/barcode_label_print_dialog.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "printing/report_export_helper.h"
#include "settings/store_settings_bundle.h"
#include "storage/database_service.h"
#include "support/cloud_account_test_env.h"
#include "support/queued_events.h"
#include "support/test_app_data.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/file_picker.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Opens one dialog over `host`; `answered` is what its handler calls.
using Opener = std::function<void(QWidget* host, AccountingService& service, std::function<void()> answered)>;

// One row of the dialog table. The name does double duty: it labels the test row and must equal
// the objectName of the dialog that open() brings up, so renaming a dialog means changing its row
// here.
struct Case {
    QString name; // the dialog's object name
    Opener open;
    // Its handler is told of every close (with what it closed with), not
    // only of a choice.
    bool toldOfEveryClose = false;
};

// Gives the preview dialog bytes from the real export path, with title "T" and the remaining
// report inputs left empty or default.
QByteArray onePagePdf() {
    return ReportExportHelper::buildPdfBytes(QStringLiteral("-"), [](const QVariant& v) { return v.toString(); }, {}, {},
                                             {}, false, QStringLiteral("T"));
}

// Builds the whole table afresh on each call. addRows() hands out positions in it and the tests
// look the same position up again, so the order must not vary between calls. A new row needs the
// dialog's object name and an opener that passes `answered` on from whatever handler the dialog
// takes; the permission notice takes none, so its count stays at zero.
QList<Case> cases() {
    return {
        {QStringLiteral("confirmClearOpsDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             ClearOperationalDataDialog::confirm(host, answered);
         }},
        {QStringLiteral("factoryResetConfirmDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             FactoryResetConfirmDialog::confirm(host, answered);
         }},
        {QStringLiteral("dashboardTilesReorderDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             DashboardTilesReorderDialog::Inputs inputs;
             // Each tile is titled with its own key, which spares the test any translated titles.
             inputs.titleOf = [](const QString& key) { return key; };
             DashboardTilesReorderDialog::run(StoreSettingsBundle::dashboardTileKeys(), inputs, host,
                                              [answered](const QStringList&) { answered(); });
         }},
        {QStringLiteral("lowStockDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             LowStockDialog::run(host, {}, 5, answered);
         }},
        {QStringLiteral("notificationsHub"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             NotificationsHubDialog::open(host, {},
                                          [answered](NotificationsHubDialog::Action, const QString&) { answered(); });
         }},
        {QStringLiteral("employeesHubSheet"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             showEmployeesHubSheet(host, [answered](const QString&) { answered(); });
         }},
        {QStringLiteral("sessionIdentitySheet"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             showSessionIdentitySheet(host, {}, [answered](const SessionIdentityPick&) { answered(); });
         }},
        {QStringLiteral("quickNotesDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             QuickNotesDialog::showSmartQuickNotesDialog(host, {}, [answered](const QString&) { answered(); });
         }},
        {QStringLiteral("backupCentreDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             BackupCentreDialog::ask(host, std::nullopt, false, [answered](BackupCenterAction) { answered(); });
         }},
        {QStringLiteral("backupDestinationDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             BackupDestinationChoiceDialog::ask(host, false, [answered](const QString&) { answered(); });
         }},
        {QStringLiteral("barcodeLabelPrintDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             BarcodeLabelPrintDialog::ask(host, QStringLiteral("123456"), QStringLiteral("5"), QStringLiteral("Pen"),
                                          {}, [answered](const BarcodeLabelPrintOptions&) { answered(); });
         }},
        {QStringLiteral("reportPdfPreviewDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             // The handler takes a bool and hears of every close, hence the `true` that ends this
             // row: a plain reject counts as one answer.
             ReportPdfPreviewDialog::openThen(host, onePagePdf(), QStringLiteral("r.pdf"), QStringLiteral("T"), {},
                                              [answered](bool) { answered(); });
         },
         true},
        {QStringLiteral("filePicker"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             FilePicker::save(host, QStringLiteral("T"), QStringLiteral("a.pdf"), QStringLiteral("PDF (*.pdf)"),
                              [answered](const QString&) { answered(); });
         }},
        {QStringLiteral("appNoticeDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             openAppNotice(host, false, QStringLiteral("note"), QStringLiteral("go"), answered);
         }},
        {QStringLiteral("noPermissionDialog"),
         [](QWidget* host, AccountingService&, std::function<void()>) { openNoPermissionNotice(host); }},
        {QStringLiteral("cloudAuthDialog"),
         [](QWidget* host, AccountingService&, std::function<void()> answered) {
             // Dereferences the shared session manager, so this row depends on init() having
             // installed one first.
             CloudAuthDialog::open(host, *SubscriberSessionManager::instance(), nullptr,
                                   [answered](bool) { answered(); });
         },
         true},
    };
}

// Null when no modal is open. It looks across the whole application, not at one host, so a dialog
// left behind by an earlier row would be found here too.
QWidget* openModal() { return QApplication::activeModalWidget(); }

} // namespace

// Qt Test runs init() and cleanup() around every data row, so each dialog gets its own data
// directory, service and cloud account, and no row sees what another stored.
class TestDialogsWithoutLoops : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestAppData> _env;
    std::unique_ptr<AccountingService> _service;
    std::unique_ptr<CloudAccountTestEnv> _cloud;

    // Passes an index rather than the Case itself, since QFETCH needs a type known to Qt's
    // meta-type system and an int already is one.
    void addRows() {
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(qPrintable(all[i].name)) << i;
        }
    }

private Q_SLOTS:
    void init() {
        // The test data environment comes first because the directory set-up and the service over
        // the database follow on from it.
        _env = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        AppLocaleState::instance().resetForTesting();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _cloud = std::make_unique<CloudAccountTestEnv>();
        // The singleton gets a bare pointer while _cloud keeps ownership, so it must be taken back
        // before _cloud goes.
        SubscriberSessionManager::setInstance(_cloud->manager.get());
    }
    void cleanup() {
        // Withdrawn before _cloud is reset; otherwise instance() would go on returning a destroyed
        // manager.
        SubscriberSessionManager::setInstance(nullptr);
        // Lets pending events run while the service and the cloud environment still exist, as a
        // late handler may refer to them.
        QVERIFY(queuedEventsRun());
        // Torn down in the reverse of the order in init(), with the data environment last.
        _cloud.reset();
        _service.reset();
        _env.reset();
    }

    // The call returns with the dialog shown over the host's window, window
    // modal; nothing is answered while it is open, and closing it without
    // a choice answers nothing either (or only that it closed).
    void theCallReturnsWithTheDialogOpen_data() { addRows(); }
    // Runs one row through open, check and reject. The dialog is found through openModal() because
    // the openers return nothing.
    void theCallReturnsWithTheDialogOpen() {
        QFETCH(int, index);
        const Case c = cases()[index];
        QWidget host;
        host.resize(1024, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        int answers = 0;
        bool afterTheCall = false;
        c.open(&host, *_service, [&answers] { ++answers; });
        // Reached only after open() has returned. An opener that waited in its own event loop
        // would hold the test on the line above, with nobody there to close the dialog.
        afterTheCall = true;
        // Polls, so a dialog that appears only after some events have run is accepted as well. The
        // null test has to come before isVisible().
        QTRY_VERIFY(openModal() && openModal()->isVisible());
        // A QPointer turns null when the dialog is deleted, which is how the deletion is noticed
        // below.
        QPointer<QWidget> dialog = openModal();
        QCOMPARE(dialog->objectName(), c.name);
        QVERIFY(afterTheCall);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Compares windows rather than parents, so a dialog parented to a child widget of the host
        // would pass too.
        QCOMPARE(dialog->parentWidget()->window(), &host);
        // Drains the queue before counting, so that an answer posted too early is caught and not
        // missed.
        QVERIFY(queuedEventsRun());
        QCOMPARE(answers, 0);
        // Closes without a choice. The cast is unchecked, so every dialog in the table has to be a
        // QDialog.
        static_cast<QDialog*>(dialog.data())->reject();
        QTRY_VERIFY(!dialog); // deleted once closed
        QVERIFY(queuedEventsRun());
        // For example, filePicker must still be at 0 after the reject, while cloudAuthDialog must
        // be at exactly 1.
        QCOMPARE(answers, c.toldOfEveryClose ? 1 : 0);
    }

    // The host closes while its dialog is open: the dialog goes with it,
    // nothing crashes and nothing is answered.
    void aDialogDroppedWithItsWindowAnswersNothing_data() { addRows(); }
    // Same opening steps as the test above, but the host is destroyed instead of the dialog being
    // rejected.
    void aDialogDroppedWithItsWindowAnswersNothing() {
        QFETCH(int, index);
        const Case c = cases()[index];
        // Held by pointer so that the host can be destroyed in the middle of the test.
        auto host = std::make_unique<QWidget>();
        host->resize(1024, 700);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        int answers = 0;
        c.open(host.get(), *_service, [&answers] { ++answers; });
        QTRY_VERIFY(openModal() && openModal()->isVisible());
        QPointer<QWidget> dialog = openModal();
        // Deleting a widget deletes its children at once, so the next check needs no waiting.
        host.reset();
        QVERIFY(!dialog);
        QVERIFY(queuedEventsRun());
        // Zero for the rows marked toldOfEveryClose too: going down with the window does not count
        // as a close to report.
        QCOMPARE(answers, 0);
        QVERIFY(!openModal());
    }

    // The first-password question after a first sign-in: a window that
    // closes with the question open leaves the session in guest mode, as
    // a cancel does, and answers nothing.
    void theFirstPasswordLeftOpenEndsTheSession_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("cancelled") << false;
        QTest::newRow("window closed") << true;
    }
    // Signs in as an owner who still has to choose a password, then leaves the question by one of
    // two ways. Both must end in guest mode; they differ only in whether the handler is called.
    void theFirstPasswordLeftOpenEndsTheSession() {
        QFETCH(bool, dropped);
        _service->identity().bootstrapDefaults();
        _service->context().ensureWorkingSession();
        QVERIFY(_service->identity().login(QStringLiteral("owner"), QStringLiteral("7205")));
        // These two checks pin the starting point: a password is still due and the session is not
        // a guest one, so guest mode at the end can only come from leaving the question.
        QVERIFY(_service->identity().mustChooseNewPassword());
        QVERIFY(!_service->context().isGuestSession());
        auto host = std::make_unique<QWidget>();
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // Three states matter: empty means the handler never ran, false means it was told not to
        // go on, true that it may.
        std::optional<bool> answer;
        FirstPasswordDialog::ensureChosen(*_service, host.get(), [&answer](bool mayGoOn) { answer = mayGoOn; });
        QTRY_VERIFY(openModal() && openModal()->objectName() == QLatin1String("firstPasswordDialog"));
        QVERIFY(!answer);
        // Merely showing the question must not end the session; only leaving it does.
        QVERIFY(!_service->context().isGuestSession());
        if (dropped) {
            host.reset();
        } else {
            static_cast<QDialog*>(openModal())->reject();
        }
        // Runs whatever the closing queued before the session and the answer are looked at.
        QVERIFY(queuedEventsRun());
        QVERIFY(_service->context().isGuestSession());
        // Cancelled expects an explicit false; a closed window expects the optional to be still
        // empty.
        QCOMPARE(answer, dropped ? std::nullopt : std::optional<bool>(false));
    }
};

QTEST_MAIN(TestDialogsWithoutLoops)
#include "tst_dialogs_without_loops.moc"
