// The invoice editor's settlement chip, menu entry and F8 record a payment
// through the partners' settlement dialog, starting on the invoice's
// partner, and leave the invoice being edited as it was.

#include "domain/accounting_service.h"
#include "invoicing/ui/invoice_editor_openers.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "partners/customer_opening_balance_cash_effect.h"
#include "partners/partner_service.h"
#include "banking/finance_money_format.h"
#include "partners/ui/partner_settlement_dialog.h"
#include "partners/ui/partner_settlement_opener.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/modal_script.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using L = AppLocalizations;

// Runs the partner settlement dialog against a real AccountingService, once through the invoice
// editor and once by calling the dialog directly. Each case builds its own CatalogTestScope, so
// partners and balances never carry over between rows. A ModalScript has to be given its step
// before the dialog is opened; the test then waits for the script to finish and only afterwards
// reads notices, ledger balances and flags. The editor cases also need PartnerSettlementOpener
// installed into the openers before these are moved into the screen.
class TstEditorSettlement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test function and each data row, so the language kept in the
    // shared instance is the same whichever row ran before.
    void init() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }

    void settlingFromTheEditor_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("F8") << QStringLiteral("key");
        QTest::newRow("menu entry") << QStringLiteral("menu");
    }
    void settlingFromTheEditor() {
        // Only "key" is tested for below; any other value takes the menu branch, so a new road
        // needs a branch of its own.
        QFETCH(QString, road);
        CatalogTestScope scope;
        AccountingService& service = scope.service();
        const QString rami = service.partners().records().upsertCustomerByName(QStringLiteral("Rami"));
        // A second customer gives the check on startedOn its meaning: with Rami alone, a dialog
        // that just took the first partner would pass too.
        service.partners().records().upsertCustomerByName(QStringLiteral("Sana"));
        service.partners().openingBalances().addCustomerOpeningBalance(
            rami, 90, true, QDateTime::currentDateTime(), std::nullopt,
            CustomerOpeningBalanceCashEffect::none);
        auto screen = openEditorForTest(service, editorTestConfig(InvoiceEditorMode::sale));
        InvoiceEditorOpeners openers;
        PartnerSettlementOpener::install(openers, service);
        screen->setOpeners(std::move(openers));
        // The row is dereferenced below, and QVERIFY leaves the function when it is null.
        const PartnerRow* row = screen->partnerPicker().partnerById(rami);
        QVERIFY(row);
        screen->applySelectedPartner(*row);

        // Declared ahead of the script because the step writes to it by reference, so it must
        // outlive the script.
        QString startedOn;
        ModalScript script;
        script.then(QStringLiteral("partnerSettlementDialog"), [&startedOn](QWidget* w) {
            // The cast is unchecked and relies on the object name given to the step belonging to
            // this dialog class.
            auto* d = static_cast<PartnerSettlementDialog*>(w);
            startedOn = d->selectedId();
            d->amountField()->setText(QStringLiteral("40"));
            d->submit();
        });
        if (road == QLatin1String("key")) {
            QTest::keyClick(screen.get(), Qt::Key_F8);
        } else {
            screen->runOverflowAction(QStringLiteral("settle"));
        }
        // Keeps the event loop turning until the step has run; checking the results straight after
        // the key press could come too early.
        QTRY_VERIFY(script.finished());
        QCOMPARE(startedOn, rami);
        // The prefix is built without an amount, so the figure typed in the dialog is looked for
        // separately on the next line.
        QVERIFY2(screen->lastNotice().startsWith(L::paymentRecorded(QString())), qPrintable(screen->lastNotice()));
        QVERIFY(screen->lastNotice().contains(QStringLiteral("40")));
        // The opening balance of 90 less the 40 received leaves 50.
        QCOMPARE(service.partners().ledger().partnerBalance(PartnerKind::Customer, rami), 50.0);
        // The invoice on the page is untouched: still Rami's, no line added.
        QCOMPARE(screen->selectedPartnerId().value_or(QString()), rami);
        QCOMPARE(screen->lineBook().count(), 0);
    }

    void closingTheDialogRecordsNothing() {
        CatalogTestScope scope;
        AccountingService& service = scope.service();
        const QString rami = service.partners().records().upsertCustomerByName(QStringLiteral("Rami"));
        service.partners().openingBalances().addCustomerOpeningBalance(
            rami, 90, true, QDateTime::currentDateTime(), std::nullopt,
            CustomerOpeningBalanceCashEffect::none);
        auto screen = openEditorForTest(service, editorTestConfig(InvoiceEditorMode::sale));
        InvoiceEditorOpeners openers;
        PartnerSettlementOpener::install(openers, service);
        screen->setOpeners(std::move(openers));
        // Taken before the key press, so the test asks for an unchanged notice rather than
        // assuming there was none.
        const QString before = screen->lastNotice();
        ModalScript script;
        script.then(QStringLiteral("partnerSettlementDialog"), [](QWidget* w) { w->close(); });
        QTest::keyClick(screen.get(), Qt::Key_F8);
        QTRY_VERIFY(script.finished());
        QCOMPARE(screen->lastNotice(), before);
        // The full 90 is still owed, so closing the dialog posted nothing to the ledger.
        QCOMPARE(service.partners().ledger().partnerBalance(PartnerKind::Customer, rami), 90.0);
    }

    // Every road to the settlement form ends in one place: a role that may
    // not take the money (a customer's receipt needs the sale right, a
    // supplier's payment the purchase right) is told so and no form opens.
    void theFormOpensOnlyWithTheRight_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("cashier, customer") << "cashier" << true << true;
        QTest::newRow("cashier, supplier") << "cashier" << false << false;
        QTest::newRow("distributor, customer") << "distributor" << true << true;
        QTest::newRow("distributor, supplier") << "distributor" << false << false;
        QTest::newRow("accountant, supplier") << "accountant" << false << true;
    }
    void theFormOpensOnlyWithTheRight() {
        QFETCH(QString, role);
        QFETCH(bool, customer);
        QFETCH(bool, opens);
        CatalogTestScope scope;
        AccountingService& service = scope.service();
        const QString id = customer ? service.partners().records().upsertCustomerByName(QStringLiteral("Rami"))
                                    : service.partners().records().upsertSupplierByName(QStringLiteral("Sami"));
        // Signing in comes after the partner is created, so the setup does not depend on the
        // rights of the role under test.
        scope.signInAs(role);
        QWidget host;
        host.resize(800, 600);
        host.show();
        bool opened = false;
        ModalScript script;
        // A refused row queues no step, so opened stays false and the script has nothing to wait
        // for.
        if (opens) {
            script.then(QStringLiteral("partnerSettlementDialog"), [&opened](QWidget* w) {
                opened = true;
                w->close();
            });
        }
        bool recorded = false;
        // The QPointer is null when start refuses, and turns null by itself once an opened dialog
        // is deleted.
        QPointer<PartnerSettlementDialog> dialog = PartnerSettlementDialog::start(
            service, &host, customer ? PartnerKind::Customer : PartnerKind::Supplier, FinanceMoneyFormat(),
            {{id, QStringLiteral("P")}}, {}, [&recorded](const SettlementResult&) { recorded = true; });
        // Must come before the waits: once the script closes the dialog the pointer goes null, and
        // an allowed row would look like a refused one.
        QCOMPARE(bool(dialog), opens);
        QTRY_VERIFY(script.finished());
        // Holds at once for a refused row; for an allowed one it waits until the closed dialog is
        // really deleted.
        QTRY_VERIFY(!dialog);
        QVERIFY(!recorded);
        QCOMPARE(opened, opens);
        QVERIFY(!script.closedStuckDialog());
    }
};

QTEST_MAIN(TstEditorSettlement)
#include "tst_editor_settlement.moc"
