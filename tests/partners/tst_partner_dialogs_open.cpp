// Every dialog the customer and supplier screens ask through, offscreen on a
// real database: the call returns with its dialog open over the caller
// (window-modal, in the program's own loop), dismissing it changes nothing
// and runs nothing of what follows an answer, and a caller that goes while
// its dialog is open takes the dialog with it and runs nothing.
#include "domain/accounting_service.h"
#include "l10n/app_locale_state.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_reconciliation_date_dialog.h"
#include "partners/ui/customer_report_period_dialog.h"
#include "partners/ui/customer_report_run.h"
#include "partners/ui/partner_settlement_dialog.h"
#include "partners/ui/partner_statement_flow.h"
#include "partners/ui/partner_statement_setup_dialog.h"
#include "partners/ui/partner_voucher_printer.h"
#include "partners/ui/supplier_chooser_dialog.h"
#include "partners/ui/supplier_report_period_dialog.h"
#include "support/banking_test_scope.h"
#include "support/partner_test_context.h"
#include "support/modal_opening.h"
#include "support/queued_events.h"
#include "support/screen_pictures.h"
#include "support/screen_test_setup.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

class TestPartnerDialogsOpen : public QObject {
    Q_OBJECT

    std::unique_ptr<BankingTestScope> _scope;
    std::unique_ptr<QWidget> _host;
    QString _customer, _supplier;
    // What ran after a dialog was answered.
    int _followed = 0;
    // The dialog a row opens over (the host, or a dialog opened over it).
    QPointer<QWidget> _caller;

    AccountingService& service() { return _scope->service(); }
    PartnerRow row(const QString& id, const QString& name) {
        PartnerRow r;
        r.id = id;
        r.name = name;
        return r;
    }
    qint64 ledgerRows() { return _scope->count("SELECT COUNT(*) FROM partnerLedger"); }

    // Opens the dialog of that row the way the program does, with every
    // continuation counting into _followed; the dialog's object name.
    QString open(const QString& which) {
        const auto follow = [this](auto&&...) { ++_followed; };
        QWidget* host = _host.get();
        _caller = host;
        if (which == QLatin1String("report period")) {
            CustomerReportPeriodDialog::ask(host, follow);
            return QStringLiteral("customerReportPeriodDialog");
        }
        if (which == QLatin1String("reconciliation day")) {
            CustomerReconciliationDateDialog::ask(host, follow);
            return QStringLiteral("customerReconciliationDateDialog");
        }
        if (which == QLatin1String("customer report run")) {
            CustomerReportRun run;
            run.ask = [](QWidget* h, std::function<void(const CustomerReportRun::Period&)> asked) {
                CustomerReportPeriodDialog::ask(h, std::move(asked));
            };
            run.read = [this](const CustomerReportRun::Period&) -> std::function<QByteArray()> {
                ++_followed;
                return [] { return QByteArray(); };
            };
            run.run(host);
            return QStringLiteral("customerReportPeriodDialog");
        }
        if (which == QLatin1String("report preview")) {
            PartnerVoucherPrinter::preview(host, QByteArray(), QStringLiteral("r.pdf"), QStringLiteral("T"), true,
                                           [this](bool back) { _followed += back ? 1 : 0; });
            return QStringLiteral("reportPdfPreviewDialog");
        }
        if (which == QLatin1String("statement setup")) {
            PartnerStatementSetupDialog::ask(service().partners(), PartnerKind::Customer, row(_customer, "Rami"),
                                             {row(_customer, "Rami")}, host, follow);
            return QStringLiteral("partnerStatementSetupDialog");
        }
        if (which == QLatin1String("supplier statement")) {
            PartnerStatementFlow::openForSupplier(partnerTestContext(service()), host, row(_supplier, "Sami"));
            return QStringLiteral("partnerStatementSetupDialog");
        }
        if (which == QLatin1String("statement day")) {
            auto* setup = PartnerStatementSetupDialog::ask(service().partners(), PartnerKind::Customer,
                                                           row(_customer, "Rami"), {row(_customer, "Rami")}, host,
                                                           follow);
            _caller = setup;
            // The day picked in it changes the setup, not what follows it.
            setup->findChild<QPushButton*>(QStringLiteral("statementFrom"))->click();
            return QStringLiteral("statementDatePicker");
        }
        if (which == QLatin1String("supplier chooser")) {
            SupplierChooserDialog::choose(host, {row(_supplier, "Sami")}, follow);
            return QStringLiteral("supplierChooserDialog");
        }
        if (which == QLatin1String("supplier period")) {
            SupplierReportPeriodDialog::ask(host, QStringLiteral("T"), QDate(2026, 3, 1), QDate(2026, 3, 10), follow);
            return QStringLiteral("supplierReportPeriodDialog");
        }
        if (which == QLatin1String("settlement")) {
            PartnerSettlementDialog::start(service(), host, PartnerKind::Customer, FinanceMoneyFormat(),
                                           {{_customer, QStringLiteral("Rami")}}, _customer, follow);
            return QStringLiteral("partnerSettlementDialog");
        }
        if (which == QLatin1String("settlement cheque") || which == QLatin1String("settlement wallet")) {
            auto* settle = PartnerSettlementDialog::start(service(), host, PartnerKind::Customer, FinanceMoneyFormat(),
                                                          {{_customer, QStringLiteral("Rami")}}, _customer, follow);
            _caller = settle;
            const bool cheque = which == QLatin1String("settlement cheque");
            settle->chooseMethod(cheque ? QStringLiteral("check") : QStringLiteral("wallet"));
            settle->amountField()->setText(QStringLiteral("25"));
            settle->submit();
            // A second press while the capture is open asks nothing twice.
            settle->submit();
            return cheque ? QStringLiteral("chequeCaptureDialog") : QStringLiteral("instrumentCaptureDialog");
        }
        return {};
    }

    static void dialogs() {
        QTest::addColumn<QString>("which");
        QTest::newRow("report period") << QStringLiteral("report period");
        QTest::newRow("reconciliation day") << QStringLiteral("reconciliation day");
        QTest::newRow("customer report run") << QStringLiteral("customer report run");
        QTest::newRow("report preview") << QStringLiteral("report preview");
        QTest::newRow("statement setup") << QStringLiteral("statement setup");
        QTest::newRow("supplier statement") << QStringLiteral("supplier statement");
        QTest::newRow("statement day") << QStringLiteral("statement day");
        QTest::newRow("supplier chooser") << QStringLiteral("supplier chooser");
        QTest::newRow("supplier period") << QStringLiteral("supplier period");
        QTest::newRow("settlement") << QStringLiteral("settlement");
        QTest::newRow("settlement cheque") << QStringLiteral("settlement cheque");
        QTest::newRow("settlement wallet") << QStringLiteral("settlement wallet");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenTestSetup::applyProgramLook()); }

    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _scope = std::make_unique<BankingTestScope>();
        _scope->addBank(QStringLiteral("Bank A"));
        _scope->addWallet(QStringLiteral("Wallet A"));
        _customer = service().partners().records().upsertCustomerByName(QStringLiteral("Rami"));
        _supplier = service().partners().records().upsertSupplierByName(QStringLiteral("Sami"));
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
        _followed = 0;
    }
    void cleanup() {
        _host.reset();
        _scope.reset();
    }

    // The call returns with its dialog open over the caller; dismissing it
    // deletes it, records nothing and runs nothing that follows an answer.
    void opensWithoutALoopOfItsOwn_data() { dialogs(); }
    void opensWithoutALoopOfItsOwn() {
        QFETCH(QString, which);
        // A dialog in a loop of its own would hold the call; this closes it
        // so that the test fails rather than hangs.
        ModalOpening::Rescue rescue;
        const qint64 ledger = ledgerRows();
        const QString name = open(which);
        QVERIFY2(!rescue.held(), "the opening call waited for its dialog");
        QPointer<QDialog> dialog = ModalOpening::shown(name);
        QVERIFY2(dialog, qPrintable(name));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(ModalOpening::ownedBy(dialog, _caller));
        QVERIFY(ModalOpening::ownedBy(dialog, _host.get()));
        // Over its caller's window, not beside or off it.
        QVERIFY(queuedEventsRun());
        QVERIFY(_host->window()->geometry().contains(dialog->geometry().center()));
        QCOMPARE(_followed, 0);
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        ScreenPictures::saveOverItsWindow(dialog, QStringLiteral("over_caller_") + tag.replace(QLatin1Char(' '), QLatin1Char('_')));
        dialog->reject();
        QTRY_VERIFY(!dialog);
        QVERIFY(queuedEventsRun());
        QCOMPARE(_followed, 0);
        QCOMPARE(ledgerRows(), ledger);
        // The caller is usable again: nothing else is left open over it
        // but the caller itself.
        QWidget* left = QApplication::activeModalWidget();
        QVERIFY(!left || left == _caller);
    }

    // The caller goes while its dialog is open: the dialog goes with it,
    // nothing crashes and nothing that follows the dialog runs.
    void closingTheCallerRunsNothing_data() { dialogs(); }
    void closingTheCallerRunsNothing() {
        QFETCH(QString, which);
        const qint64 ledger = ledgerRows();
        const QString name = open(which);
        QPointer<QDialog> dialog = ModalOpening::shown(name);
        QVERIFY2(dialog, qPrintable(name));
        QVERIFY(queuedEventsRun());
        _host.reset();
        QVERIFY(!dialog);
        QVERIFY(queuedEventsRun());
        QCOMPARE(_followed, 0);
        QCOMPARE(ledgerRows(), ledger);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestPartnerDialogsOpen)
#include "tst_partner_dialogs_open.moc"
