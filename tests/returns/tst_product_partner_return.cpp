// A return made product first and the invoice picker of a new return: the
// typed quantities as a table (a comma, over what remains, nothing chosen),
// the three steps on a real database (search, the partners who bought the
// product, the invoices with what they have left, two invoices saved as two
// returns at once, a refused second invoice leaving nothing saved, going
// back resetting the quantities, the scanner only before the quantities),
// the picker's search as a table and on real invoices (a voided one never
// offered), the manager's two ways to a new return from the desk, and the
// original invoice checked before the return window.
#include "core/core_messages.h"
#include "domain/accounting_service.h"
#include "foundation/bundled_fonts.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "returns/product_partner_return_form.h"
#include "returns/return_invoice_pick_filter.h"
#include "returns/returns_messages.h"
#include "returns/returns_service.h"
#include "returns/ui/product_partner_return_dialog.h"
#include "returns/ui/return_invoice_picker_dialog.h"
#include "returns/ui/returns_desk_dialog.h"
#include "settings/store_settings_store.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "support/screen_test_setup.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"

#include "support/side_of.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <QtTest>
#include <memory>

using L = AppLocalizations;
using Form = ProductPartnerReturnForm;
using Step = ProductPartnerReturnDialog::Step;

namespace {
// Two decimals in fixed notation, so 12 becomes "12.00". The dialogs get this same function as
// their formatter, which lets a test search a subtitle for money(12).
QString money(double v) { return QString::number(v, 'f', 2); }

InvoiceLineInput line(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// The product id is left blank on purpose of the check in quantities(): the plan has to put its
// own product argument on each line, because these lines carry none.
ReturnableLine remaining(const QString& invoice, double left, double price) {
    ReturnableLine l;
    l.invoiceId = invoice;
    l.remainingQty = left;
    l.unitPrice = price;
    return l;
}

// Does nothing unless the variable names a folder, so ordinary runs write no files. The result of
// save() is not looked at: a folder that does not exist gives no picture and no failed test.
void picture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}
} // namespace

// Every test gets its own database scope and host window from init(). The helpers below make the
// sales and open the wizard, and the tests then drive the dialogs through their methods and read
// the saved rows back with SQL.
class TestProductPartnerReturn : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    // Declared after _scope, so it is also destroyed before it if cleanup() has not already reset
    // both. Dialogs parented to this widget are given the service that the scope hands out.
    std::unique_ptr<QWidget> _host;
    QString _tea, _rice, _huda, _omar;

    AccountingService& service() { return _scope->service(); }

    // Both return limits are written in one patch, and copyWith carries the other preferences over
    // from p. Call it again in the middle of a test to change the rule while a dialog is already
    // open.
    void setWindow(qint64 days) {
        StoreSettingsStore().patchStoreUiPreferences([&](const StoreUiPreferences& p) {
            return p.copyWith({.returnWindowDays = days, .returnMaxAmountWithoutSupervisor = 0});
        });
    }
    // Sells tea alone, for cash, and dates the invoice daysAgo days back. That date decides both
    // the row order in the quantities step and whether a return falls outside the window. An empty
    // customer makes a walk-in sale.
    QString sale(const QString& customer, double q, double price, int daysAgo = 1) {
        InvoiceCreateInput in;
        in.partnerId = customer;
        in.invoiceDate = LocalTimestamp::currentDateTime().addDays(-daysAgo);
        in.lines = {line(_tea, q, price)};
        in.paymentKind = PaymentKind::Cash;
        return service().invoicing().createSale(in).invoiceId;
    }
    // Uses show(), not exec(), so control comes back at once and the test can drive the steps
    // itself. The unique_ptr owns the dialog although _host is its parent: it must go out of scope
    // before cleanup() deletes the host, or it would be deleted twice.
    std::unique_ptr<ProductPartnerReturnDialog> wizard(bool isSale = true) {
        ProductPartnerReturnDialog::Setup setup;
        setup.side = sideOf(isSale);
        setup.money = money;
        auto d = std::make_unique<ProductPartnerReturnDialog>(service(), setup, _host.get());
        d->show();
        return d;
    }
    // Product "شاي" chosen, then Huda.
    std::unique_ptr<ProductPartnerReturnDialog> atQuantities() {
        // The test must have sold tea to Huda before this call, since the buyers are looked up
        // when the product is picked. Row 0 is Huda only while nobody else has bought tea.
        auto d = wizard();
        d->onHardwareScan(QStringLiteral("6001111"));
        d->pickProduct(0);
        d->pickPartner(0);
        return d;
    }
    // Counts posted sales returns over the whole database. Every test starts on a fresh scope, so
    // the expected numbers are absolute, apart from returns the test itself made earlier.
    qint64 returns() { return _scope->count(QStringLiteral("SELECT COUNT(*) FROM salesReturns WHERE returnStatus = 'posted'")); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(ScreenTestSetup::applyProgramLook());
    }
    void init() {
        // Set again before each test because pictures() switches to English, and several tests
        // compare Arabic text literally.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _scope = std::make_unique<CatalogTestScope>();
        // Tea has a barcode and rice has none, which gives the product list one row of each
        // subtitle kind. The two phone numbers differ from the fourth digit on, so "0551" finds
        // Huda alone.
        _tea = _scope->addProduct(QStringLiteral("شاي أخضر"), QStringLiteral("6001111"), 50);
        _rice = _scope->addProduct(QStringLiteral("أرز بسمتي"), QString(), 20);
        _huda = _scope->addPartner("customers", QStringLiteral("هدى سالم"), QStringLiteral("0551234"));
        _omar = _scope->addPartner("customers", QStringLiteral("عمر خالد"), QStringLiteral("0559999"));
        setWindow(0);
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
    }
    void cleanup() {
        // The host goes first: widgets still hanging under it may use the service, which belongs
        // to the scope.
        _host.reset();
        _scope.reset();
    }

    // An empty saved list goes with a refusal text, and an empty refusal goes with at least one
    // group. Typed text number i belongs to remaining line number i.
    void quantities_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<double>>("saved");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("all that remains") << QStringList{QStringLiteral("2"), QStringLiteral("0")}
                                          << QList<double>{2} << QString();
        // 2.001 against 2 left: there is no rounding allowance at the third decimal. The valid 1
        // for the second invoice is dropped as well.
        QTest::newRow("a thousandth over") << QStringList{QStringLiteral("2.001"), QStringLiteral("1")}
                                           << QList<double>{} << L::rwOverRemaining();
        // Here the 1 of 2 is fine and the 5 of 3 is not, so the plan must not hand back the group
        // it could already have built for the first invoice.
        QTest::newRow("over on the second refuses the first too")
            << QStringList{QStringLiteral("1"), QStringLiteral("5")} << QList<double>{} << L::rwOverRemaining();
        QTest::newRow("a comma reads as a point") << QStringList{QStringLiteral("1,5"), QStringLiteral("")}
                                                  << QList<double>{1.5} << QString();
        // The spaces around the 1 must not turn it into unreadable text, which would leave the
        // second invoice alone in the plan.
        QTest::newRow("both invoices") << QStringList{QStringLiteral(" 1 "), QStringLiteral("3")}
                                       << QList<double>{1, 3} << QString();
        // A lone point is no number and counts as nothing typed, not as an error of its own.
        QTest::newRow("zero, blank and a lone point") << QStringList{QStringLiteral("0"), QStringLiteral(".")}
                                                      << QList<double>{} << L::rwNothingChosen();
        // No texts at all for two lines: the plan has to treat the absent entries as blank and
        // must not read past the end of the list.
        QTest::newRow("a missing field") << QStringList{} << QList<double>{} << L::rwNothingChosen();
    }
    // Remaining 2 on the first invoice (at 10) and 3 on the second (at 12).
    void quantities() {
        QFETCH(QStringList, typed);
        QFETCH(QList<double>, saved);
        QFETCH(QString, refusal);
        const std::vector<ReturnableLine> lines{remaining(QStringLiteral("inv-a"), 2, 10),
                                                remaining(QStringLiteral("inv-b"), 3, 12)};
        const Form::Plan plan = Form::plan(QStringLiteral("tea"), lines, typed);
        QCOMPARE(plan.refusal, refusal);
        QList<double> got;
        // On a refusal there are no groups, so this loop is skipped and got stays empty, which is
        // what the refused rows expect.
        for (const ReturnSaveGroup& g : plan.groups) {
            QCOMPARE(g.lines.size(), size_t(1));
            QCOMPARE(g.lines[0].productId, QStringLiteral("tea"));
            // The price comes from the remaining line of the same invoice, 10 or 12, and is never
            // shared or averaged between the groups.
            QCOMPARE(g.lines[0].unitPrice, g.originalInvoiceId == QLatin1String("inv-a") ? 10.0 : 12.0);
            got << g.lines[0].quantity;
        }
        QCOMPARE(got, saved);
    }

    // Product, partner, quantities; two invoices become two returns in one
    // go at each invoice's own price, with the reason and refund chosen.
    void threeStepsSaveOneReturnPerInvoice() {
        // Huda's two sales become the two quantity rows. Omar's sale is there so that the partner
        // step has two names to filter.
        const QString older = sale(_huda, 4, 10, 3);
        const QString newer = sale(_huda, 2, 12, 1);
        sale(_omar, 1, 10);
        // Read after the three sales, so the difference checked at the end comes from the returns
        // alone.
        const double stock = _scope->stockQty(_tea);
        auto d = wizard();
        QCOMPARE(d->step(), Step::Product);
        QCOMPARE(d->titleText(), L::rwTitleProductSale());
        QCOMPARE(d->emptyText(), L::rwTypeToSearch());
        QVERIFY(d->scannerEnabled());
        d->searchField()->setText(QStringLiteral("شاي"));
        QCOMPARE(d->shownTitles(), QStringList{QStringLiteral("شاي أخضر")});
        QCOMPARE(d->shownSubtitles(), QStringList{L::rwBarcode(QStringLiteral("6001111"))});
        d->searchField()->clear();
        d->searchField()->setText(QStringLiteral("أرز"));
        // With no barcode to show, the subtitle falls back to the stock, the 20 that init() gave
        // the rice.
        QCOMPARE(d->shownSubtitles(), QStringList{L::rwStock(QStringLiteral("20"))});
        d->searchField()->clear();
        d->searchField()->setText(QStringLiteral("zzz"));
        QCOMPARE(d->emptyText(), L::rwNoResults());
        d->searchField()->clear();
        d->searchField()->setText(QStringLiteral("شاي"));
        d->pickProduct(0);
        QCOMPARE(d->step(), Step::Partner);
        QCOMPARE(d->titleText(), L::rwTitlePartnerSale(QStringLiteral("شاي أخضر")));
        // The search text is dropped on entering the partner step. The tea query left in place
        // would be matched against partner names and hide both buyers.
        QCOMPARE(d->searchField()->text(), QString());
        QCOMPARE(d->shownTitles().size(), 2);
        // Partners are searched by phone as well: 0551234 contains this text, Omar's 0559999 does
        // not.
        d->searchField()->setText(QStringLiteral("0551"));
        QCOMPARE(d->shownTitles(), QStringList{QStringLiteral("هدى سالم")});
        d->pickPartner(0);
        QCOMPARE(d->step(), Step::Quantities);
        QVERIFY(!d->scannerEnabled());
        QCOMPARE(d->titleText(), L::rwTitleQuantities(QStringLiteral("شاي أخضر"), QStringLiteral("هدى سالم")));
        QCOMPARE(d->shownTitles().size(), 2);
        // The newest invoice comes first, so row 0 is the one with 2 left at 12 and row 1 the
        // older one with 4 at 10. The quantities typed below rely on this order.
        QVERIFY2(d->shownSubtitles().value(0).contains(QStringLiteral("متبقي 2.0")), qPrintable(d->shownSubtitles().join('|')));
        QVERIFY(d->shownSubtitles().value(0).contains(money(12)));
        QCOMPARE(d->quantity(0), QStringLiteral("0"));
        d->setQuantity(0, QStringLiteral("1,5"));
        d->setQuantity(1, QStringLiteral("2"));
        d->setReason(QStringLiteral("كمية زائدة"));
        d->setRefundOnAccount(true);
        QVERIFY(d->submit());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->savedIds().size(), 2);
        QCOMPARE(returns(), qint64(2));
        // 1.5 typed as "1,5" on the newer invoice at 12 gives 18; 2 on the older one at 10 gives
        // 20.
        QCOMPARE(_scope->number(QStringLiteral("SELECT total FROM salesReturns WHERE originalInvoiceId = ?"), {newer}), 18.0);
        QCOMPARE(_scope->number(QStringLiteral("SELECT total FROM salesReturns WHERE originalInvoiceId = ?"), {older}), 20.0);
        // A refund on account is stored as 'credit'. Counting 2 here shows that the single reason
        // and refund choice reached both returns.
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesReturns WHERE refundPaymentType = 'credit' AND "
                                              "returnReason = 'كمية زائدة' AND customerId = ?"),
                               {_huda}),
                 qint64(2));
        // 1.5 and 2 come back to stock together, hence 3.5.
        QCOMPARE(_scope->stockQty(_tea), stock + 3.5);
    }

    // A refusal on the second invoice saves nothing at all: the first
    // invoice's goods are not taken back alone, so saving again after
    // mending the quantity never returns them twice.
    void refusedSecondInvoiceSavesNothing() {
        // Twenty days old, so it lands in row 1 behind yesterday's sale and will be past a window
        // of 7 days.
        const QString old = sale(_huda, 4, 10, 20);
        sale(_huda, 2, 12, 1);
        auto d = atQuantities();
        // The window is tightened and the cashier signed in only after the quantities are on
        // screen. The rule is therefore met at submit(), once the first invoice has already been
        // accepted.
        setWindow(7);
        _scope->signInAs(QStringLiteral("cashier"));
        d->setQuantity(0, QStringLiteral("1"));
        d->setQuantity(1, QStringLiteral("1"));
        QVERIFY(!d->submit());
        // The 7 is the number of days in the window message, which tells this refusal apart from
        // one about the quantities.
        QVERIFY2(SnackBar::lastMessage().contains(QStringLiteral("7")), qPrintable(SnackBar::lastMessage()));
        QCOMPARE(returns(), qint64(0));
        QCOMPARE(d->step(), Step::Quantities);
        QVERIFY(d->isVisible());
        // Taking the late invoice out with a 0 is enough to save: a row at 0 is not checked
        // against the window.
        d->setQuantity(1, QStringLiteral("0"));
        QVERIFY(d->submit());
        QCOMPARE(returns(), qint64(1));
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesReturns WHERE originalInvoiceId = ?"), {old}),
                 qint64(0));
    }

    // Over what is left: refused before anything is saved.
    void overRemainingSavesNothing() {
        sale(_huda, 2, 10, 1);
        auto d = atQuantities();
        d->setQuantity(0, QStringLiteral("2.001"));
        QVERIFY(!d->submit());
        QCOMPARE(SnackBar::lastMessage(), L::rwOverRemaining());
        // Blank text is a different refusal from too much: nothing is over the limit, but no row
        // is left to save.
        d->setQuantity(0, QStringLiteral(""));
        QVERIFY(!d->submit());
        QCOMPARE(SnackBar::lastMessage(), L::rwNothingChosen());
        QCOMPARE(returns(), qint64(0));
    }

    // Back to the partners and the same partner again: fresh lines, every
    // quantity at 0; back from the partners keeps the product hits; back
    // from the products closes.
    void goingBack() {
        sale(_huda, 2, 10, 1);
        auto d = atQuantities();
        d->setQuantity(0, QStringLiteral("1"));
        d->stepBack();
        QCOMPARE(d->step(), Step::Partner);
        QCOMPARE(d->shownTitles(), (QStringList{QStringLiteral("هدى سالم")}));
        d->pickPartner(0);
        QCOMPARE(d->quantity(0), QStringLiteral("0"));
        // Two steps back from the quantities: first to the partners, then to the products.
        d->stepBack();
        d->stepBack();
        QCOMPARE(d->step(), Step::Product);
        QCOMPARE(d->shownTitles(), QStringList{QStringLiteral("شاي أخضر")});
        // The title bar's back button is pressed here instead of calling stepBack(), so its wiring
        // is covered too. On the first step it rejects the dialog.
        d->findChild<QToolButton*>(QStringLiteral("returnsTitleBack"))->click();
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QVERIFY(!d->isVisible());
    }

    // A product nobody bought, and the scanner that is not taken at the
    // quantities step.
    void emptyListsAndTheScanner() {
        auto d = wizard();
        // A scan is trimmed and put into the search field, so any text works and not just a
        // barcode.
        d->onHardwareScan(QStringLiteral(" أرز "));
        QCOMPARE(d->searchField()->text(), QStringLiteral("أرز"));
        d->pickProduct(0);
        // An empty list has two messages: this one when nobody bought the product, and the
        // no-match one further down when buyers exist but the search hides them.
        QCOMPARE(d->emptyText(), L::rwNoCustomers());
        d->stepBack();
        // Sold while the wizard is already open. Huda still turns up below because the buyers are
        // read when a product is picked.
        sale(_huda, 1, 10);
        d->onHardwareScan(QStringLiteral("6001111"));
        d->pickProduct(0);
        d->onHardwareScan(QStringLiteral("لا أحد"));
        QCOMPARE(d->emptyText(), L::rwNoMatch());
        d->onHardwareScan(QStringLiteral("هدى"));
        d->pickPartner(0);
        // A scan at this step must not change the step or reach the search field, which was
        // emptied on the way in.
        d->onHardwareScan(QStringLiteral("6001111"));
        QCOMPARE(d->searchField()->text(), QString());
        QCOMPARE(d->step(), Step::Quantities);
        // The same tea seen from the purchase side. Its stock came from addProduct() and no
        // purchase was recorded, so there is no supplier to list.
        auto bought = wizard(false);
        QCOMPARE(bought->titleText(), L::rwTitleProductPurchase());
        bought->onHardwareScan(QStringLiteral("6001111"));
        bought->pickProduct(0);
        QCOMPARE(bought->emptyText(), L::rwNoSuppliers());
    }

    // Both open() calls must refuse before building anything: the host is new for this test, so
    // finding no child dialog proves that none was created.
    void refusedWithoutTheRight() {
        _scope->signInAs(QStringLiteral("viewer"));
        QVERIFY(!ProductPartnerReturnDialog::open(service(), _host.get(), {}));
        QCOMPARE(SnackBar::lastMessage(), CoreMessages::noRightCreateReturns());
        QVERIFY(!_host->findChild<ProductPartnerReturnDialog*>());
        ReturnInvoicePickerDialog::open(service(), _host.get(), {});
        QCOMPARE(SnackBar::lastMessage(), CoreMessages::noRightCreateReturns());
        QVERIFY(!_host->findChild<ReturnInvoicePickerDialog*>());
    }

    // Every row is tried against the one invoice built in pickFilter(): id inv-7f3a, number 12,
    // total 150, partner Huda Salem.
    void pickFilter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("match");
        QTest::newRow("blank") << QStringLiteral("  ") << true;
        // Number 12 is shown padded with zeros, and the query is searched within that form, so
        // both "0012" and "12" match.
        QTest::newRow("display number") << QStringLiteral("0012") << true;
        QTest::newRow("part of the number") << QStringLiteral("12") << true;
        QTest::newRow("part of the id, any case") << QStringLiteral("F3A") << true;
        QTest::newRow("partner") << QStringLiteral("huda") << true;
        // The total is searched as the text "150.0". The longer "150.00" is not contained in it,
        // hence the false in the next row.
        QTest::newRow("total as its shortest decimal") << QStringLiteral("150.0") << true;
        QTest::newRow("total with two decimals") << QStringLiteral("150.00") << false;
        QTest::newRow("nothing like it") << QStringLiteral("xyz") << false;
    }
    void pickFilter() {
        QFETCH(QString, query);
        QFETCH(bool, match);
        InvoiceListRow r;
        r.id = QStringLiteral("inv-7f3a");
        r.invoiceNumber = 12;
        r.total = 150;
        r.partnerName = QStringLiteral("Huda Salem");
        QCOMPARE(ReturnInvoicePickFilter::matches(r, query), match);
    }

    // Real invoices: a voided one is never offered, a walk-in sale shows
    // the cash customer, a scan fills the search, clearing shows all again,
    // picking keeps the picker open for the caller to decide.
    void pickerOnRealInvoices() {
        const QString kept = sale(_huda, 1, 10);
        const QString voided = sale(_omar, 1, 10);
        // Three sales are made and one is voided, which leaves the two ids expected below.
        service().invoicing().voidSaleInvoice(voided);
        const QString walkIn = sale(QString(), 2, 10);
        std::vector<InvoiceListRow> rows = service().invoicing().listRecentSalesInvoices(ReturnInvoicePickerDialog::kLatest);
        QStringList picked;
        ReturnInvoicePickerDialog::Setup setup;
        setup.money = money;
        // The callback only records the id and never closes the dialog, so the visibility check
        // after pick() shows that the picker does not close by itself.
        setup.onPick = [&picked](ReturnInvoicePickerDialog&, const InvoiceListRow& row) { picked << row.id; };
        // Built directly on the stack with ready rows, not through open(). It is destroyed at the
        // end of the test, before the host that is its parent.
        ReturnInvoicePickerDialog d(setup, rows, _host.get());
        d.show();
        QVERIFY(!d.shownIds().contains(voided));
        QCOMPARE(d.shownIds().size(), 2);
        const int walkInRow = d.shownIds().indexOf(walkIn);
        QVERIFY(walkInRow >= 0);
        QVERIFY2(d.shownSubtitles().value(walkInRow).startsWith(L::rpCashCustomer()) ||
                     d.shownSubtitles().value(walkInRow).contains(QStringLiteral("نقدي")),
                 qPrintable(d.shownSubtitles().join('|')));
        QVERIFY(d.shownTitles().value(0).startsWith(QStringLiteral("فاتورة ")));
        d.onHardwareScan(QStringLiteral(" هدى "));
        QCOMPARE(d.searchField()->text(), QStringLiteral("هدى"));
        // The walk-in row has no partner name to match, so Huda's invoice is the only one left.
        QCOMPARE(d.shownIds(), QStringList{kept});
        d.searchField()->setText(QStringLiteral("لا شيء"));
        QCOMPARE(d.emptyText(), L::rpNoMatch());
        d.findChild<QToolButton*>(QStringLiteral("returnInvoicePickerClear"))->click();
        QCOMPARE(d.shownIds().size(), 2);
        // Both sales carry nearly the same date, so the row is found by its id and not by an
        // assumed position.
        d.pick(d.shownIds().indexOf(kept));
        QCOMPARE(picked, QStringList{kept});
        QVERIFY(d.isVisible());
        picture(&d, QStringLiteral("return_invoice_picker"));
    }

    // With no invoices on a side, open() leaves a message that names that side. The first call
    // relies on sale being the default side of a Setup.
    void pickerWithoutInvoices() {
        ReturnInvoicePickerDialog::open(service(), _host.get(), {});
        QCOMPARE(SnackBar::lastMessage(), L::rpNothingSale());
        ReturnInvoicePickerDialog::Setup purchases;
        purchases.side = DocumentSide::Purchase;
        ReturnInvoicePickerDialog::open(service(), _host.get(), purchases);
        QCOMPARE(SnackBar::lastMessage(), L::rpNothingPurchase());
    }

    // From the desk: saved returns → "new return from an invoice" → the
    // picker → the invoice opens in the desk; and saved returns → product
    // then partner → one return saved.
    void managerLeadsToBothNewReturns() {
        const QString inv = sale(_huda, 3, 10);
        // One of 3 comes back here, which leaves 2 on this invoice. The other invoice has its
        // single unit returned, so it is used up but can still be clicked in the picker.
        service().returns().createSaleReturn(_huda, {line(_tea, 1, 10)}, inv, RefundKind::Cash, QString());
        const QString spent = sale(_omar, 1, 10);
        service().returns().createSaleReturn(_omar, {line(_tea, 1, 10)}, spent, RefundKind::Cash, QString());
        ReturnsDeskDialog::Setup setup;
        setup.side = DocumentSide::Sale;
        setup.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        ReturnsDeskDialog desk(service(), setup, _host.get());
        desk.show();
        QCoreApplication::processEvents();
        // The script has to be filled before the button is clicked, because the click is what
        // brings up the dialogs it acts on. Its steps are keyed by object name, which is also what
        // makes the static_cast below valid.
        ModalScript script;
        script.then(QStringLiteral("returnsManagerDialog"), [](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("returnsManagerFromInvoice"))->click();
        });
        bool stayedOpen = false;
        QString refusal;
        // The two ids are copied in, while the results are written through references to locals
        // that outlive the script, since the test waits for it to finish.
        script.then(QStringLiteral("returnInvoicePickerDialog"), [inv, spent, &stayedOpen, &refusal](QWidget* w) {
            auto* picker = static_cast<ReturnInvoicePickerDialog*>(w);
            // Nothing left on this one: said, and the picker stays.
            picker->pick(picker->shownIds().indexOf(spent));
            refusal = SnackBar::lastMessage();
            stayedOpen = picker->isVisible();
            picker->pick(picker->shownIds().indexOf(inv));
        });
        desk.findChild<QToolButton*>(QStringLiteral("returnsDeskSavedReturns"))->click();
        QTRY_VERIFY(script.finished());
        // Waited for, because the desk takes over the picked invoice after the picker is done with
        // it.
        QTRY_COMPARE(desk.model().invoiceId(), inv);
        QCOMPARE(refusal, L::rtnNothingReturnable());
        QVERIFY(stayedOpen);

        ModalScript again;
        again.then(QStringLiteral("returnsManagerDialog"), [](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("returnsManagerProductPartner"))->click();
        });
        again.then(QStringLiteral("productPartnerReturnDialog"), [](QWidget* w) {
            auto* d = static_cast<ProductPartnerReturnDialog*>(w);
            d->onHardwareScan(QStringLiteral("6001111"));
            d->pickProduct(0);
            // Huda and Omar have both bought tea, so the list is narrowed first and row 0 is
            // certain to be Huda.
            d->searchField()->setText(QStringLiteral("هدى"));
            d->pickPartner(0);
            // Exactly what is left: 3 sold less the 1 returned at the start.
            d->setQuantity(0, QStringLiteral("2"));
            d->submit();
        });
        desk.findChild<QToolButton*>(QStringLiteral("returnsDeskSavedReturns"))->click();
        // Two returns were written through the service above, so the wizard's own one brings the
        // count to three.
        QTRY_VERIFY(again.finished());
        // The wizard saves and closes in the program's own loop.
        QTRY_COMPARE(returns(), qint64(3));
        QTRY_COMPARE(SnackBar::lastMessage(), L::rwSaved());
    }

    void originalInvoiceCheckedFirst_data() {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << QStringLiteral("   ") << ReturnsMessages::missingOriginalInvoice();
        QTest::newRow("unknown") << QStringLiteral("no-such-invoice") << ReturnsMessages::originalInvoiceNotFound();
        // "old" is only a marker. QtTest builds these rows before init() runs, when no invoice
        // exists yet, so the test swaps in the real id later.
        QTest::newRow("known, past the window") << QStringLiteral("old") << ReturnsMessages::windowExpired(7);
    }
    // With a window a cashier may not pass, a blank or unknown original
    // invoice is refused as such, never as a late return.
    void originalInvoiceCheckedFirst() {
        QFETCH(QString, invoice);
        QFETCH(QString, message);
        // Thirty days old against a window of 7. The return asks for 1 of the 2 sold at the right
        // price, so the quantity gives no reason to refuse.
        const QString old = sale(_huda, 2, 10, 30);
        setWindow(7);
        _scope->signInAs(QStringLiteral("cashier"));
        const QString id = invoice == QLatin1String("old") ? old : invoice;
        const QString got = CatalogTestScope::refusal([&] {
            service().returns().createSaleReturn(_huda, {line(_tea, 1, 10)}, id, RefundKind::Cash, QString());
        });
        // Compared both ways round, so that either text may be wrapped in a longer one.
        QVERIFY2(got.contains(message) || message.contains(got), qPrintable(got + QStringLiteral(" / ") + message));
        QCOMPARE(returns(), qint64(0));
    }

    void pictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar_1600x1000") << false << QSize(1600, 1000);
        QTest::newRow("ar_1024x700") << false << QSize(1024, 700);
        QTest::newRow("en_1600x1000") << true << QSize(1600, 1000);
        QTest::newRow("en_1024x700") << true << QSize(1024, 700);
    }
    // Runs in full without the screenshot folder too: the layout direction and the two picker rows
    // are checked in any case.
    void pictures() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        _host->resize(size);
        sale(_huda, 4, 10, 3);
        sale(_huda, 2, 12, 1);
        auto d = atQuantities();
        // Lets the pending layout and paint work finish, so that the picture does not catch a
        // half-arranged dialog.
        QCoreApplication::processEvents();
        // Expected for the English rows as well: switching the language does not turn the wizard
        // left to right.
        QCOMPARE(d->layoutDirection(), Qt::RightToLeft);
        // The data tag in the name keeps the four rows from overwriting each other's pictures.
        picture(d.get(), QStringLiteral("product_partner_quantities_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        d->stepBack();
        QCoreApplication::processEvents();
        picture(d.get(), QStringLiteral("product_partner_partners_%1").arg(QString::fromLatin1(QTest::currentDataTag())));

        ReturnInvoicePickerDialog::Setup setup;
        setup.money = money;
        setup.onPick = [](ReturnInvoicePickerDialog&, const InvoiceListRow&) {};
        ReturnInvoicePickerDialog picker(
            setup, service().invoicing().listRecentSalesInvoices(ReturnInvoicePickerDialog::kLatest), _host.get());
        // Nine tenths of the host window: 1600x1000 gives 1440x900, and 1024x700 gives 922x630
        // after rounding.
        picker.resize(size * 0.9);
        picker.show();
        QCoreApplication::processEvents();
        QCOMPARE(picker.shownIds().size(), 2);
        picture(&picker, QStringLiteral("return_invoice_picker_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }
};

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestProductPartnerReturn)
#include "tst_product_partner_return.moc"
