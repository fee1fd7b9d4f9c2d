// The plain rules behind saving an invoice from the editor: the money
// figures of the payment (paid now, change, remaining, on-account part,
// default splits, margins) and their cache, the validation rules in their
// order, the split-payment rows, and what each kind of save hands to the
// services.
#include "foundation/zorv_payment_types.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/invoice_save_plan.h"
#include "invoicing/invoice_save_validation.h"
#include "invoicing/split_payment_rows.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "settings/store_ui_preferences.h"

#include "support/side_of.h"

#include <QtTest>
#include <map>

using L = AppLocalizations;
using Splits = QList<InvoicePaymentSplitInput>;

namespace {
// An empty name falls back to the product id, so a test that expects a readable name in a message
// has to pass one. Fields not set here keep the defaults of InvoiceLineDraft.
InvoiceLineDraft line(const QString& product, double qty, double price, const QString& name = {}) {
    InvoiceLineDraft l;
    l.productId = product;
    l.productName = name.isEmpty() ? product : name;
    l.quantity = qty;
    l.unitPrice = price;
    return l;
}

// Kinds are given in their stored text form, such as "cash" or "deferred", and pass through
// PaymentKinds::fromStored, so the data tables can use plain literals.
Splits splits(std::initializer_list<std::pair<const char*, double>> rows) {
    Splits out;
    for (const auto& [type, amount] : rows) {
        out.push_back(InvoicePaymentSplitInput(PaymentKinds::fromStored(QString::fromLatin1(type)), amount));
    }
    return out;
}

// Flattens rows to text such as "cash 60, wallet 40", so one comparison covers kinds, amounts and
// order. QString::number keeps six significant digits by default, so smaller differences between
// amounts do not show here.
QString text(const Splits& rows) {
    QStringList parts;
    for (const InvoicePaymentSplitInput& s : rows) {
        parts << PaymentKinds::toStored(s.paymentKind()) + QLatin1Char(' ') + QString::number(s.amount());
    }
    return parts.join(QStringLiteral(", "));
}

// A book of one line whose total is `total`.
struct Fixture {
    // Must stay declared before payment: members are built in declaration order, and payment is
    // constructed with a reference to this book.
    InvoiceLineBook book;
    // The constructor's initialiser list takes the place of this default, so the side really comes
    // from its sale flag.
    InvoicePaymentState payment{book, DocumentSide::Sale};
    // A std::map keeps its elements in place when others are added, so the references from
    // product() and the pointers from lookup() stay valid while the fixture lives.
    std::map<QString, ProductRow> products;
    // One line of quantity 1 makes the unit price the total. The callbacks made here and in
    // lookup() capture this, so a copied fixture would still read the products of the one it was
    // copied from.
    explicit Fixture(double total = 100, bool sale = true) : payment(book, sideOf(sale)) {
        book.setLines({line(QStringLiteral("p1"), 1, total)});
        // The map is read when a cost is asked for, not now, so products added after construction
        // count. An unknown product costs 0.
        payment.setCostLookup([this](const QString& id) {
            auto it = products.find(id);
            return it == products.end() ? 0.0 : it->second.costPrice;
        });
    }
    // Hands the validation a view of the products map: a pointer to the stored row, or null for an
    // unknown id. The callable must not outlive the fixture.
    InvoiceSaveValidation::RowLookup lookup() {
        return [this](const QString& id) -> const ProductRow* {
            auto it = products.find(id);
            return it == products.end() ? nullptr : &it->second;
        };
    }
    // Creates the row or overwrites an existing one with the same id. The row's name is the bare
    // id, so a message showing "Tea" for product "tea" must have taken the name from the line.
    ProductRow& product(const QString& id, double stock, double cost, bool service = false) {
        ProductRow& r = products[id];
        r.id = id;
        r.name = id;
        r.stockQty = stock;
        r.costPrice = cost;
        r.isService = service;
        return r;
    }
};
}  // namespace

// QTest keeps table cells as QVariant. Declaring the element type lets Qt handle the QList of it
// as well, which the Splits columns below depend on.
Q_DECLARE_METATYPE(InvoicePaymentSplitInput)

class TestInvoiceSaveRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the data functions, which already build expected messages from AppLocalizations.
    // Fixing the language first keeps the expected and the actual texts in the same language.
    void initTestCase() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }

    // Paid now, change, remaining and on-account part of a total of 100.
    void paymentFigures_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("split");
        QTest::addColumn<Splits>("rows");
        QTest::addColumn<double>("paidNow");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("onAccount");
        // An empty field means the customer pays the exact total, which is different from a typed
        // 0.
        QTest::newRow("empty field pays in full") << "cash" << "" << false << Splits() << 100.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("comma decimal") << "cash" << "12,5" << false << Splits() << 12.5 << 0.0 << 87.5 << 0.0;
        // Text that cannot be read as a number is treated like an empty field, so it gives 100 and
        // not 0.
        QTest::newRow("not a number pays in full") << "cash" << "abc" << false << Splits() << 100.0 << 0.0 << 0.0 << 0.0;
        // A readable negative amount is raised to 0 and does not fall back to the total, so the
        // whole 100 stays due.
        QTest::newRow("negative reads 0") << "cash" << "-5" << false << Splits() << 0.0 << 0.0 << 100.0 << 0.0;
        QTest::newRow("overpaid cash") << "cash" << "150" << false << Splits() << 150.0 << 50.0 << 0.0 << 0.0;
        QTest::newRow("deferred at 0") << "deferred" << "0.00" << false << Splits() << 0.0 << 0.0 << 100.0 << 100.0;
        // The missing 60 is still due, but it is not put on the customer's account because the
        // kind is not deferred.
        QTest::newRow("card short never on account")
            << "bank" << "40" << false << Splits() << 40.0 << 0.0 << 60.0 << 0.0;
        // The deferred row is not money received: paid now is 30, and the remaining 100 - 30 = 70
        // is also the on-account part.
        QTest::newRow("split cash and deferred")
            << "cash" << "" << true << splits({{"cash", 30}, {"deferred", 70}}) << 30.0 << 0.0 << 70.0 << 70.0;
        // With the split switch on but no rows, the typed 40 still decides the figures.
        QTest::newRow("split without rows reads the field")
            << "cash" << "40" << true << Splits() << 40.0 << 0.0 << 60.0 << 0.0;
    }
    void paymentFigures() {
        QFETCH(QString, type);
        QFETCH(QString, paid);
        QFETCH(bool, split);
        QFETCH(Splits, rows);
        Fixture f;
        // The entry is filled by position: discount text, paid text, notes, payment kind, split
        // switch, split rows, and the choice to keep an overpayment on account.
        f.payment.setEntry(
            {QStringLiteral("0"), paid, {}, PaymentKinds::fromStored(type), split, rows, false});
        QFETCH(double, paidNow);
        // QCOMPARE allows doubles a tiny relative difference. Against an expected 0 that leaves no
        // slack, so the zero figures in the table must come out as exactly 0.
        QCOMPARE(f.payment.paidEntered(), paidNow);
        QFETCH(double, change);
        QCOMPARE(f.payment.changeToCustomer(), change);
        QFETCH(double, remaining);
        QCOMPARE(f.payment.remainingDue(), remaining);
        QFETCH(double, onAccount);
        QCOMPARE(f.payment.currentSaleArAmount(), onAccount);
    }

    void purchasesLeaveNothingOnACustomerAccount() {
        Fixture f(100, false);
        // Choosing the deferred kind also rewrites the paid text to "0.00". Without that an empty
        // field would count as paid in full and nothing would remain due.
        f.payment.choosePaymentKind(PaymentKind::Deferred);
        QCOMPARE(f.payment.paidText(), QStringLiteral("0.00"));
        QCOMPARE(f.payment.remainingDue(), 100.0);
        // The 100 is still owed, but to a supplier, so the customer receivable stays 0. The margin
        // below likewise has no value at all on a purchase.
        QCOMPARE(f.payment.currentSaleArAmount(), 0.0);
        QVERIFY(!f.payment.estimatedProfitPercent());
    }

    void defaultSplits_data() {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("seeded");
        // The chosen kind takes what was entered and a cash row covers the rest: 100 - 40 = 60.
        QTest::newRow("paid 40 of 100") << "40" << "wallet 40, cash 60";
        QTest::newRow("paid in full") << "100" << "wallet 100";
        QTest::newRow("empty field") << "" << "wallet 100";
        // A paid amount of 0 does not seed a wallet row of 0. The chosen kind gets the whole
        // total, as it does for an empty field.
        QTest::newRow("paid 0") << "0" << "wallet 100";
    }
    void defaultSplits() {
        QFETCH(QString, paid);
        Fixture f;
        f.payment.setEntry({QStringLiteral("0"), paid, {}, PaymentKind::Wallet, false, {}, false});
        // Turning the switch on is what seeds the rows, from the kind, paid text and total at that
        // moment, so the entry has to be set first.
        f.payment.setSplitOn(true);
        QFETCH(QString, seeded);
        QCOMPARE(text(f.payment.splits()), seeded);
        // Existing rows are kept; switching off empties them.
        f.payment.setSplitOn(true);
        QCOMPARE(text(f.payment.splits()), seeded);
        f.payment.setSplitOn(false);
        QVERIFY(f.payment.splits().isEmpty());
    }

    void headerAmountsFollowEveryChangeOfTheLines() {
        Fixture f;
        f.payment.setTaxPercent(10);
        f.payment.setDiscountText(QStringLiteral("12,5"));
        // The discount comes off before tax is added: 100 - 12.5 = 87.5, and 10 percent on top
        // gives 96.25. The comma in the text is read as a decimal point.
        QCOMPARE(f.payment.grandTotal(), (100 - 12.5) * 1.1);
        // Taken after the first read, so the work done so far is left out and the checks below
        // count from here.
        const int computed = f.payment.headerComputations();
        // Reads without a change are served from memory.
        for (int i = 0; i < 5; ++i) {
            f.payment.grandTotal();
        }
        QCOMPARE(f.payment.headerComputations(), computed);
        // Every change of the lines moves the book's revision, and only
        // then are the amounts computed again.
        f.book.applyLineQuantity(0, 2);
        QCOMPARE(f.payment.grandTotal(), (200 - 12.5) * 1.1);
        // The lines end up as they were at the start, yet this still counts as a change and leads
        // to a new computation.
        f.book.setLines({line(QStringLiteral("p1"), 1, 100)});
        QCOMPARE(f.payment.grandTotal(), (100 - 12.5) * 1.1);
        f.payment.setTaxPercent(0);
        QCOMPARE(f.payment.grandTotal(), 87.5);
        // A discount of 500 on lines worth 100 stops the total at 0 and does not turn it negative.
        // Refusing such a save is left to the validation.
        f.payment.setDiscountText(QStringLiteral("500"));
        QCOMPARE(f.payment.grandTotal(), 0.0);
        // Four changes came after the count was taken: the quantity, the lines, the tax and the
        // discount. Each was followed by one read and may cost one computation, no more.
        QCOMPARE(f.payment.headerComputations(), computed + 4);
    }

    void paidFollowsTheTotalUnlessOnAccount() {
        Fixture f;
        // The number of digits decides how the followed total is written into the paid field, here
        // "100.00" and not "100".
        f.payment.setCurrencyDigits(2);
        f.payment.followGrandTotal();
        QCOMPARE(f.payment.paidText(), QStringLiteral("100.00"));
        f.book.applyLineQuantity(0, 1.5);
        f.payment.followGrandTotal();
        QCOMPARE(f.payment.paidText(), QStringLiteral("150.00"));
        // A paid amount of its own survives until the total moves again.
        f.payment.setPaidText(QStringLiteral("200"));
        // Records the current total of 150 as already followed, so the next followGrandTotal sees
        // no move and leaves the typed 200 alone.
        f.payment.markFollowed();
        f.payment.followGrandTotal();
        QCOMPARE(f.payment.paidText(), QStringLiteral("200"));
        f.payment.choosePaymentKind(PaymentKind::Deferred);
        // The total moves to 300, which would normally refill the paid field. The deferred kind
        // holds it at "0.00".
        f.book.applyLineQuantity(0, 3);
        f.payment.followGrandTotal();
        QCOMPARE(f.payment.paidText(), QStringLiteral("0.00"));
    }

    void marginOfASale_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<double>("margin");
        // The margin is a share of net revenue, so revenue of 0 would mean dividing by zero. The
        // expected result for that case is 0, even though the cost is 5.
        QTest::newRow("net revenue nothing") << 0.0 << 5.0 << "0" << 0.0;
        QTest::newRow("quarter") << 100.0 << 75.0 << "0" << 25.0;
        // Net revenue is 100 - 20 = 80, and (80 - 60) / 80 gives 25 percent. Leaving the discount
        // out would give 40.
        QTest::newRow("discount counts") << 100.0 << 60.0 << "20" << 25.0;
        // A loss is reported as a negative margin and not cut off at 0: (100 - 150) / 100 is -50
        // percent.
        QTest::newRow("below cost") << 100.0 << 150.0 << "0" << -50.0;
    }
    void marginOfASale() {
        QFETCH(double, price);
        Fixture f(price);
        QFETCH(double, cost);
        f.product(QStringLiteral("p1"), 10, cost);
        QFETCH(QString, discount);
        f.payment.setDiscountText(discount);
        QFETCH(double, margin);
        // On a sale there is a figure even when revenue is 0, unlike the purchase tested earlier,
        // which has none.
        QCOMPARE(*f.payment.estimatedProfitPercent(), margin);
    }

    // The rules in order: the first failing one names the fault.
    void validationOrder_data() {
        // The key picks a setup branch in the test body. Several branches also plant a fault that
        // belongs to a later rule, so a change in the order of the rules shows up as the wrong
        // message.
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("message");
        QTest::newRow("no lines") << "empty" << L::txSaveNoLines();
        QTest::newRow("credit sales off with a customer") << "creditOff" << L::txSaveCreditSalesOff();
        QTest::newRow("stock of two lines of one product") << "stock" << L::txSaveStockShortage(QStringLiteral("Tea"), 6);
        QTest::newRow("service products have no stock") << "service" << QString();
        QTest::newRow("an edited sale is not checked for stock") << "stockEdit" << QString();
        QTest::newRow("below cost") << "belowCost" << L::txBelowCost(QStringLiteral("Tea"));
        QTest::newRow("discount above the lines") << "discount" << L::txSaveDiscountOverSubtotal();
        QTest::newRow("split rows empty") << "splitEmpty" << L::txSplitPaymentEmpty();
        QTest::newRow("split over the total") << "splitOver" << L::txSplitPaymentOverTotal();
        QTest::newRow("split over within the tolerance") << "splitTolerance" << QString();
        QTest::newRow("split short without partner") << "splitPartner" << L::txSplitPaymentNeedsPartner();
        QTest::newRow("deferred without partner") << "deferred" << L::txInvoiceSaveDeferredNoPartner();
        QTest::newRow("deferred purchase without supplier") << "deferredPurchase" << L::txInvoiceSaveDeferredNoPartner();
        QTest::newRow("cash paid short") << "paidShort" << L::invoicePostingUserMessage(QStringLiteral("paid_short"));
        QTest::newRow("overpay without customer") << "overpay" << L::txCreditOverpayNeedsCustomer();
        QTest::newRow("a plain cash sale") << "ok" << QString();
    }
    void validationOrder() {
        QFETCH(QString, case_);
        QFETCH(QString, message);
        InvoiceSaveValidation::Rules rules;
        rules.preventSaleWhenOutOfStock = true;
        Fixture f;
        // Stock is 6 and cost is 1 in the cases below. The service flag is set in one case alone,
        // to show that the same quantities then pass.
        f.product(QStringLiteral("tea"), 6, 1, case_ == QStringLiteral("service"));
        // The starting lines come to 3 x 10 + 1 x 10 = 40, which is the total that amounts such as
        // 40.01, 39.99 and 45 below are measured against. Their quantity of 4 fits the stock of 6.
        std::vector<InvoiceLineDraft> lines{line(QStringLiteral("tea"), 3, 10, QStringLiteral("Tea")),
                                            line(QStringLiteral("tea"), 1, 10, QStringLiteral("Tea"))};
        std::optional<QString> partner;
        if (case_ == QStringLiteral("empty")) {
            lines.clear();
            // Credit sales are off and a customer is set, so the next rule would fail too. The
            // missing lines must be named first.
            rules.allowCreditSales = false;
            partner = QStringLiteral("c1");
        } else if (case_ == QStringLiteral("creditOff")) {
            rules.allowCreditSales = false;
            partner = QStringLiteral("c1");
            lines[0].quantity = 30; // the stock rule comes later
        } else if (case_ == QStringLiteral("stock") || case_ == QStringLiteral("service") ||
                   case_ == QStringLiteral("stockEdit")) {
            // Quantities 3 and 4 would each fit the stock of 6 alone. Together they need 7, so the
            // check has to add up the lines of one product.
            lines[1].quantity = 4;
            lines[0].unitPrice = 0.5; // below cost comes later
            // The service and edited cases expect no fault at all, so the price goes back above
            // cost. Otherwise the below-cost rule would answer in place of the stock rule.
            if (case_ != QStringLiteral("stock")) {
                lines[0].unitPrice = 10;
            }
            rules.editing = case_ == QStringLiteral("stockEdit");
        } else if (case_ == QStringLiteral("belowCost")) {
            // 0.5 is under the cost of 1. The discount of 1000 below also exceeds the lines, which
            // shows that the below-cost rule runs before the discount rule.
            lines[1].unitPrice = 0.5;
            f.payment.setDiscountText(QStringLiteral("1000"));
        } else if (case_ == QStringLiteral("discount")) {
            f.payment.setDiscountText(QStringLiteral("40.01"));
            // The entry carries its own discount text, so the 40.01 is given again. It lies just
            // 0.01 above the lines' 40.
            f.payment.setEntry({QStringLiteral("40.01"), {}, {}, PaymentKind::Cash, true, {}, false});
        } else if (case_ == QStringLiteral("splitEmpty")) {
            // A row does exist here, but with an amount of 0. A split whose rows add up to nothing
            // is reported as empty.
            f.payment.setEntry(
                {QStringLiteral("0"), {}, {}, PaymentKind::Cash, true, splits({{"cash", 0}}), false});
        } else if (case_ == QStringLiteral("splitOver")) {
            // The rows add up to 40.01 against a total of 40, so one hundredth too much is already
            // refused.
            f.payment.setEntry({QStringLiteral("0"),
                                {},
                                {},
                                PaymentKind::Cash,
                                true,
                                splits({{"cash", 20}, {"wallet", 20.01}}),
                                false});
        } else if (case_ == QStringLiteral("splitTolerance")) {
            // The rows exceed 40 by 0.0000005. Such a difference is taken for rounding and let
            // through, unlike the 0.01 of the case before.
            f.payment.setEntry({QStringLiteral("0"),
                                {},
                                {},
                                PaymentKind::Cash,
                                true,
                                splits({{"cash", 20}, {"wallet", 20.0000005}}),
                                false});
        } else if (case_ == QStringLiteral("splitPartner")) {
            // The rows cover 30 of 40. The open 10 would have to go on someone's account, and no
            // partner is set.
            f.payment.setEntry({QStringLiteral("0"),
                                {},
                                {},
                                PaymentKind::Cash,
                                true,
                                splits({{"cash", 20}, {"wallet", 10}}),
                                false});
        } else if (case_ == QStringLiteral("deferred")) {
            f.payment.choosePaymentKind(PaymentKind::Deferred);
        } else if (case_ == QStringLiteral("deferredPurchase")) {
            rules.side = DocumentSide::Purchase;
            rules.allowCreditSales = false; // a sale preference; purchases may go on account
            f.payment.choosePaymentKind(PaymentKind::Deferred);
        } else if (case_ == QStringLiteral("paidShort")) {
            // One hundredth below 40 is enough to fail, since a plain cash payment cannot leave a
            // rest open.
            f.payment.setPaidText(QStringLiteral("39.99"));
        } else if (case_ == QStringLiteral("overpay")) {
            // 45 against 40 leaves 5 over. Keeping it on account needs a customer to hold it, and
            // partner is still empty.
            f.payment.setPaidText(QStringLiteral("45"));
            f.payment.setOverpayToAccount(true);
        }
        // The book gets the lines after the branches have edited them, so the payment's totals and
        // the lines passed to validate describe the same invoice.
        f.book.setLines(lines);
        const std::optional<QString> got = InvoiceSaveValidation::validate(rules, lines, f.lookup(), f.payment, partner);
        // No fault is compared as an empty message, which is what the passing rows of the table
        // expect.
        QCOMPARE(got.value_or(QString()), message);
    }

    void belowCostRuleAndQuotes_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("hit");
        QTest::newRow("sale") << true << false << true;
        QTest::newRow("sale allowed by the store") << true << true << false;
        // Cost is not compared with the price on a purchase, so the same lines pass even though
        // the store forbids selling below cost.
        QTest::newRow("purchase") << false << false << false;
    }
    void belowCostRuleAndQuotes() {
        QFETCH(bool, sale);
        QFETCH(bool, allowed);
        Fixture f;
        f.product(QStringLiteral("a"), 10, 2);
        f.product(QStringLiteral("b"), 10, 5);
        // Exactly at cost less a hair passes; the second line is the one.
        const std::vector<InvoiceLineDraft> lines{line(QStringLiteral("a"), 1, 2 - 1e-10),
                                                  line(QStringLiteral("b"), 1, 4.5, QStringLiteral("Bread"))};
        InvoiceSaveValidation::Rules rules;
        rules.side = sale ? DocumentSide::Sale : DocumentSide::Purchase;
        rules.allowSellBelowCost = allowed;
        QFETCH(bool, hit);
        const auto found = InvoiceSaveValidation::firstBelowCostViolation(rules, lines, f.lookup());
        QCOMPARE(found.has_value(), hit);
        if (found) {
            QCOMPARE(found->productName, QStringLiteral("Bread"));
            QCOMPARE(found->costPrice, 5.0);
            QCOMPARE(found->unitPrice, 4.5);
            // A quote checks lines, below cost and discount, nothing of the payment.
            rules.quoteSave = true;
            // A deferred payment without a partner would stop an ordinary save. It makes sure that
            // the quote passes below because payment rules are skipped, not because the payment
            // happens to be in order.
            f.payment.choosePaymentKind(PaymentKind::Deferred);
            QCOMPARE(InvoiceSaveValidation::validate(rules, lines, f.lookup(), f.payment, std::nullopt).value_or(QString()),
                     L::txBelowCost(QStringLiteral("Bread")));
            rules.allowSellBelowCost = true;
            QVERIFY(!InvoiceSaveValidation::validate(rules, lines, f.lookup(), f.payment, std::nullopt));
        }
    }

    // The split editor's rows: the last row balances.
    void splitRows_data() {
        QTest::addColumn<Splits>("start");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<double>("allocated");
        QTest::addColumn<double>("remaining");
        // With a single row there is nothing to balance against, so a wallet row is added for the
        // missing 40.
        QTest::newRow("one row, 60") << splits({{"cash", 100}}) << 0 << "60" << "cash 60, wallet 40" << 100.0 << 0.0;
        QTest::newRow("one row, 100") << splits({{"cash", 100}}) << 0 << "100" << "cash 100" << 100.0 << 0.0;
        // Nothing is missing, so no row is added. The excess stays in allocated, and the amount
        // still due stops at 0.
        QTest::newRow("one row, 150") << splits({{"cash", 100}}) << 0 << "150" << "cash 150" << 150.0 << 0.0;
        QTest::newRow("first of two, 70") << splits({{"cash", 60}, {"wallet", 40}}) << 0 << "70" << "cash 70, wallet 30"
                                          << 100.0 << 0.0;
        // The balancing row would need -20 but stops at 0, so the rows add up to 120 and the
        // excess stays visible.
        QTest::newRow("first of two, 120") << splits({{"cash", 60}, {"wallet", 40}}) << 0 << "120"
                                           << "cash 120, wallet 0" << 120.0 << 0.0;
        // The last row is the one that balances, so typing in it corrects nothing else: 60 + 50
        // leaves 110 allocated.
        QTest::newRow("last row, 50") << splits({{"cash", 60}, {"wallet", 40}}) << 1 << "50" << "cash 60, wallet 50"
                                      << 110.0 << 0.0;
        // Rows before the edited one keep their amounts, and the last takes what is left: 100 - 50
        // - 40 = 10.
        QTest::newRow("middle of three") << splits({{"cash", 50}, {"bank", 30}, {"wallet", 20}}) << 1 << "40"
                                         << "cash 50, bank 40, wallet 10" << 100.0 << 0.0;
        QTest::newRow("comma") << splits({{"cash", 60}, {"wallet", 40}}) << 0 << "12,5" << "cash 12.5, wallet 87.5"
                               << 100.0 << 0.0;
        // Unreadable text counts as 0 here, unlike the paid field of the payment, where it means
        // paid in full.
        QTest::newRow("not a number") << splits({{"cash", 60}, {"wallet", 40}}) << 0 << "1.2.3" << "cash 0, wallet 100"
                                      << 100.0 << 0.0;
        // A deferred row counts as allocated, but its money is still owed, so allocated is 100
        // while 30 remains due.
        QTest::newRow("deferred part") << splits({{"cash", 100}, {"deferred", 0}}) << 0 << "70"
                                       << "cash 70, deferred 30" << 100.0 << 30.0;
    }
    void splitRows() {
        QFETCH(Splits, start);
        SplitPaymentRows rows;
        // Seeding sets the total of 100 that amountChanged balances against, so it has to come
        // first.
        rows.seed(100, start);
        QFETCH(int, row);
        QFETCH(QString, typed);
        rows.amountChanged(row, typed);
        QFETCH(QString, expected);
        QCOMPARE(text(rows.rows()), expected);
        QFETCH(double, allocated);
        QCOMPARE(rows.allocated(), allocated);
        QFETCH(double, remaining);
        QCOMPARE(rows.remainingDue(), remaining);
    }

    void splitRowsAddRemoveAndOwner() {
        SplitPaymentRows rows;
        // Without rows to start from, seeding creates one cash row for the whole total.
        rows.seed(100, {});
        QCOMPARE(text(rows.rows()), QStringLiteral("cash 100"));
        // The last remaining row cannot be removed, and false tells the caller that nothing
        // changed.
        QVERIFY(!rows.removeRow(0));
        // Adding when the rows cover the total gives a cash row of 0.
        rows.addRow();
        QCOMPARE(text(rows.rows()), QStringLiteral("cash 100, cash 0"));
        rows.seed(100, splits({{"cash", 50}, {"bank", 30}, {"wallet", 20}}));
        // The amount of the removed row goes to the last one: the wallet rises from 20 to 100 - 50
        // = 50.
        QVERIFY(rows.removeRow(1));
        QCOMPARE(text(rows.rows()), QStringLiteral("cash 50, wallet 50"));
        QVERIFY(rows.removeRow(0));
        QCOMPARE(text(rows.rows()), QStringLiteral("wallet 100"));
        // The owner's rows come back while nobody types; a row being typed
        // in keeps its rows.
        const Splits owner = splits({{"cash", 30}, {"check", 70}});
        // The result tells whether the rows were replaced. Handing over the same total and rows
        // again returns false.
        QVERIFY(rows.ownerUpdate(100, owner));
        QCOMPARE(text(rows.rows()), QStringLiteral("cash 30, check 70"));
        QVERIFY(!rows.ownerUpdate(100, owner));
        rows.amountChanged(0, QStringLiteral("10"));
        // After amountChanged the rows count as being typed in, so both the new total of 120 and
        // the new rows are turned away. The check row stays at 90.
        QVERIFY(!rows.ownerUpdate(120, splits({{"cash", 1}})));
        QCOMPARE(text(rows.rows()), QStringLiteral("cash 10, check 90"));
        // Changing the kind keeps the amount, so the 90 simply becomes deferred.
        rows.changeKind(1, PaymentKind::Deferred);
        QCOMPARE(rows.rows()[1].paymentKind(), PaymentKind::Deferred);
        QCOMPARE(rows.rows()[1].amount(), 90.0);
        // There is no row 7. An index outside the rows is ignored and leaves them as they were.
        rows.changeKind(7, PaymentKind::Bank);
        QCOMPARE(text(rows.rows()), QStringLiteral("cash 10, deferred 90"));
        QCOMPARE(SplitPaymentRows::offeredKinds(false).contains(PaymentKind::Deferred), false);
        QCOMPARE(SplitPaymentRows::offeredKinds(true).contains(PaymentKind::Deferred), true);
    }

    void splitAmountTexts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 40.0 << "40";
        QTest::newRow("half") << 12.5 << "12.5";
        // At most four decimals are shown, so 33.3333... is cut to a readable length.
        QTest::newRow("third") << 100.0 / 3 << "33.3333";
        // Zero is shown as an empty text, so the field does not start with a 0.
        QTest::newRow("nothing") << 0.0 << "";
        // The amount is rounded before trailing zeros go, so tiny floating-point leftovers do not
        // show.
        QTest::newRow("a hair from whole") << 7.0000000001 << "7";
    }
    void splitAmountTexts() {
        QFETCH(double, amount);
        QFETCH(QString, shown);
        QCOMPARE(SplitPaymentRows::formatAmount(amount), shown);
    }

    // What each kind of save hands to the services.
    void planPerKind_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("type");
        QTest::addColumn<Splits>("rows");
        QTest::addColumn<QString>("headerType");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("cashBox");
        QTest::addColumn<QString>("dialogs");
        QTest::newRow("cash sale") << true << false << false << "cash" << Splits() << "cash" << 100.0 << true << "";
        // The invoice is fully paid, yet nothing goes to the cash box because the preferences set
        // in the test switch that off for bank payments.
        QTest::newRow("card sale") << true << false << false << "bank" << Splits() << "bank" << 100.0 << false << "card";
        QTest::newRow("cheque purchase") << false << false << false << "check" << Splits() << "check" << 100.0 << true
                                         << "cheque";
        QTest::newRow("split cheque wallet card")
            << true << false << false << "cash" << splits({{"check", 20}, {"wallet", 30}, {"bank", 50}}) << "split"
            << 100.0 << true << "cheque wallet card";
        // One split row makes the header take that row's own kind instead of "split". The cash box
        // flag is still true although wallet payments are switched off: with rows, the decision is
        // made per part by cashBoxRule.
        QTest::newRow("single split row") << true << false << false << "cash" << splits({{"wallet", 100}}) << "wallet"
                                          << 100.0 << true << "wallet";
        // Compared with the new card sale above, editing opens no dialog, while the amounts and
        // the cash box flag stay the same.
        QTest::newRow("edited card sale") << true << false << true << "bank" << Splits() << "bank" << 100.0 << false << "";
        QTest::newRow("quote") << true << true << false << "bank" << Splits() << "" << 0.0 << false << "";
    }
    void planPerKind() {
        QFETCH(bool, sale);
        QFETCH(bool, quote);
        QFETCH(bool, edit);
        QFETCH(Splits, rows);
        Fixture f(100, sale);
        f.payment.setTaxPercent(0);
        QFETCH(QString, type);
        // The spaces around the note, like those around the partner id below, are there to show
        // that the plan trims both.
        f.payment.setEntry({QStringLiteral("0"),
                            {},
                            QStringLiteral("  note "),
                            PaymentKinds::fromStored(type),
                            !rows.isEmpty(),
                            rows,
                            false});
        StoreUiPreferences::Changes changes;
        // Bank and wallet are off and cheque is on, so the expected flags differ between kinds and
        // a mix-up of the preferences would show.
        changes.postBankPaymentsToCashBox = false;
        changes.postWalletPaymentsToCashBox = false;
        changes.postCheckPaymentsToCashBox = true;
        const StoreUiPreferences prefs(changes);
        InvoiceSavePlan::Input in;
        in.side = sale ? DocumentSide::Sale : DocumentSide::Purchase;
        in.quoteSave = quote;
        if (edit) {
            in.editingId = QStringLiteral("inv-1");
        }
        in.lines = f.book.toInvoiceLineInputs();
        in.partnerId = QStringLiteral(" c1 ");
        in.partnerCaption = QStringLiteral("Layla");
        in.priceListId = QStringLiteral("pl");
        in.warehouseId = QStringLiteral("w2");
        in.appliedTaxesJson = QStringLiteral("[]");
        // Set for purchases as well, so the check further down proves that the plan drops it
        // there.
        in.allowCreditLimitOverride = true;
        const InvoiceSavePlan plan = InvoiceSavePlan::build(in, f.payment, prefs);
        // The dialogs are collected in a fixed order, cheque, wallet, card, which is the order the
        // expected texts must use.
        QStringList asks;
        if (plan.asksCheque()) {
            asks << QStringLiteral("cheque");
        }
        if (plan.asksWallet()) {
            asks << QStringLiteral("wallet");
        }
        if (plan.asksCard()) {
            asks << QStringLiteral("card");
        }
        QFETCH(QString, dialogs);
        QCOMPARE(asks.join(QLatin1Char(' ')), dialogs);
        QCOMPARE(plan.isNew(), !edit);
        if (quote) {
            QCOMPARE(plan.kind(), InvoiceSavePlan::Kind::quote);
            QCOMPARE(plan.quote().customerId, std::optional<QString>(QStringLiteral("c1")));
            QCOMPARE(plan.quote().notes, std::optional<QString>(QStringLiteral("note")));
            QCOMPARE(plan.quote().priceListId, std::optional<QString>(QStringLiteral("pl")));
            // The entry says bank and the total is 100, yet a quote takes no money. It returns
            // early because the checks after it read an invoice.
            QCOMPARE(plan.amountFor(PaymentKind::Bank), 0.0);
            QVERIFY(!plan.needsSettlement());
            return;
        }
        const InvoiceCreateInput& inv = plan.invoice();
        QCOMPARE(plan.kind(), sale ? InvoiceSavePlan::Kind::sale : InvoiceSavePlan::Kind::purchase);
        QFETCH(QString, headerType);
        QCOMPARE(PaymentKinds::toStored(inv.paymentKind), headerType);
        QFETCH(double, paid);
        // A missing paid amount turns into -1, which matches no expected value, so it cannot pass
        // for 0.
        QCOMPARE(inv.paidAmount.value_or(-1), paid);
        QFETCH(bool, cashBox);
        QCOMPARE(inv.recordCashBoxMovement, cashBox);
        QCOMPARE(inv.partnerId, std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(inv.warehouseId, std::optional<QString>(QStringLiteral("w2")));
        QCOMPARE(inv.notes, std::optional<QString>(QStringLiteral("note")));
        // Purchases carry no price list and no credit-limit override.
        QCOMPARE(inv.priceListId.has_value(), sale);
        QCOMPARE(inv.allowCreditLimitOverride, sale);
        QCOMPARE(inv.paymentSplits.has_value(), !rows.isEmpty());
        if (!rows.isEmpty()) {
            // Only the parts the store sends to the cash box go there.
            QVERIFY(inv.cashBoxRule);
            QVERIFY(inv.cashBoxRule(PaymentKind::Cash));
            QVERIFY(inv.cashBoxRule(PaymentKind::Check));
            QVERIFY(!inv.cashBoxRule(PaymentKind::Bank));
            QVERIFY(!inv.cashBoxRule(PaymentKind::Wallet));
        } else {
            QVERIFY(!inv.cashBoxRule);
        }
    }

    // Cash overpaid by 5 with the keep-overpay box: the change stays on the
    // customer's account and paid is what was handed over; with the split
    // switch on the choice is never sent.
    void overpayIsKeptOnlyForASinglePayment_data() {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<double>("paid");
        // The total is 100 and 105 was handed over. Because the 5 is kept on the account, paid is
        // the full 105.
        QTest::newRow("cash") << false << true << 105.0;
        // The paid text still says 105 and the keep choice is still on, but the rows decide: paid
        // is their 100.
        QTest::newRow("split") << true << false << 100.0;
    }
    void overpayIsKeptOnlyForASinglePayment() {
        QFETCH(bool, split);
        Fixture f;
        f.payment.setEntry({QStringLiteral("0"),
                            QStringLiteral("105"),
                            {},
                            PaymentKind::Cash,
                            split,
                            split ? splits({{"cash", 100}}) : Splits(),
                            true});
        InvoiceSavePlan::Input in;
        in.lines = f.book.toInvoiceLineInputs();
        in.partnerId = QStringLiteral("c1");
        const InvoiceSavePlan plan = InvoiceSavePlan::build(in, f.payment, StoreUiPreferences());
        QFETCH(bool, kept);
        QFETCH(double, paid);
        QCOMPARE(plan.invoice().creditOverpayToCustomer, kept);
        QCOMPARE(plan.invoice().paidAmount.value_or(-1), paid);
        // A purchase never keeps an overpayment on an account.
        Fixture purchase(100, false);
        // The entry is the same as on the sale, so the side alone accounts for the different
        // result.
        purchase.payment.setEntry(f.payment.entry());
        in.side = DocumentSide::Purchase;
        QVERIFY(!InvoiceSavePlan::build(in, purchase.payment, StoreUiPreferences()).invoice().creditOverpayToCustomer);
    }

    void settlementCarriesTheCaptures() {
        Fixture f;
        f.payment.setEntry({QStringLiteral("0"),
                            {},
                            {},
                            PaymentKind::Cash,
                            true,
                            splits({{"check", 20}, {"wallet", 30}, {"bank", 50}}),
                            false});
        InvoiceSavePlan::Input in;
        in.lines = f.book.toInvoiceLineInputs();
        in.partnerId = QStringLiteral("c1");
        in.partnerCaption = QStringLiteral("Layla");
        const InvoiceSavePlan plan = InvoiceSavePlan::build(in, f.payment, StoreUiPreferences());
        InvoiceSavePlan::Captures captures;
        // The captures stand for what the three dialogs returned. The cheque's amount matches its
        // split part of 20.
        captures.cheque = ChequeDraft{QStringLiteral("77"), QStringLiteral("Layla"), {}, QStringLiteral("B"), {}, {}, 20, {}};
        // A pick holds, in order, the id, the reference, the fee and the notes. The wallet's fee
        // is 0, so the 1.5 checked below is the card's.
        captures.wallet = FinanceInstrumentPick{QStringLiteral("w1"), QStringLiteral("W-9"), 0, QStringLiteral("wallet note")};
        captures.card = FinanceInstrumentPick{QStringLiteral("c9"), std::nullopt, 1.5, std::nullopt};
        // The service names the new invoice in it.
        const InvoiceSettlementInput s = plan.settlementFor(captures);
        QVERIFY(s.invoiceId.isEmpty());
        QVERIFY(s.side == DocumentSide::Sale);
        QCOMPARE(s.paymentKind, PaymentKind::Split);
        // The cast gives both sides of QCOMPARE the same type, as size() does not return an int.
        QCOMPARE(s.paymentSplits.size(), size_t(3));
        QCOMPARE(s.paymentSplits[2].kind, PaymentKind::Bank);
        QCOMPARE(s.paymentSplits[2].amount, 50.0);
        QCOMPARE(s.cardId, std::optional<QString>(QStringLiteral("c9")));
        QCOMPARE(s.feeAmount, 1.5);
        QCOMPARE(s.walletId, std::optional<QString>(QStringLiteral("w1")));
        // The card gave no reference or notes: the wallet's stand in.
        QCOMPARE(s.referenceNumber, std::optional<QString>(QStringLiteral("W-9")));
        QCOMPARE(s.notes, std::optional<QString>(QStringLiteral("wallet note")));
        QCOMPARE(s.cheque->chequeNumber, QStringLiteral("77"));
        QCOMPARE(s.partnerName, std::optional<QString>(QStringLiteral("Layla")));
    }
};

// Starts the tests with a QCoreApplication and no GUI, so no display is needed. The moc include
// after it is required because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestInvoiceSaveRules)
#include "tst_invoice_save_rules.moc"
