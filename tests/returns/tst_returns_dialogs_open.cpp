// Every way into the returns area's screens, offscreen on a real database:
// the call returns with its dialog open over the caller (window-modal, in
// the program's own loop), the dialog goes once it is closed, and a caller
// that goes while its dialog is open takes the dialog with it and runs
// nothing of what would have followed it.
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "returns/ui/product_partner_return_dialog.h"
#include "returns/ui/return_invoice_picker_dialog.h"
#include "returns/ui/returns_desk_dialog.h"
#include "returns/ui/returns_desk_opener.h"
#include "returns/ui/returns_desk_pick_dialog.h"
#include "returns/ui/returns_insights_dialog.h"
#include "returns/ui/returns_manager_dialog.h"
#include "support/catalog_test_scope.h"
#include "support/modal_opening.h"
#include "support/queued_events.h"
#include "support/screen_pictures.h"
#include "support/screen_test_setup.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QtTest>
#include <memory>

class TestReturnsDialogsOpen : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    std::unique_ptr<QWidget> _host;
    QString _tea, _customer;
    // What ran after a dialog closed.
    int _followed = 0;

    AccountingService& service() { return _scope->service(); }

    // A sale to the customer, or to the walk-in one.
    QString sale(bool walkIn = false) {
        InvoiceLineInput line;
        line.productId = _tea;
        line.quantity = 2;
        line.unitPrice = 10;
        InvoiceCreateInput in;
        if (!walkIn) {
            in.partnerId = _customer;
        }
        in.invoiceDate = LocalTimestamp::currentDateTime().addDays(-1);
        in.lines = {line};
        in.paymentKind = PaymentKinds::fromStored(QStringLiteral("cash"));
        return service().invoicing().createSale(in).invoiceId;
    }

    // Opens the screen of that name the way the program does, with every
    // continuation counting into _followed; the dialog's object name.
    QString openScreen(const QString& which) {
        const auto follow = [this] { ++_followed; };
        const auto money = [](double v) { return QString::number(v, 'f', 2); };
        if (which == QLatin1String("desk")) {
            ReturnsDeskOpener::Options options;
            options.closed = follow;
            ReturnsDeskOpener::open(service(), _host.get(), DocumentSide::Sale, EditorMoneyFormat(), options);
            return QStringLiteral("returnsDeskDialog");
        }
        if (which == QLatin1String("desk on an invoice")) {
            InvoiceListRow row;
            row.id = sale();
            row.invoiceNumber = 1;
            row.partnerId = _customer;
            ReturnsDeskOpener::Options options;
            options.closed = follow;
            ReturnsDeskOpener::openForInvoice(service(), _host.get(), row, DocumentSide::Sale, options);
            return QStringLiteral("returnsDeskDialog");
        }
        if (which == QLatin1String("saved returns")) {
            ReturnsManagerDialog::Setup setup;
            setup.onEdit = [this](const QString&) { ++_followed; };
            setup.onNewFromInvoice = follow;
            setup.onProductPartner = follow;
            ReturnsManagerDialog::open(service(), _host.get(), setup);
            return QStringLiteral("returnsManagerDialog");
        }
        if (which == QLatin1String("invoice picker")) {
            sale();
            ReturnInvoicePickerDialog::Setup setup;
            setup.money = money;
            setup.onPick = [this](ReturnInvoicePickerDialog&, const InvoiceListRow&) { ++_followed; };
            setup.onProductPartner = follow;
            ReturnInvoicePickerDialog::open(service(), _host.get(), setup);
            return QStringLiteral("returnInvoicePickerDialog");
        }
        if (which == QLatin1String("product then partner")) {
            ProductPartnerReturnDialog::Setup setup;
            setup.money = money;
            ProductPartnerReturnDialog::open(service(), _host.get(), setup, follow);
            return QStringLiteral("productPartnerReturnDialog");
        }
        if (which == QLatin1String("insights")) {
            ReturnsInsightsDialog::Setup setup;
            setup.money = money;
            ReturnsInsightsDialog::open(service(), _host.get(), setup);
            return QStringLiteral("returnsInsightsDialog");
        }
        if (which == QLatin1String("pick list")) {
            ReturnsDeskDialog::Setup setup;
            auto* desk = new ReturnsDeskDialog(service(), setup, _host.get());
            desk->setAttribute(Qt::WA_DeleteOnClose);
            desk->show();
            sale();
            desk->pickInvoiceInPlace();
            return QStringLiteral("returnsDeskPickDialog");
        }
        return {};
    }

    QDialog* shown(const QString& name) const {
        auto* d = _host ? _host->findChild<QDialog*>(name) : nullptr;
        return d && d->isVisible() ? d : nullptr;
    }

    static void screens() {
        QTest::addColumn<QString>("which");
        // Whether closing it runs its continuation (the desk tells its
        // caller it has closed; the others follow only a choice).
        QTest::addColumn<int>("followsAClose");
        QTest::newRow("desk") << QStringLiteral("desk") << 1;
        QTest::newRow("desk on an invoice") << QStringLiteral("desk on an invoice") << 1;
        QTest::newRow("saved returns") << QStringLiteral("saved returns") << 0;
        QTest::newRow("invoice picker") << QStringLiteral("invoice picker") << 0;
        QTest::newRow("product then partner") << QStringLiteral("product then partner") << 0;
        QTest::newRow("insights") << QStringLiteral("insights") << 0;
        QTest::newRow("pick list") << QStringLiteral("pick list") << 0;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenTestSetup::applyProgramLook()); }

    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _scope = std::make_unique<CatalogTestScope>();
        _tea = _scope->addProduct(QStringLiteral("شاي أخضر"), QStringLiteral("6001111"), 50);
        _customer = _scope->addPartner("customers", QStringLiteral("هدى سالم"), QStringLiteral("0551234"));
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
        _followed = 0;
    }
    void cleanup() {
        _host.reset();
        _scope.reset();
    }

    // The call returns with its dialog open over the caller; closing it
    // deletes it and runs what follows a close, once.
    void opensWithoutALoopOfItsOwn_data() { screens(); }
    void opensWithoutALoopOfItsOwn() {
        QFETCH(QString, which);
        QFETCH(int, followsAClose);
        ModalOpening::Rescue rescue;
        const QString name = openScreen(which);
        QVERIFY2(!rescue.held(), "the opening call waited for its dialog");
        QPointer<QDialog> dialog = shown(name);
        QVERIFY2(dialog, qPrintable(name));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(ModalOpening::ownedBy(dialog, _host.get()));
        QCOMPARE(QApplication::activeModalWidget(), dialog.data());
        QCOMPARE(_followed, 0);
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        ScreenPictures::saveOverItsWindow(dialog, QStringLiteral("over_caller_") + tag.replace(QLatin1Char(' '), QLatin1Char('_')));
        dialog->reject();
        QTRY_VERIFY(!dialog);
        QVERIFY(queuedEventsRun());
        QCOMPARE(_followed, followsAClose);
    }

    // The desk's invoice list names the walk-in customer as the return
    // picker does, never a bare dash; a named customer reads by name.
    void pickListNamesTheWalkInCustomer() {
        sale(true);
        sale();
        ReturnsDeskDialog::Setup setup;
        auto* desk = new ReturnsDeskDialog(service(), setup, _host.get());
        desk->setAttribute(Qt::WA_DeleteOnClose);
        desk->show();
        desk->pickInvoiceInPlace();
        QPointer<QDialog> pick = shown(QStringLiteral("returnsDeskPickDialog"));
        QVERIFY(pick);
        auto* list = pick->findChild<QListWidget*>();
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        QStringList partners;
        for (int i = 0; i < list->count(); ++i) {
            partners << list->item(i)->text().split(QLatin1Char('\n')).value(1);
        }
        QVERIFY2(partners.filter(AppLocalizations::rpCashCustomer()).size() == 1, qPrintable(partners.join(" | ")));
        QVERIFY2(partners.filter(QStringLiteral("هدى سالم")).size() == 1, qPrintable(partners.join(" | ")));
        QVERIFY(!partners.contains(QStringLiteral("-")));
        pick->reject();
        QTRY_VERIFY(!pick);
    }

    // The caller goes while its dialog is open: the dialog goes with it,
    // nothing crashes and nothing that follows the dialog runs.
    void closingTheCallerRunsNothing_data() { screens(); }
    void closingTheCallerRunsNothing() {
        QFETCH(QString, which);
        const QString name = openScreen(which);
        QPointer<QDialog> dialog = shown(name);
        QVERIFY2(dialog, qPrintable(name));
        // Let whatever the dialog started on opening (its loads) get going.
        QVERIFY(queuedEventsRun());
        _host.reset();
        QVERIFY(!dialog);
        QVERIFY(queuedEventsRun());
        QCOMPARE(_followed, 0);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestReturnsDialogsOpen)
#include "tst_returns_dialogs_open.moc"
