// The plain rules the invoice editor works by: the taxes an invoice
// applies (their combined rate, the ticks a draft keeps, the catalogue the
// applied-taxes codec reads), a parked draft's total with its own taxes,
// what typing into a line's price and stepping its price or quantity
// give, and the chat link that sends a saved invoice to its partner.
#include "foundation/invoice_applied_taxes_codec.h"
#include "invoicing/invoice_chat_link.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/line_entry_step.h"
#include "invoicing/open_draft_figures.h"

#include "support/side_of.h"
#include <QUrlQuery>

#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {
TaxRow tax(const QString& id, const QString& name, double percent, bool isDefault = false) {
    TaxRow t;
    t.id = id;
    t.name = name;
    t.percent = percent;
    t.isDefault = isDefault;
    return t;
}

// The branch's taxes: VAT 15 % (ticked for new invoices) and a city tax of 2 %.
std::vector<TaxRow> branchTaxes() {
    // The ids "vat" and "city" are what the tables below tick. "gone", used there as well, is
    // deliberately not among them.
    return {tax(QStringLiteral("vat"), QStringLiteral("VAT"), 15, true),
            tax(QStringLiteral("city"), QStringLiteral("City"), 2)};
}

// An empty list stands for a branch that has no taxes, which the rules treat differently from a
// branch whose taxes are all unticked.
std::vector<TaxRow> taxesOrNone(bool withTaxes) { return withTaxes ? branchTaxes() : std::vector<TaxRow>{}; }

QSet<QString> idSet(const QStringList& ids) { return QSet<QString>(ids.begin(), ids.end()); }

// A QSet has no fixed order, so ids are sorted before they are compared. Expected lists must
// therefore be written in sorted order, "city" before "vat".
QStringList sorted(const QSet<QString>& ids) {
    QStringList out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end());
    return out;
}

// The one text serves as both id and name; fields not set here keep their defaults.
InvoiceLineDraft line(const QString& product, double qty, double price) {
    InvoiceLineDraft l;
    l.productId = product;
    l.productName = product;
    l.quantity = qty;
    l.unitPrice = price;
    return l;
}
}  // namespace

// The tests call plain functions with values and share no state, so they can run in any order.
// Most come as a table and a function that reads it: the column names and types in the first must
// match the QFETCH calls in the second.
class TestInvoiceEditorRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The codec finds the default taxes and the ticked names and rates in
    // the catalogue as the editor hands it over.
    void catalogueFeedsTheAppliedTaxesCodec() {
        const QList<QVariantMap> catalogue = InvoiceTaxSelection::catalogue(branchTaxes());
        QCOMPARE(catalogue.size(), 2);
        // Only VAT is marked as default in branchTaxes(), so it alone is selected here, while the
        // city tax is found by its id below.
        QCOMPARE(sorted(InvoiceAppliedTaxesCodec::defaultSelectedIds(catalogue, 0)), QStringList{"vat"});
        const QList<InvoiceAppliedTax> applied =
            InvoiceAppliedTaxesCodec::selectedFromCatalog(catalogue, idSet({QStringLiteral("city")}));
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied[0].name(), QStringLiteral("City"));
        QCOMPARE(applied[0].percent(), 2.0);
        QVERIFY(InvoiceTaxSelection::catalogue({}).isEmpty());
    }

    void combinedPercent_data() {
        // The store's rate applies only when the branch has no taxes at all. Once it has some, the
        // ticked ones are added up, and no ticks means 0 rather than the store's rate.
        QTest::addColumn<bool>("withTaxes");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<double>("expected");
        QTest::newRow("no taxes: the store's rate") << false << QStringList{} << 7.5;
        QTest::newRow("no taxes: ticks do not matter") << false << QStringList{"vat"} << 7.5;
        QTest::newRow("none ticked is no tax, not the store's rate") << true << QStringList{} << 0.0;
        QTest::newRow("one ticked") << true << QStringList{"city"} << 2.0;
        // 15 + 2 = 17. In the next row the unknown id "gone" adds nothing, which leaves 15.
        QTest::newRow("ticked taxes add up") << true << QStringList{"vat", "city"} << 17.0;
        QTest::newRow("a tax the branch no longer has") << true << QStringList{"vat", "gone"} << 15.0;
    }
    void combinedPercent() {
        QFETCH(bool, withTaxes);
        // The store's rate of 7.5 differs from each sum the ticks can give, so a wrong fallback
        // shows up. Doubles are compared with a relative tolerance, which shrinks to nothing at 0:
        // the row that expects 0.0 needs exactly zero.
        QFETCH(QStringList, ticked);
        QFETCH(double, expected);
        QCOMPARE(InvoiceTaxSelection::combinedPercent(taxesOrNone(withTaxes), idSet(ticked), 7.5), expected);
    }

    void stillOffered_data() {
        QTest::addColumn<bool>("withTaxes");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("all still there") << true << QStringList{"city", "vat"} << QStringList{"city", "vat"};
        QTest::newRow("a removed tax is dropped") << true << QStringList{"gone", "vat"} << QStringList{"vat"};
        QTest::newRow("nothing ticked") << true << QStringList{} << QStringList{};
        // An empty list of taxes means there is nothing to check against, not that the taxes were
        // removed, so even an unknown id is kept. Dropping ids here would lose the draft's ticks.
        QTest::newRow("no taxes to check against: kept") << false << QStringList{"gone", "vat"}
                                                         << QStringList{"gone", "vat"};
    }
    void stillOffered() {
        QFETCH(bool, withTaxes);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, kept);
        QCOMPARE(sorted(InvoiceTaxSelection::stillOffered(taxesOrNone(withTaxes), idSet(ticked))), kept);
    }

    // Lines of 2 x 10 and 1 x 5 (25), less the draft's own discount, with
    // the draft's own taxes, whatever the invoice on screen ticks.
    void parkedDraftTotal_data() {
        // The discount comes off before the tax is added: (25 - 5) × 1.02 = 20.4 in the first row.
        // Taking it off after the tax would give 20.5.
        QTest::addColumn<bool>("withTaxes");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("sale");
        QTest::addColumn<double>("expected");
        QTest::newRow("its own tax") << true << QStringList{"city"} << "5" << true << 20.4;
        QTest::newRow("no tax ticked") << true << QStringList{} << "5" << true << 20.0;
        QTest::newRow("both taxes") << true << QStringList{"vat", "city"} << "0" << true << 29.25;
        // (25 - 2.5) × 1.15 = 25.875, which rounds up to 25.88 at two decimals.
        QTest::newRow("a comma in the discount") << true << QStringList{"vat"} << "2,5" << true << 25.88;
        QTest::newRow("an unreadable discount is none") << true << QStringList{} << "abc" << true << 25.0;
        // With no taxes in the branch the rate of 10 passed by parkedDraftTotal() applies: 25 ×
        // 1.10 = 27.5.
        QTest::newRow("the store's rate without taxes") << false << QStringList{} << "0" << true << 27.5;
        // A purchase is worked out in the same way: 20 × 1.15 = 23.
        QTest::newRow("a purchase") << true << QStringList{"vat"} << "5" << false << 23.0;
    }
    void parkedDraftTotal() {
        QFETCH(bool, withTaxes);
        QFETCH(QStringList, ticked);
        QFETCH(QString, discount);
        QFETCH(bool, sale);
        QFETCH(double, expected);
        OpenDraftState draft;
        draft.lines = {line(QStringLiteral("a"), 2, 10), line(QStringLiteral("b"), 1, 5)};
        draft.taxIds = idSet(ticked);
        draft.payment.discountText = discount;
        // The 10 is the store's rate and the 2 is the number of decimals. The draft brings its own
        // ticks and discount text, so nothing from an open editor is needed.
        QCOMPARE(OpenDraftFigures::parkedGrandTotal(draft, taxesOrNone(withTaxes), 10, sideOf(sale), 2),
                 expected);
    }

    void typedPrice_data() {
        // An empty result means the line keeps its price. Rows with changes set to false carry 0.0
        // only to fill the column; it is not compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<double>("price");
        QTest::newRow("a new price") << "3" << 2.5 << 2 << true << 3.0;
        QTest::newRow("a comma as the decimal point") << " 3,25 " << 2.5 << 2 << true << 3.25;
        QTest::newRow("rounded to the cents") << "1.006" << 2.5 << 2 << true << 1.01;
        QTest::newRow("no decimals") << "7.6" << 2.0 << 0 << true << 8.0;
        // A typed zero is a real price and differs from an empty field, which changes nothing.
        QTest::newRow("zero is a price") << "0" << 2.5 << 2 << true << 0.0;
        QTest::newRow("the same price") << "2.50" << 2.5 << 2 << false << 0.0;
        // The text is rounded before it is compared with the current price: 2.501 becomes 2.50,
        // which is no change.
        QTest::newRow("rounds back to the same price") << "2.501" << 2.5 << 2 << false << 0.0;
        QTest::newRow("below zero") << "-1" << 2.5 << 2 << false << 0.0;
        QTest::newRow("not a number") << "abc" << 2.5 << 2 << false << 0.0;
        QTest::newRow("nothing typed") << "" << 2.5 << 2 << false << 0.0;
    }
    void typedPrice() {
        QFETCH(QString, text);
        QFETCH(double, current);
        QFETCH(int, digits);
        QFETCH(bool, changes);
        QFETCH(double, price);
        const std::optional<double> result = LineEntryStep::typedPrice(text, current, digits);
        QCOMPARE(result.has_value(), changes);
        if (changes) {
            QCOMPARE(*result, price);
        }
    }

    void steppedPrice_data() {
        // One step is one unit of the last decimal: 0.01 with two digits, 0.001 with three and 1
        // with none. Readable typed text replaces the current price as the starting point, so "3"
        // steps up to 3.01 and not to 2.51.
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<double>("price");
        QTest::newRow("up a cent") << 2.5 << "" << 1 << 2 << true << 2.51;
        QTest::newRow("down a cent") << 2.5 << "" << -1 << 2 << true << 2.49;
        QTest::newRow("from the typed text") << 2.5 << "3" << 1 << 2 << true << 3.01;
        QTest::newRow("unreadable text: from the price") << 2.5 << "x" << 1 << 2 << true << 2.51;
        QTest::newRow("whole units without decimals") << 5.0 << "" << 1 << 0 << true << 6.0;
        QTest::newRow("three decimals") << 1.0 << "" << -1 << 3 << true << 0.999;
        // Reaching zero still counts as a step. From zero there is no further step down, and the
        // result is empty rather than 0.0.
        QTest::newRow("down to zero") << 0.01 << "" << -1 << 2 << true << 0.0;
        QTest::newRow("never below zero") << 0.0 << "" << -1 << 2 << false << 0.0;
    }
    void steppedPrice() {
        QFETCH(double, current);
        QFETCH(QString, typed);
        QFETCH(int, direction);
        QFETCH(int, digits);
        QFETCH(bool, steps);
        QFETCH(double, price);
        const std::optional<double> result = LineEntryStep::steppedPrice(current, typed, direction, digits);
        QCOMPARE(result.has_value(), steps);
        if (steps) {
            QCOMPARE(*result, price);
        }
    }

    void steppedQuantity_data() {
        // Unlike a price step, this one returns a plain number in each case, so the table has no
        // column for "no result".
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("storeStep");
        QTest::addColumn<double>("quantity");
        QTest::newRow("the store's step") << 1.0 << "" << 1 << 0.5 << 1.5;
        QTest::newRow("down") << 2.0 << "" << -1 << 1.0 << 1.0;
        QTest::newRow("from the typed text") << 1.0 << "4" << 1 << 1.0 << 5.0;
        QTest::newRow("a comma in the typed text") << 1.0 << "1,5" << 1 << 1.0 << 2.5;
        QTest::newRow("unreadable text: from the quantity") << 3.0 << "x" << -1 << 1.0 << 2.0;
        // The step is held between 0.01 and 999: a step of 0 gives 1 + 0.01 = 1.01, and 5000 gives
        // 1 + 999 = 1000.
        QTest::newRow("a step of nothing is 0.01") << 1.0 << "" << 1 << 0.0 << 1.01;
        QTest::newRow("a step above 999 is 999") << 1.0 << "" << 1 << 5000.0 << 1000.0;
        // In binary, 0.1 + 0.2 comes to 0.30000000000000004, so this row fails the exact check in
        // steppedQuantity() unless the sum is rounded.
        QTest::newRow("four decimals") << 0.1 << "" << 1 << 0.2 << 0.3;
    }
    void steppedQuantity() {
        QFETCH(double, current);
        QFETCH(QString, typed);
        QFETCH(int, direction);
        QFETCH(double, storeStep);
        QFETCH(double, quantity);
        const double result = LineEntryStep::steppedQuantity(current, typed, direction, storeStep);
        // This comparison has a tolerance and would accept such a sum as 0.3. The one after it
        // compares 17 significant digits, enough to tell any two doubles apart.
        QCOMPARE(result, quantity);
        // Kept to 4 decimals, so the sum of steps never drifts.
        QCOMPARE(QString::number(result, 'g', 17), QString::number(std::round(result * 10000) / 10000, 'g', 17));
    }

    void chatUrl_data() {
        // An empty number means that no link is expected. Otherwise it holds the digits that must
        // end up in the link.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("number");
        QTest::newRow("spaces and signs dropped") << "+966 50-123 4567" << "Invoice 12" << "966501234567";
        QTest::newRow("Arabic words, & and % kept in the text")
            << "0501234567" << QStringLiteral("فاتورة 5 & 100%") << "0501234567";
        // In a query an unescaped & starts a new item, and + is often read back as a space, so
        // such characters must be escaped for the text to arrive unchanged.
        QTest::newRow("+ and = kept in the text") << "0501" << "a+b=c?" << "0501";
        // The Arabic-Indic digits are digits to Unicode, and QChar::isDigit() accepts them, but
        // only 0 to 9 may reach the link. Here 0, 5 and 1 remain.
        QTest::newRow("other digits are not dialled") << QStringLiteral("05٠1٢") << "x" << "051";
        QTest::newRow("only other digits: no chat") << QStringLiteral("٠٥٠١") << "x" << "";
        QTest::newRow("no phone: no chat") << "" << "x" << "";
        QTest::newRow("no digit: no chat") << "n/a" << "x" << "";
    }
    void chatUrl() {
        QFETCH(QString, phone);
        QFETCH(QString, message);
        QFETCH(QString, number);
        const std::optional<QUrl> url = InvoiceChatLink::chatUrl(phone, message);
        // A link must exist exactly when the row expects a number. The rows without one end here,
        // since there is no URL to take apart.
        QCOMPARE(url.has_value(), !number.isEmpty());
        if (!url) {
            return;
        }
        QCOMPARE(url->scheme(), QStringLiteral("https"));
        QCOMPARE(url->host(), QStringLiteral("wa.me"));
        QCOMPARE(url->path(), QStringLiteral("/") + number);
        // One query item, which the chat reads back as the whole message.
        const QUrlQuery query(*url);
        // A message with a bare & would show up here as more than one item.
        QCOMPARE(query.queryItems().size(), 1);
        QCOMPARE(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), message);
    }
};

// Nothing here needs a window, so a QCoreApplication is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestInvoiceEditorRules)
#include "tst_invoice_editor_rules.moc"
