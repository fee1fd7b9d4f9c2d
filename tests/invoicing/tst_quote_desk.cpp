// The price-quote desk without widgets: its lines (add and bump, quantity
// and price rules, unit prices from sale units, unit change with merge),
// what a save stores and reads back (stock-unit quantities and prices, the
// shared numbering, the stored total with tax), the saved list, the
// reprint, issuing a sale, the quote PDF in both languages and the
// customer search the desk offers.
#include "catalog/catalog_service.h"
#include "catalog/product_sale_unit_input.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/quote_desk_line_book.h"
#include "invoicing/quote_desk_workflow.h"
#include "invoicing/quote_pdf_builder.h"
#include "partners/partner_service.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "printing/report_export_helper.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/pdf_probe.h"
#include "support/test_rows.h"

#include "support/side_of.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {
// Covers the quote desk in two layers. Desk puts a line book over an in-memory catalogue to check
// the rules for single lines, while Shop runs the workflow against a database and reads the stored
// rows back with plain SQL. Lines count in the unit they were entered in, whereas storage counts
// in stock units: 3 boxes of 12 at 60 are stored as 36 at 5. Shop::lines() supplies the same cart
// worth 200 to the workflow and PDF tests, so their totals follow from that figure and the tax
// rate. Each test builds its own fixture and shares no state with the others.
const QString kBox = QStringLiteral("box");

// Leaving out price or cost keeps the field unset, which makes the book compute it from the
// product's own figure times the factor.
ProductSaleUnitRow unit(const QString& name, double factor, std::optional<double> price = std::nullopt,
                        std::optional<double> cost = std::nullopt) {
    ProductSaleUnitRow u;
    u.unitName = name;
    u.toBaseFactor = factor;
    u.salePrice = price;
    u.costPrice = cost;
    return u;
}

// An empty unitName leaves the product's unit unset instead of storing an empty text; tests use
// this to reach the fallback label.
ProductRow product(const QString& id, double price, double cost, std::vector<ProductSaleUnitRow> units = {},
                   const QString& unitName = QStringLiteral("piece")) {
    ProductRow p;
    p.id = id;
    p.name = QStringLiteral("Product ") + id;
    p.salePrice = price;
    p.costPrice = cost;
    if (!unitName.isEmpty()) {
        p.unitName = unitName;
    }
    p.saleUnits = std::move(units);
    return p;
}

// A line book over a fixed catalogue.
struct Desk {
    // The book's lookup reads this hash live, so a test can add or remove a product after the book
    // was built and the book sees it at its next lookup.
    QHash<QString, ProductRow> rows;
    QuoteDeskLineBook book;
    Desk() {
        // The lambda holds this, so a Desk must not be copied or moved. The pointer it returns
        // goes into rows and is good only until the hash changes; constFind keeps the lookup
        // itself from detaching the hash.
        book.setRowLookup([this](const QString& id) -> const ProductRow* {
            const auto it = rows.constFind(id);
            return it == rows.constEnd() ? nullptr : &it.value();
        });
        // Tea: 5 a piece, a box of 12 at 60 (cost 40), a pack of 6 without
        // its own price.
        add(product("tea", 5, 3, {unit(kBox, 12, 60, 40), unit("pack", 6)}));
        add(product("salt", 2, 1));
    }
    void add(const ProductRow& r) { rows.insert(r.id, r); }
    // The index is not checked, so a test has to know that the line exists.
    const QuoteDeskLine& line(int i) const { return book.lines()[static_cast<size_t>(i)]; }
};

// Builds a map keyed by stored column names. Unit, factor and product unit are variants so that a
// row can carry a missing value, or text where a number belongs.
QVariantMap item(const QString& productId, double quantity, double unitPrice, const QVariant& entryUnit,
                 const QVariant& factor, const QVariant& productUnit = QStringLiteral("piece")) {
    return {{"productId", productId},   {"productName", QStringLiteral("Product ") + productId},
            {"quantity", quantity},     {"unitPrice", unitPrice},
            {"entryUnitName", entryUnit}, {"toBaseFactor", factor},
            {"productUnitName", productUnit}};
}

// A shop on a real database: tea with a box of 12, salt, a customer.
struct Shop {
    CatalogTestScope scope;
    QString tea, salt, customer;
    // A snapshot taken once in the constructor. Later price changes in the database do not reach
    // it, and pointers into it stay good as long as the vector is left alone.
    std::vector<ProductRow> catalogue;
    Shop() {
        tea = scope.addProduct(QStringLiteral("Tea"), QStringLiteral("TEA-1"), 100);
        salt = scope.addProduct(QStringLiteral("Salt"), QStringLiteral("SALT-1"), 50);
        ProductSaleUnitInput box;
        box.unitName = kBox;
        box.toBaseFactor = 12;
        box.salePrice = 60;
        box.costPrice = 40;
        // The box has to be stored before the catalogue is read below; otherwise the snapshot
        // would hold tea without it and lines() could not switch to boxes.
        scope.service().catalog().replaceProductSaleUnits(tea, {box});
        customer = addCustomer(QStringLiteral("Huda"), QStringLiteral("0555 123"));
        catalogue = scope.service().catalog().listProducts(true);
    }
    InvoicingService& invoices() { return scope.service().invoicing(); }
    // Writes the row straight into the table, past the partner service. Without archivedAt the
    // column is left out of the insert, so the customer counts as active.
    QString addCustomer(const QString& name, const QString& phone, const QString& archivedAt = {}) {
        const QString id = UuidText::v4();
        QSqlDatabase db = scope.db();
        QVariantMap row{{"id", id}, {"organizationId", CatalogTestScope::kOrg}, {"branchId", CatalogTestScope::kBranch},
                        {"name", name}, {"phone", phone}, {"createdAt", "2026-01-01T00:00:00.000"}};
        if (!archivedAt.isEmpty()) {
            row.insert("archivedAt", archivedAt);
        }
        TestRows::insert(db, "customers", row);
        return id;
    }
    // Returns null for an unknown id, which the book takes as a product missing from the
    // catalogue.
    const ProductRow* row(const QString& id) const {
        for (const ProductRow& p : catalogue) {
            if (p.id == id) {
                return &p;
            }
        }
        return nullptr;
    }
    // The returned function holds this Shop, so a book built with it must not outlive the Shop.
    QuoteDeskLineBook::RowLookup lookup() const {
        return [this](const QString& id) { return row(id); };
    }
    // 3 boxes of tea at 60 and 2 salt at 10.
    QuoteDeskLineBook lines() const {
        // Tea is switched to boxes while it is the only line, because a line that changes its unit
        // moves to the end. Done after adding salt, the indexes used here would point at the wrong
        // lines.
        QuoteDeskLineBook book(lookup());
        book.addOrBumpProduct(*row(tea));
        book.changeSaleUnit(0, kBox);
        book.setQty(0, 3);
        book.addOrBumpProduct(*row(salt));
        // Salt starts at quantity 1 and goes to 2. The cart is then 3 × 60 + 2 × 10 = 200.
        book.bumpQty(1, 1);
        return book;
    }
    // The stored row as it is, column by column.
    QVariantMap header(const QString& id) {
        QSqlDatabase db = scope.db();
        // A missing row gives an empty map, so a value read from it is an invalid variant and not
        // an error.
        return Sql::row(db, "SELECT * FROM salesInvoices WHERE id = ?", {id}).value_or(QVariantMap());
    }
    std::vector<QVariantMap> items(const QString& id) {
        QSqlDatabase db = scope.db();
        // Ordering by rowid keeps the items in the order they were inserted, which lets the tests
        // address tea as 0 and salt as 1.
        return Sql::rows(db, "SELECT * FROM salesInvoiceItems WHERE invoiceId = ? ORDER BY rowid", {id});
    }
    double number(const QString& sql, const QVariantList& binds = {}) {
        QSqlDatabase db = scope.db();
        const auto v = Sql::scalar(db, sql, binds);
        // No result reads as 0.
        return v ? v->toDouble() : 0.0;
    }
};
} // namespace

// Numbers such as 0001 are expected exactly, which works because each test with a Shop begins with
// a new database and an unused sequence.
class TestQuoteDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addingBumpsTheStockUnitLine() {
        Desk d;
        auto first = d.book.addOrBumpProduct(d.rows["tea"]);
        QVERIFY(first.added);
        auto second = d.book.addOrBumpProduct(d.rows["tea"]);
        QVERIFY(!second.added);
        // The same index comes back for a bump, so a caller can point at the line whether it was
        // added or found.
        QCOMPARE(second.index, 0);
        QCOMPARE(d.book.count(), 1);
        QCOMPARE(d.line(0).entryQty, 2.0);
        QCOMPARE(d.line(0).entryPrice, 5.0);
        QCOMPARE(d.line(0).entryCost, 3.0);
        QCOMPARE(d.line(0).unitKey, QuoteDeskLine::kBaseUnit);
        QCOMPARE(d.line(0).unitLabel, QStringLiteral("piece"));
        QCOMPARE(d.line(0).key(), QStringLiteral("tea|__base__"));
        // A row without id adds nothing; one without a name shows its id
        // and, without a unit name, the stock-unit label.
        ProductRow blank;
        // Index -1 says that no line was touched.
        QCOMPARE(d.book.addOrBumpProduct(blank).index, -1);
        ProductRow nameless = product("x9", 1, 0, {}, QString());
        nameless.name.clear();
        d.book.addOrBumpProduct(nameless);
        QCOMPARE(d.line(1).productName, QStringLiteral("x9"));
        QCOMPARE(d.line(1).unitLabel, QStringLiteral("وحدة المخزون والسعر"));
        // Once the line is in boxes, adding the product starts a new
        // stock-unit line beside it.
        d.book.changeSaleUnit(0, kBox);
        // The box line moved behind x9 when its key changed, so two lines exist already and the
        // new stock-unit line lands at index 2.
        const auto again = d.book.addOrBumpProduct(d.rows["tea"]);
        QVERIFY(again.added);
        QCOMPARE(d.book.count(), 3);
        QCOMPARE(d.line(2).unitKey, QuoteDeskLine::kBaseUnit);
    }

    void bumpAndSetQuantity_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("expected"); // 0: the line is gone
        QTest::newRow("minus on 1 removes") << 1.0 << -1.0 << 0.0;
        // 0.5 - 1 is below zero, and the line goes just as it does at exactly 0.
        QTest::newRow("minus on 0.5 removes") << 0.5 << -1.0 << 0.0;
        QTest::newRow("plus on 2.5") << 2.5 << 1.0 << 3.5;
        // 1.5 - 1 leaves 0.5, which is still above zero, so a fraction of a unit stays on the
        // quote.
        QTest::newRow("minus on 1.5") << 1.5 << -1.0 << 0.5;
        QTest::newRow("plus on 2") << 2.0 << 1.0 << 3.0;
        QTest::newRow("minus on 3") << 3.0 << -1.0 << 2.0;
    }
    void bumpAndSetQuantity() {
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(double, expected);
        Desk d;
        d.book.addOrBumpProduct(d.rows["salt"]);
        // The second line is a witness: after a removal tea must have moved to index 0, which
        // shows that the right line went.
        d.book.addOrBumpProduct(d.rows["tea"]);
        d.book.setQty(0, start);
        d.book.bumpQty(0, step);
        if (expected == 0) {
            QCOMPARE(d.book.count(), 1);
            QCOMPARE(d.line(0).productId, QStringLiteral("tea"));
        } else {
            QCOMPARE(d.book.count(), 2);
            QCOMPARE(d.line(0).productId, QStringLiteral("salt"));
            QCOMPARE(d.line(0).entryQty, expected);
        }
    }

    void typedNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1,5" << true << 1.5;
        QTest::newRow("spaces") << "  12 " << true << 12.0;
        // Reading a negative number is not refused here. The edit it feeds decides: a quantity
        // removes the line, a price becomes 0.
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("minus alone") << "-" << false << 0.0;
    }
    void typedNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const auto v = QuoteDeskLineBook::parseTyped(text);
        QCOMPARE(v.has_value(), reads);
        // The value is read only when there is one; dereferencing an empty optional is undefined.
        if (reads) {
            QCOMPARE(*v, value);
        }
    }

    void quantityAndPriceEdits() {
        Desk d;
        d.book.addOrBumpProduct(d.rows["tea"]);
        d.book.addOrBumpProduct(d.rows["salt"]);
        // A typed quantity of 0 or below removes the line; a number keeps
        // the line in its place.
        d.book.setQty(0, 4.25);
        QCOMPARE(d.line(0).entryQty, 4.25);
        QCOMPARE(d.line(0).productId, QStringLiteral("tea"));
        // Tea goes, so from here on index 0 means salt.
        d.book.setQty(0, -2);
        QCOMPARE(d.book.count(), 1);
        QCOMPARE(d.line(0).productId, QStringLiteral("salt"));
        // Not a number: nothing changes.
        d.book.setQty(0, std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(d.book.count(), 1);
        // A negative price becomes 0; cost, unit and quantity stay.
        d.book.setPrice(0, -5);
        QCOMPARE(d.line(0).entryPrice, 0.0);
        QCOMPARE(d.line(0).entryCost, 1.0);
        d.book.setPrice(0, 7.5);
        QCOMPARE(d.line(0).entryPrice, 7.5);
        QCOMPARE(d.line(0).entryQty, 1.0);
        // Whole quantities print without decimals, others with two.
        QCOMPARE(QuoteDeskLineBook::fmtQty(3), QStringLiteral("3"));
        QCOMPARE(QuoteDeskLineBook::fmtQty(2.5), QStringLiteral("2.50"));
        // The double nearest to 1.005 lies slightly below it, so rounding to two places gives 1.00
        // and not 1.01.
        QCOMPARE(QuoteDeskLineBook::fmtQty(1.005), QStringLiteral("1.00"));
    }

    void saleUnitPrices_data() {
        QTest::addColumn<QString>("unitKey");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("cost");
        QTest::newRow("stock unit") << "__base__" << 1.0 << 5.0 << 3.0;
        QTest::newRow("own price and cost") << "box" << 12.0 << 60.0 << 40.0;
        // Both sides are compared trimmed and without regard to case, so a name typed differently
        // still finds the box.
        QTest::newRow("names ignore case and blanks") << " BOX " << 12.0 << 60.0 << 40.0;
        // The pack has neither price nor cost of its own: 5 × 6 = 30 and 3 × 6 = 18.
        QTest::newRow("no own price: stock price times factor") << "pack" << 6.0 << 30.0 << 18.0;
        // The bag's factor is 0, which is not usable, so it is treated as one stock unit at 5 and
        // 3.
        QTest::newRow("no price, no valid factor: stock price") << "bag" << 1.0 << 5.0 << 3.0;
        // Two entries share this name. The one with factor 0 is passed over for the prices, so 5 ×
        // 24 = 120 and 3 × 24 = 72.
        QTest::newRow("first valid match wins") << "crate" << 24.0 << 120.0 << 72.0;
        QTest::newRow("unknown unit") << "tray" << 1.0 << 5.0 << 3.0;
    }
    void saleUnitPrices() {
        QFETCH(QString, unitKey);
        QFETCH(double, factor);
        QFETCH(double, price);
        QFETCH(double, cost);
        const ProductRow tea = product("tea", 5, 3,
                                       {unit(kBox, 12, 60, 40), unit("pack", 6), unit("bag", 0), unit("crate", 0),
                                        unit("crate", 24)});
        // The crate row's factor column shows the 24 behind its prices; the factor function itself
        // answers 1 for that name.
        QCOMPARE(QuoteDeskLineBook::saleUnitToBaseFactor(tea, unitKey), unitKey == "crate" ? 1.0 : factor);
        QCOMPARE(QuoteDeskLineBook::saleUnitEntryPrice(tea, unitKey), price);
        QCOMPARE(QuoteDeskLineBook::saleUnitEntryCost(tea, unitKey), cost);
    }

    void saleUnitChoices() {
        const ProductRow tea = product("tea", 5, 3, {unit(" box ", 12), unit("  ", 3), unit("pack", 6), unit("box", 12)});
        // The stock unit comes first, then the names in catalogue order: trimmed, the blank one
        // left out and the repeated one kept.
        QCOMPARE(QuoteDeskLineBook::saleUnitChoices(tea),
                 (QStringList{"__base__", "box", "pack", "box"}));
        QVERIFY(QuoteDeskLineBook::productHasAltSaleUnits(tea));
        ProductRow plain = product("salt", 2, 1);
        QCOMPARE(QuoteDeskLineBook::saleUnitChoices(plain), QStringList{"__base__"});
        QVERIFY(!QuoteDeskLineBook::productHasAltSaleUnits(plain));
        // An unset unit list is a different state from the empty one checked before, and it must
        // give the same single choice.
        plain.saleUnits.reset();
        QCOMPARE(QuoteDeskLineBook::saleUnitChoices(plain), QStringList{"__base__"});
    }

    void unitChangeKeepsQuantityAndMerges() {
        Desk d;
        d.book.addOrBumpProduct(d.rows["tea"]);
        d.book.setQty(0, 3);
        d.book.addOrBumpProduct(d.rows["salt"]);
        // Three pieces become three boxes at the box's price and cost, and
        // the re-keyed line moves to the end.
        QCOMPARE(d.book.changeSaleUnit(0, kBox), 1);
        QCOMPARE(d.line(1).entryQty, 3.0);
        QCOMPARE(d.line(1).entryPrice, 60.0);
        QCOMPARE(d.line(1).entryCost, 40.0);
        QCOMPARE(d.line(1).toBaseFactor, 12.0);
        QCOMPARE(d.line(1).unitLabel, kBox);
        QCOMPARE(d.line(1).key(), QStringLiteral("tea|box"));
        // Stored in stock units: 3 boxes of 12 at 60 are 36 at 5.
        const auto inputs = d.book.toLineInputs();
        // The quantity is multiplied by the factor and the price divided by it, 3 × 12 = 36 and 60
        // / 12 = 5, so the line total stays 180.
        QCOMPARE(inputs[1].quantity, 36.0);
        QCOMPARE(inputs[1].unitPrice, 5.0);
        QCOMPARE(inputs[1].unitLabel.value_or(QString()), kBox);
        QCOMPARE(inputs[1].entryFactor, 12.0);
        // The same unit again keeps the place but drops a typed price.
        d.book.setPrice(1, 55);
        QCOMPARE(d.book.changeSaleUnit(1, kBox), 1);
        QCOMPARE(d.line(1).entryPrice, 60.0);
        // A second tea line in pieces switched to boxes merges into the box
        // line: quantities add, the box's price and cost are kept.
        d.book.addOrBumpProduct(d.rows["tea"]);
        d.book.setQty(2, 2);
        // A price typed on the target line shows which one survives: after the merge it is the
        // catalogue's 60, not 58. The quantity is 3 + 2 = 5.
        d.book.setPrice(1, 58);
        QCOMPARE(d.book.changeSaleUnit(2, kBox), 1);
        QCOMPARE(d.book.count(), 2);
        QCOMPARE(d.line(1).entryQty, 5.0);
        QCOMPARE(d.line(1).entryPrice, 60.0);
        QCOMPARE(d.line(1).entryCost, 40.0);
        // Back to the stock unit: label from the product, factor 1.
        d.book.changeSaleUnit(1, QuoteDeskLine::kBaseUnit);
        QCOMPARE(d.line(1).unitLabel, QStringLiteral("piece"));
        QCOMPARE(d.line(1).toBaseFactor, 1.0);
        QCOMPARE(d.line(1).entryQty, 5.0);
        QCOMPARE(d.line(1).entryPrice, 5.0);
        // Salt has no other units; a product gone from the catalogue
        // cannot change either.
        QVERIFY(!d.book.lineCanChangeUnit(d.line(0)));
        // A refused change returns -1 and leaves the line as it was.
        QCOMPARE(d.book.changeSaleUnit(0, kBox), -1);
        QVERIFY(d.book.lineCanChangeUnit(d.line(1)));
        // The lookup now returns null for tea. The line stays in the book, but its units can no
        // longer be known, so the change is refused.
        d.rows.remove("tea");
        QVERIFY(!d.book.lineCanChangeUnit(d.line(1)));
        QCOMPARE(d.book.changeSaleUnit(1, kBox), -1);
        QCOMPARE(d.line(1).unitKey, QuoteDeskLine::kBaseUnit);
    }

    void figuresCarryTheTax() {
        Desk d;
        d.book.addOrBumpProduct(d.rows["tea"]);
        d.book.changeSaleUnit(0, kBox);
        d.book.setQty(0, 3);
        QCOMPARE(d.book.cartSubtotal(), 180.0);
        const QuoteDeskFigures f = d.book.figures(15);
        QCOMPARE(f.subtotal, 180.0);
        // 15 percent of 180 is 27, and 180 + 27 = 207.
        QCOMPARE(f.taxAmount, 27.0);
        QCOMPARE(f.total, 207.0);
        // The columns are name, unit, quantity, price and line total, in entry units; money has
        // two decimals and the whole quantity none.
        QCOMPARE(d.book.printableRows(),
                 (QList<QStringList>{{"Product tea", "box", "3", "60.00", "180.00"}}));
        QCOMPARE(d.book.figures(0).total, 180.0);
    }

    void storedItemsComeBackAsLines() {
        Desk d;
        d.add(product("bare", 4, 2, {}, QString()));
        // Seven stored items become four lines, in the order in which each product and unit first
        // appears.
        const std::vector<QVariantMap> stored{
            item("tea", 36, 5, kBox, 12),                 // 3 boxes at 60
            item("tea", 2, 5, QVariant(), QVariant()),   // stock unit, no label
            item("tea", 3, 5.5, "piece", 1),             // the stock unit by name: merged
            item("tea", 12, 4.5, kBox, 12),              // same unit: merged, its price wins
            item("bare", 1, 4, QStringLiteral("وحدة المخزون والسعر"), 1, QVariant()),
            item("gone", 2, 7, QVariant(), "abc"),        // product not in the catalogue
            item("", 1, 1, QVariant(), 1),               // no product: skipped
        };
        // The maps are turned into typed item rows first, so this also covers how a missing or
        // unreadable column is read.
        const auto lines = QuoteDeskLineBook::linesFromStoredItems(
            RowColumns::all<InvoiceItemRow>(stored), [&d](const QString& id) -> const ProductRow* {
                const auto it = d.rows.constFind(id);
                return it == d.rows.constEnd() ? nullptr : &it.value();
            });
        QCOMPARE(lines.size(), size_t(4));
        QCOMPARE(lines[0].key(), QStringLiteral("tea|box"));
        // 36 / 12 = 3 boxes from the first item and 12 / 12 = 1 from the fourth make 4. The later
        // item's price wins: 4.5 × 12 = 54.
        QCOMPARE(lines[0].entryQty, 4.0);
        QCOMPARE(lines[0].entryPrice, 54.0);
        // The cost is the product's stock cost times the factor, 3 × 12 = 36, not the box's own
        // cost of 40.
        QCOMPARE(lines[0].entryCost, 36.0);
        QCOMPARE(lines[1].key(), QStringLiteral("tea|__base__"));
        QCOMPARE(lines[1].unitLabel, QStringLiteral("piece"));
        // The unlabelled item and the one labelled "piece" both mean the stock unit: 2 + 3 = 5, at
        // the later price of 5.5.
        QCOMPARE(lines[1].entryQty, 5.0);
        QCOMPARE(lines[1].entryPrice, 5.5);
        // This product has no unit name to compare the label with, so the stored label becomes the
        // key instead of the base-unit key.
        QCOMPARE(lines[2].key(), QStringLiteral("bare|وحدة المخزون والسعر"));
        QCOMPARE(lines[2].toBaseFactor, 1.0);
        // Without a catalogue row the name and the unit come from the stored item. The unreadable
        // factor falls back to 1, and the unknown cost to 0.
        QCOMPARE(lines[3].productName, QStringLiteral("Product gone"));
        QCOMPARE(lines[3].unitLabel, QStringLiteral("piece"));
        QCOMPARE(lines[3].toBaseFactor, 1.0);
        QCOMPARE(lines[3].entryCost, 0.0);
    }

    void savingStoresStockUnitsAndTheTaxedTotal() {
        Shop shop;
        QuoteDeskWorkflow desk(shop.invoices());
        const QuoteDeskLineBook lines = shop.lines();
        // Counted before the save, because stocking the shop may already have written movements;
        // only the difference matters.
        const qint64 movements = shop.scope.count("SELECT COUNT(*) FROM stockMovements");
        // The fourth argument is the id of the quote being edited. Leaving it unset asks for a new
        // one.
        const auto saved = desk.save(lines, shop.customer, QStringLiteral("Huda"), std::nullopt, 15);
        // The number the service allocated, not an empty one.
        QCOMPARE(saved.number, QStringLiteral("0001"));
        const QVariantMap h = shop.header(saved.id);
        QCOMPARE(h.value("invoiceStatus").toString(), QStringLiteral("quote"));
        QCOMPARE(h.value("paymentType").toString(), QStringLiteral("cash"));
        QCOMPARE(h.value("notes").toString(), QStringLiteral("عرض سعر من مكتب العروض"));
        QCOMPARE(h.value("paidAmount").toDouble(), 0.0);
        QCOMPARE(h.value("totalsFormat").toInt(), 1);
        QCOMPARE(h.value("taxPercent").toDouble(), 15.0);
        QCOMPARE(h.value("lineSubtotal").toDouble(), 200.0);
        // The stored total includes the tax, 200 + 30 = 230, while lineSubtotal keeps the 200
        // before tax.
        QCOMPARE(h.value("total").toDouble(), 200.0 * 1.15);
        QCOMPARE(h.value("customerId").toString(), shop.customer);
        // What the success view and the PDF show is what was stored.
        QCOMPARE(saved.print.figures.total, h.value("total").toDouble());
        QCOMPARE(saved.print.figures.subtotal, 200.0);
        // The tax shown is the difference between stored total and subtotal, so the three printed
        // figures add up.
        QCOMPARE(saved.print.figures.taxAmount, h.value("total").toDouble() - 200.0);
        QCOMPARE(saved.print.customerName.value_or(QString()), QStringLiteral("Huda"));
        QCOMPARE(saved.print.rows.size(), 2);
        const auto items = shop.items(saved.id);
        QCOMPARE(items.size(), size_t(2));
        // The quantity is in pieces, while the entry unit and its factor are stored beside it.
        // Those two columns are what lets a later load bring the 3 boxes back.
        QCOMPARE(items[0].value("quantity").toDouble(), 36.0);
        QCOMPARE(items[0].value("unitPrice").toDouble(), 5.0);
        QCOMPARE(items[0].value("lineTotal").toDouble(), 180.0);
        QCOMPARE(items[0].value("entryUnitName").toString(), kBox);
        QCOMPARE(items[0].value("toBaseFactor").toDouble(), 12.0);
        QCOMPARE(items[1].value("quantity").toDouble(), 2.0);
        QCOMPARE(items[1].value("toBaseFactor").toDouble(), 1.0);
        // Nothing moved.
        QCOMPARE(shop.scope.count("SELECT COUNT(*) FROM stockMovements"), movements);
        QCOMPARE(shop.scope.count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
        QCOMPARE(shop.scope.count("SELECT COUNT(*) FROM partnerLedger"), qint64(0));
        // The quote names 36 pieces of tea, yet the full stock of 100 is still there.
        QCOMPARE(shop.scope.stockQty(shop.tea), 100.0);
        // Nothing to save is refused before the service is asked.
        QCOMPARE(CatalogTestScope::refusal([&] {
                     desk.save(QuoteDeskLineBook(shop.lookup()), std::nullopt, std::nullopt, std::nullopt, 15);
                 }),
                 QStringLiteral("أضف أصنافاً أولاً."));
        // The refused save left no row behind; the one counted is the quote saved above.
        QCOMPARE(shop.scope.count("SELECT COUNT(*) FROM salesInvoices"), qint64(1));
    }

    void editingKeepsIdAndNumberAndComesBackInEntryUnits() {
        Shop shop;
        QuoteDeskWorkflow desk(shop.invoices());
        const auto first = desk.save(shop.lines(), shop.customer, QStringLiteral("Huda"), std::nullopt, 0);
        // Quotes and sales share one sequence: the next quote is 0003.
        InvoiceCreateInput sale;
        sale.invoiceDate = QDateTime::currentDateTime();
        sale.paymentKind = PaymentKind::Cash;
        // The sale takes number 0002, which the later check for 0003 depends on.
        sale.lines = {InvoiceLineInput{shop.salt, 1, 2, std::nullopt, 1}};
        shop.invoices().createSale(sale);
        QSqlDatabase db = shop.scope.db();
        // The quote is backdated so that the check after the second save can tell whether the date
        // was renewed.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = '2025-01-01T08:00:00.000' WHERE id = ?", {first.id});

        // Loading takes the customer name shown in the list, an optional lookup for names by id,
        // and the product lookup.
        const auto loaded = desk.loadForEdit(first.id, QStringLiteral("Huda"), {}, shop.lookup());
        QCOMPARE(loaded.number, QStringLiteral("0001"));
        QCOMPARE(loaded.customerId.value_or(QString()), shop.customer);
        QCOMPARE(loaded.customerName.value_or(QString()), QStringLiteral("Huda"));
        QCOMPARE(loaded.lines.size(), size_t(2));
        QCOMPARE(loaded.lines[0].key(), shop.tea + QStringLiteral("|box"));
        QCOMPARE(loaded.lines[0].entryQty, 3.0);
        QCOMPARE(loaded.lines[0].entryPrice, 60.0);
        // Cost is not read from the stored item: it is the product's stock cost times the factor,
        // 6 × 12 = 72, not the box's own 40.
        QCOMPARE(loaded.lines[0].entryCost, 6.0 * 12);
        // Salt has no unit name: its stock-unit line was stored under the
        // stock-unit label and comes back keyed by it, at factor 1.
        QCOMPARE(loaded.lines[1].unitKey, QStringLiteral("وحدة المخزون والسعر"));
        QCOMPARE(loaded.lines[1].toBaseFactor, 1.0);
        QCOMPARE(loaded.lines[1].entryQty, 2.0);

        QuoteDeskLineBook edited(shop.lookup());
        // The loaded lines go into a new book before any change, the same path an editor takes
        // from opening a quote to saving it.
        edited.setLines(loaded.lines);
        edited.setQty(1, 5);
        // Passing the loaded id overwrites that quote. The customer is left out this time, which
        // has to clear the stored one instead of keeping it.
        const auto second = desk.save(edited, std::nullopt, std::nullopt, loaded.id, 10);
        QCOMPARE(second.id, first.id);
        QCOMPARE(second.number, QStringLiteral("0001"));
        const QVariantMap h = shop.header(first.id);
        // Dates stored in this form sort as text, so a renewed date from 2026 on compares greater,
        // while the backdated 2025 one would not.
        QVERIFY(h.value("invoiceDate").toString() > QStringLiteral("2026"));
        // Salt went from 2 to 5 at 10, so the lines are 180 + 50 and the total with 10 percent tax
        // is 253.
        QCOMPARE(h.value("total").toDouble(), (180.0 + 50.0) * 1.1);
        QVERIFY(h.value("customerId").isNull());
        // Still two items: the old ones are replaced by a save and not added to.
        QCOMPARE(shop.items(first.id).size(), size_t(2));
        const auto next = desk.save(shop.lines(), std::nullopt, std::nullopt, std::nullopt, 0);
        QCOMPARE(next.number, QStringLiteral("0003"));
        QVERIFY(!next.print.customerName);

        // A quote without a customer comes back without one, whatever the
        // list called it; the name of a known customer is found by id.
        const auto walkIn = desk.loadForEdit(first.id, QStringLiteral("عميل نقدي"), {}, shop.lookup());
        QVERIFY(!walkIn.customerId);
        const auto third = desk.save(shop.lines(), shop.customer, std::nullopt, std::nullopt, 0);
        // The list name is empty here, so the lookup by id has to supply it.
        const auto named = desk.loadForEdit(
            third.id, QString(), [&](const QString& id) { return id == shop.customer ? QStringLiteral("Huda") : QString(); },
            shop.lookup());
        QCOMPARE(named.customerName.value_or(QString()), QStringLiteral("Huda"));
        // With neither a list name nor a lookup the id itself stands in, so the customer stays
        // visible as set.
        const auto unnamed = desk.loadForEdit(third.id, QString(), {}, shop.lookup());
        QCOMPARE(unnamed.customerName.value_or(QString()), shop.customer);
    }

    void documentsThatAreNoQuoteDoNotOpen() {
        Shop shop;
        QuoteDeskWorkflow desk(shop.invoices());
        const auto saved = desk.save(shop.lines(), std::nullopt, std::nullopt, std::nullopt, 0);
        InvoiceCreateInput sale;
        sale.invoiceDate = QDateTime::currentDateTime();
        sale.paymentKind = PaymentKind::Cash;
        sale.lines = {InvoiceLineInput{shop.salt, 1, 2, std::nullopt, 1}};
        // A sale lives in the same table as the quotes, so its id does exist; the document's
        // status is what has to keep it out.
        const QString saleId = shop.invoices().createSale(sale).invoiceId;
        const QString openFailed = QStringLiteral("تعذر فتح عرض السعر.");
        QCOMPARE(CatalogTestScope::refusal([&] { desk.loadForEdit(saleId, {}, {}, shop.lookup()); }), openFailed);
        QCOMPARE(CatalogTestScope::refusal([&] { desk.loadForEdit("nope", {}, {}, shop.lookup()); }), openFailed);
        // Reprinting fails with its own message, so the user can tell which action was refused.
        QCOMPARE(CatalogTestScope::refusal([&] { desk.reprint("nope", std::nullopt); }),
                 QStringLiteral("تعذر طباعة العرض."));
        // Saving over a deleted quote is refused and changes nothing.
        desk.deleteQuote(saved.id);
        QCOMPARE(CatalogTestScope::refusal([&] { desk.loadForEdit(saved.id, {}, {}, shop.lookup()); }), openFailed);
        // The edit target here is the posted sale. Without the refusal the quote's two lines would
        // replace its single one, which the count below would show.
        QCOMPARE(CatalogTestScope::refusal([&] { desk.save(shop.lines(), std::nullopt, std::nullopt, saleId, 0); }),
                 QStringLiteral("هذه الوثيقة ليست عرض سعر."));
        QCOMPARE(shop.items(saleId).size(), size_t(1));
    }

    void savedListAndReprintUseTheStoredTotal() {
        Shop shop;
        QuoteDeskWorkflow desk(shop.invoices());
        const auto older = desk.save(shop.lines(), std::nullopt, std::nullopt, std::nullopt, 15);
        QSqlDatabase db = shop.scope.db();
        // An old date fixes the order, since the list shows the newest first, and gives a known
        // value for the date format, which drops the seconds.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = '2026-03-05T14:07:09.123' WHERE id = ?", {older.id});
        const auto newer = desk.save(shop.lines(), shop.customer, QStringLiteral("Huda"), std::nullopt, 0);
        const auto rows = desk.savedQuotes();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].id, newer.id);
        QCOMPARE(QuoteDeskWorkflow::listTitle(rows[0]), QStringLiteral("عرض 0002"));
        QCOMPARE(QuoteDeskWorkflow::listCustomer(rows[0]), QStringLiteral("Huda"));
        QCOMPARE(QuoteDeskWorkflow::listCustomer(rows[1]), QStringLiteral("عميل نقدي"));
        QCOMPARE(QuoteDeskWorkflow::listDate(rows[1]), QStringLiteral("2026/03/05 14:07"));
        QCOMPARE(rows[1].total, 200.0 * 1.15);
        // A date that cannot be parsed is shown as it is stored, so the list entry is not left
        // blank.
        InvoiceListRow odd;
        odd.invoiceDate = QStringLiteral("yesterday");
        QCOMPARE(QuoteDeskWorkflow::listDate(odd), QStringLiteral("yesterday"));

        // The reprint shows the entry units and the stored total with its
        // tax, even after the catalogue prices changed.
        Sql::exec(db, "UPDATE products SET salePrice = 99");
        // The second listed quote has no customer, and the print leaves the name unset instead of
        // printing the list's label.
        const QuotePrint print = desk.reprint(older.id, rows[1].partnerName);
        QCOMPARE(print.number, QStringLiteral("0001"));
        QVERIFY(!print.customerName);
        // The 36 stored pieces at 5 are shown as 3 boxes at 60 again, and the price of 99 set
        // above does not appear.
        QCOMPARE(print.rows.first(), (QStringList{"Tea", "box", "3", "60.00", "180.00"}));
        QCOMPARE(print.rows.last(), (QStringList{"Salt", "وحدة المخزون والسعر", "2", "10.00", "20.00"}));
        QCOMPARE(print.figures.total, 200.0 * 1.15);
        QCOMPARE(print.figures.subtotal, 200.0);
        QCOMPARE(print.figures.taxPercent, 15.0);
        // An absolute tolerance absorbs the rounding of floating-point arithmetic on the total and
        // the subtotal.
        QVERIFY(std::fabs(print.figures.taxAmount - 30.0) < 1e-9);
        // A stored total that disagrees with the lines is the one printed.
        Sql::exec(db, "UPDATE salesInvoices SET total = 300 WHERE id = ?", {older.id});
        QCOMPARE(desk.reprint(older.id, std::nullopt).figures.total, 300.0);

        desk.deleteQuote(older.id);
        QCOMPARE(desk.savedQuotes().size(), size_t(1));
        // Deleting keeps the row and its number; only the status changes, and the list leaves it
        // out.
        QCOMPARE(shop.header(older.id).value("invoiceStatus").toString(), QStringLiteral("voided"));
    }

    void issuingASalePostsTheQuote() {
        Shop shop;
        QuoteDeskWorkflow desk(shop.invoices());
        const auto saved = desk.save(shop.lines(), shop.customer, QStringLiteral("Huda"), std::nullopt, 15);
        const auto sale = desk.issueSale(saved.id);
        // Issuing creates a second document with the next number from the shared sequence instead
        // of turning the quote into a sale.
        QCOMPARE(sale.number, QStringLiteral("0002"));
        QCOMPARE(sale.total, 200.0 * 1.15);
        const QVariantMap h = shop.header(sale.saleId);
        QCOMPARE(InvoiceHeaderRow::fromMap(h, DocumentSide::Sale).status, InvoiceStatus::Posted);
        QCOMPARE(h.value("total").toDouble(), 200.0 * 1.15);
        QCOMPARE(h.value("customerId").toString(), shop.customer);
        // Stock drops by stock units: 3 boxes take 36 pieces of the 100, and 2 of the 50 salt
        // leave 48.
        QCOMPARE(shop.scope.stockQty(shop.tea), 100.0 - 36);
        QCOMPARE(shop.scope.stockQty(shop.salt), 48.0);
        // The whole taxed total of 230 is received as cash at once.
        QCOMPARE(shop.number("SELECT COALESCE(SUM(amount), 0) FROM cashTransactions WHERE transactionType = 'in'"),
                 200.0 * 1.15);
        // The quote stays as it was, beside the sale made from it.
        QCOMPARE(shop.header(saved.id).value("invoiceStatus").toString(), QStringLiteral("quote"));
        // A sale cannot serve as the source of another sale; only quotes are accepted.
        QCOMPARE(CatalogTestScope::refusal([&] { desk.issueSale(sale.saleId); }), QStringLiteral("تعذر فتح عرض السعر."));
    }

    void quotePdf_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("expected");
        // The figures belong to Shop::lines() at 15 percent: 200 before tax, 30 tax, 230 in total.
        QTest::newRow("arabic") << false
                                << QStringList{"عرض سعر", "تنبيه: عرض سعر غير ملزم", "رقم العرض: 0007",
                                               "العميل: Huda", "التاريخ: 2026-03-05 14:07:09",
                                               "المجموع قبل الضريبة: 200.00",
                                               "الضريبة 15%: 30.00", "الإجمالي: 230.00", "المبلغ كتابة:", "المنتج",
                                               "الوحدة", "الكمية", "السعر", "Tea", "60.00", "180.00"};
        QTest::newRow("english") << true
                                 << QStringList{"Price quote", "Notice: Non-binding price quote", "Quote no.: 0007",
                                                "Customer: Huda", "Date: 2026-03-05 14:07:09",
                                                "Subtotal: 200.00",
                                                "Tax 15%: 30.00", "Total: 230.00", "Amount in words:",
                                                "two hundred thirty", "Product", "Unit", "Qty", "Price", "Tea", "180.00"};
    }
    void quotePdf() {
        QFETCH(bool, english);
        QFETCH(QStringList, expected);
        Shop shop;
        QuotePrint print;
        print.number = QStringLiteral("0007");
        // The blanks around the name are there to be trimmed: the document is expected to read
        // "Customer: Huda".
        print.customerName = QStringLiteral(" Huda ");
        print.rows = shop.lines().printableRows();
        for (QStringList& row : print.rows) {
            row[0] = row[0] == QStringLiteral("Product ") + shop.tea ? QStringLiteral("Tea") : row[0];
        }
        print.figures = QuoteDeskFigures::of(shop.lines().toLineInputs(), 15);
        // A fixed time keeps the date line predictable; the builder takes the time as an argument
        // instead of reading the clock.
        const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
        const QStringList header = QuotePdfBuilder::headerLines(print, english, at);
        QCOMPARE(header.size(), 9);
        // The separator is a marker line inside the header list; its place matters because the
        // builder has to recognise it and draw a rule there.
        QCOMPARE(header[4], ReportExportHelper::infoSeparatorLine());
        const QList<QStringList> rows = QuotePdfBuilder::tableRows(print, english);
        // Two product rows are followed by three more. The last has its first three cells blank
        // and carries the total in the fifth column.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.last().mid(0, 3), (QStringList{"", "", ""}));
        QCOMPARE(rows.last()[4], QStringLiteral("230.00"));

        const PdfProbe pdf(QuotePdfBuilder::build(print, english, at));
        QVERIFY(pdf.isValid());
        QCOMPARE(pdf.pageCount(), 1);
        const QSizeF a4 = pdf.pageSizes().first();
        // An A4 page is 595.28 by 841.89 points; the tolerance of one point allows for rounding in
        // the file.
        QVERIFY(std::fabs(a4.width() - 595.28) < 1 && std::fabs(a4.height() - 841.89) < 1);
        const QString text = pdf.text();
        // The separator is drawn as a rule, not written in box-drawing
        // characters no bundled font has.
        QVERIFY2(!text.contains(QChar(0x2500)), qPrintable(text));
        for (const QString& piece : expected) {
            // Mixed Arabic and Latin runs may change order in extraction:
            // there every word is looked for on its own.
            const QStringList words = english ? QStringList{piece} : piece.split(QLatin1Char(' '));
            for (QString w : words) {
                // The colon is dropped in Arabic because extraction may place it apart from the
                // word it follows.
                if (!english && w.endsWith(QLatin1Char(':'))) {
                    w.chop(1);
                }
                // Normalising the expected word puts it in the form the extracted text is compared
                // in; the failure message carries the full text, since a missing word alone
                // explains little.
                QVERIFY2(text.contains(PdfProbe::normalize(w)), qPrintable(w + QStringLiteral(" missing in: ") + text));
            }
        }
        // The table reads from the right in Arabic, from the left in English.
        const auto product = pdf.findWord(QStringLiteral("Tea"));
        const auto lineTotal = pdf.findWord(QStringLiteral("180.00"));
        // A word that was not found has a negative position, which would make the comparison below
        // meaningless.
        QVERIFY(product.xMin >= 0 && lineTotal.xMin >= 0);
        // The product is the first column, so in Arabic it lies to the right of the line total and
        // has the larger x.
        QCOMPARE(product.xMin > lineTotal.xMin, !english);

        // Without a customer there is no customer line.
        print.customerName = QStringLiteral("  ");
        QVERIFY(!PdfProbe(QuotePdfBuilder::build(print, english, at)).text().contains(english ? "Customer:" : "العميل:"));
    }

    void customerSearch() {
        Shop shop;
        PartnerService& partners = shop.scope.service().partners();
        // The percent sign in this name matters later: it shows that the search takes the sign
        // literally.
        const QString late = shop.addCustomer(QStringLiteral("amal 50%"), QStringLiteral("777"));
        const QString gone = shop.addCustomer(QStringLiteral("Amal old"), QStringLiteral("778"),
                                              QStringLiteral("2026-02-01T00:00:00.000"));
        shop.addCustomer(QStringLiteral("Bilal"), QStringLiteral("0555 999"));
        // Inserts bare invoice rows to control date and status. The number is cut from the day,
        // "2026-03-04" gives 4, so each invoice here has a different one.
        const auto sell = [&](const QString& customer, const QString& date, const QString& status) {
            QSqlDatabase db = shop.scope.db();
            TestRows::insert(db, "salesInvoices",
                             {{"id", UuidText::v4()}, {"organizationId", CatalogTestScope::kOrg},
                              {"branchId", CatalogTestScope::kBranch}, {"customerId", customer},
                              {"invoiceDate", date}, {"total", 1}, {"paymentType", "cash"},
                              {"invoiceStatus", status}, {"invoiceNumber", date.mid(8, 2).toInt()}});
        };
        sell(shop.customer, "2026-03-01T10:00:00.000", "posted");
        sell(late, "2026-03-04T10:00:00.000", "posted");
        // A second, older sale to the same customer: the list must show the customer once, placed
        // by the latest sale.
        sell(late, "2026-03-02T10:00:00.000", "posted");
        // The archived customer has the newest posted sale, so appearing in the recent list would
        // put it first.
        sell(gone, "2026-03-05T10:00:00.000", "posted");
        const QString bilal =
            *partners.records().masterIdByName(PartnerKind::Customer, QStringLiteral("Bilal"));
        // Bilal's two documents are the newest of all, but a quote and a voided invoice do not
        // make a customer recent.
        sell(bilal, "2026-03-06T10:00:00.000", "quote");
        sell(bilal, "2026-03-07T10:00:00.000", "voided");
        const auto names = [](const std::vector<PartnerRow>& rows) {
            QStringList out;
            for (const PartnerRow& r : rows) {
                out << r.name;
            }
            return out;
        };
        // Recent: invoiced customers only, latest first, archived left out.
        QCOMPARE(
            names(partners.search().searchReturnPartners(PartnerKind::Customer, 30, QStringLiteral("  "))),
            (QStringList{"amal 50%", "Huda"}));
        // A limit of 0 still returns one row, so the limit is raised to at least 1.
        QCOMPARE(names(partners.search().searchReturnPartners(PartnerKind::Customer, 0, QString())),
                 QStringList{"amal 50%"});
        // A query matches names ignoring case and phones; "%" is a letter.
        QCOMPARE(
            names(partners.search().searchReturnPartners(PartnerKind::Customer, 40, QStringLiteral("AMAL"))),
            QStringList{"amal 50%"});
        // Bilal appears here although the recent list left him out: a typed query is not
        // restricted to customers with posted invoices.
        QCOMPARE(
            names(partners.search().searchReturnPartners(PartnerKind::Customer, 40, QStringLiteral("0555"))),
            (QStringList{"Bilal", "Huda"}));
        QCOMPARE(
            names(partners.search().searchReturnPartners(PartnerKind::Customer, 40, QStringLiteral("%"))),
            QStringList{"amal 50%"});
        // As an SQL LIKE wildcard the underscore would match any character and so find customers;
        // taken literally it matches none of these names or phones.
        QCOMPARE(
            names(partners.search().searchReturnPartners(PartnerKind::Customer, 40, QStringLiteral("_"))),
            QStringList{});
        // The walk-in customer never shows.
        QSqlDatabase db = shop.scope.db();
        // The row is really stored under the walk-in id of this organisation, so the empty result
        // comes from leaving it out and not from its absence.
        TestRows::insert(db, "customers",
                         {{"id", TransactionWalkInPartners::walkInCustomerId(CatalogTestScope::kOrg)},
                          {"organizationId", CatalogTestScope::kOrg}, {"branchId", CatalogTestScope::kBranch},
                          {"name", TransactionWalkInPartners::walkInCustomerName()},
                          {"createdAt", "2026-01-01T00:00:00.000"}});
        QCOMPARE(
            names(partners.search().searchReturnPartners(PartnerKind::Customer, 40, QStringLiteral("نقدي"))),
            QStringList{});
    }
};

// Laying out and drawing the PDF text needs fonts, and those need a GUI application object, which
// this macro creates.
QTEST_MAIN(TestQuoteDesk)
#include "tst_quote_desk.moc"
