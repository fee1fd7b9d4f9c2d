// The one posting of sales, purchases and both returns, kind by kind: a
// stored draft that breaks one rule is refused with its code and nothing of
// it is written, the draft staying a draft; a sound draft posted again plans
// and writes exactly the rows its first posting wrote.
#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "core/domain_context.h"
#include "invoicing/invoicing_service.h"
#include "posting/lines/line_draft_posting.h"
#include "posting/lines/line_posting_kind.h"
#include "returns/returns_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QRegularExpression>
#include <QtTest>

// Builds a small shop whose four documents go through the ordinary services, turns one back into a
// draft with direct SQL, and runs it through LineDraftPosting again. Data rows carry a
// LineDocumentKind; LinePostingKind::of turns it into the table and column names the shared
// helpers put into their statements. bookRows reads what one document wrote, while state sums up
// the whole books plus that document's status and versions. The order of calls matters: redraft,
// then bend the stored row, then take the snapshot, then post. Each run of a test function builds
// its own LineShop.
Q_DECLARE_METATYPE(LineDocumentKind)

namespace {
// Sets three fields and leaves the rest of the line at its defaults. Invoices and returns of both
// sides share it, so the price is a selling price or a buying price depending on the caller.
InvoiceLineInput line(const QString& product, double quantity, double price) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = quantity;
    l.unitPrice = price;
    return l;
}

// A shop with one posted document of each kind: a sale and a purchase of
// tea, a sales return of one of the sold and a purchase return of one of
// the bought.
struct LineShop {
    CatalogTestScope scope;
    QString tea, sugar, customer, otherCustomer, supplier;
    QHash<LineDocumentKind, QString> documents;
    // Filled for the two returns alone; a lookup for a sale or a purchase gives a null string.
    // Only the voided-original fault reads it, and that fault has rows for returns only.
    QHash<LineDocumentKind, QString> originals;

    LineShop() {
        tea = scope.addProduct(QStringLiteral("Tea"), {}, 40);
        sugar = scope.addProduct(QStringLiteral("Sugar"), {}, 40);
        customer = scope.addPartner("customers", QStringLiteral("Customer"));
        otherCustomer = scope.addPartner("customers", QStringLiteral("Other"));
        supplier = scope.addPartner("suppliers", QStringLiteral("Supplier"));
        // One input serves both invoices: the purchase below replaces partner, tax and lines, but
        // keeps the date and the cash payment set here.
        InvoiceCreateInput in;
        in.invoiceDate = QDateTime(QDate(2026, 4, 6), QTime(11, 0));
        in.paymentKind = PaymentKind::Cash;
        in.partnerId = customer;
        // Tea stands on two lines, 4 and 1, so the quantity sold is 5 and is found only by adding
        // the lines up. A return checked against a single line would see 4 or 1 instead.
        in.lines = {line(tea, 4, 10), line(tea, 1, 10)};
        in.taxPercent = 10;
        const QString sale = scope.service().invoicing().createSale(in).invoiceId;
        in.partnerId = supplier;
        in.taxPercent = 0;
        // Five bought on one line equals the five sold above, which lets one bent quantity exceed
        // the original for both kinds of return.
        in.lines = {line(tea, 5, 6)};
        const QString purchase = scope.service().invoicing().createPurchase(in).invoiceId;
        ReturnsService& returns = scope.service().returns();
        documents[LineDocumentKind::Sale] = sale;
        documents[LineDocumentKind::Purchase] = purchase;
        // The returns need the ids of the invoices posted above, so they come last. This one is
        // refunded on credit and the purchase return in cash, which gives the sound-draft test one
        // return of each settlement.
        documents[LineDocumentKind::SaleReturn] =
            returns.createSaleReturn(customer, {line(tea, 1, 10)}, sale, RefundKind::Credit, {});
        documents[LineDocumentKind::PurchaseReturn] =
            returns.createPurchaseReturn({line(tea, 1, 6)}, purchase, RefundKind::Cash, {}, supplier);
        originals[LineDocumentKind::SaleReturn] = sale;
        originals[LineDocumentKind::PurchaseReturn] = purchase;
    }

    // Every row the document wrote to the books, without the times.
    QStringList bookRows(const QString& id) {
        // Row ids are part of the text, so two postings compare equal only if the second gives its
        // rows the same ids as the first. ORDER BY id settles the order inside a table, and the
        // tables follow as stock, ledger, cash.
        QStringList rows;
        QSqlDatabase db = scope.db();
        for (const QVariantMap& r : Sql::rows(db,
                                              "SELECT id, productId, quantity, movementType, referenceType, warehouseId "
                                              "FROM stockMovements WHERE referenceId = ? ORDER BY id",
                                              {id})) {
            rows << QStringLiteral("stock %1 %2 %3 %4 %5 %6")
                        .arg(r.value("id").toString(), r.value("productId").toString(),
                             r.value("quantity").toString(), r.value("movementType").toString(),
                             r.value("referenceType").toString(), r.value("warehouseId").toString());
        }
        for (const QVariantMap& r : Sql::rows(db,
                                              "SELECT id, partnerKind, partnerId, entryType, amountSigned, notes FROM "
                                              "partnerLedger WHERE referenceId = ? ORDER BY id",
                                              {id})) {
            rows << QStringLiteral("ledger %1 %2 %3 %4 %5 %6")
                        .arg(r.value("id").toString(), r.value("partnerKind").toString(),
                             r.value("partnerId").toString(), r.value("entryType").toString(),
                             r.value("amountSigned").toString(), r.value("notes").toString());
        }
        for (const QVariantMap& r : Sql::rows(db,
                                              "SELECT id, transactionType, amount, description FROM cashTransactions "
                                              "WHERE referenceId = ? ORDER BY id",
                                              {id})) {
            // The leading word marks the table a row came from; the refund test counts cash rows
            // by this prefix.
            rows << QStringLiteral("cash %1 %2 %3 %4")
                        .arg(r.value("id").toString(), r.value("transactionType").toString(),
                             r.value("amount").toString(), r.value("description").toString());
        }
        return rows;
    }

    // The whole of the books and the document's own row.
    QString state(const LinePostingKind& kind, const QString& id) {
        QSqlDatabase db = scope.db();
        QStringList parts;
        // The outbox is counted too, so a refused posting that still queued something for sync
        // would show. TOTAL gives 0.0 on an empty table where SUM would give NULL, so each part
        // has a value to print.
        for (const char* sql : {"SELECT COUNT(*) FROM stockMovements", "SELECT COUNT(*) FROM partnerLedger",
                                "SELECT COUNT(*) FROM cashTransactions", "SELECT COUNT(*) FROM sync_outbox",
                                "SELECT TOTAL(qty) FROM product_stock", "SELECT TOTAL(stockQty) FROM products"}) {
            parts << Sql::scalar(db, QString::fromLatin1(sql))->toString();
        }
        const auto row = Sql::row(db,
                                  QStringLiteral("SELECT %1, transactionVersion, rowVersion FROM %2 WHERE id = ?")
                                      .arg(kind.statusColumn, kind.table),
                                  {id});
        // Status, transactionVersion and rowVersion must stay last and in this order: the
        // sound-draft test matches the end of the joined text, for example "|posted|1|2".
        parts << row->value(kind.statusColumn).toString() << row->value("transactionVersion").toString()
              << row->value("rowVersion").toString();
        return parts.join(QLatin1Char('|'));
    }

    // The document back to a draft whose posting never ran: its rows in the
    // books gone, its status and versions as a new draft has them.
    void redraft(const LinePostingKind& kind, const QString& id) {
        QSqlDatabase db = scope.db();
        // These statements leave product_stock, products and sync_outbox alone. A snapshot for
        // comparison therefore has to be taken after redraft, not before it.
        for (const char* table : {"stockMovements", "partnerLedger", "cashTransactions"}) {
            Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE referenceId = ?").arg(QLatin1String(table)), {id});
        }
        // Version 0 and row version 1 are the starting point of the numbers checked later: one
        // successful posting takes them to 1 and 2.
        Sql::exec(db,
                  QStringLiteral("UPDATE %1 SET %2 = 'draft', transactionVersion = 0, rowVersion = 1 WHERE id = ?")
                      .arg(kind.table, kind.statusColumn),
                  {id});
    }

    // Calls the posting directly, without going through the invoicing or returns service, so the
    // stored row alone decides the outcome. Each call gets a new outbox writer over the shop's own
    // database service.
    PostingResult post(const LinePostingKind& kind, const QString& id) {
        DatabaseService& database = scope.service().context().databaseService();
        TransactionSyncOutboxWriter outbox(database);
        return LineDraftPosting::post(database, outbox, kind, id, {});
    }
};

// Item rows of returns and of invoices point to their document through differently named columns;
// LinePostingKind is asked only whether the kind is a return.
QString itemColumn(const LinePostingKind& kind) {
    return kind.isReturn ? QStringLiteral("returnId") : QStringLiteral("invoiceId");
}
} // namespace

class TestLinePosting : public QObject {
    Q_OBJECT

private slots:
    // Gives 35 cases: six faults for each of the four kinds, five more for each return, and one
    // for the sales return alone.
    void brokenDraftIsRefusedAndWritesNothing_data() {
        QTest::addColumn<LineDocumentKind>("document");
        QTest::addColumn<QString>("fault"); // what is bent in the stored draft
        QTest::addColumn<QString>("code");
        const QList<std::pair<LineDocumentKind, const char*>> kinds{{LineDocumentKind::Sale, "sale"},
                                                                   {LineDocumentKind::Purchase, "purchase"},
                                                                   {LineDocumentKind::SaleReturn, "sales return"},
                                                                   {LineDocumentKind::PurchaseReturn, "purchase return"}};
        for (const auto& [document, name] : kinds) {
            // True for the sale and its return, whose partner is a customer; the other two expect
            // the supplier codes.
            const bool sale = document == LineDocumentKind::Sale || document == LineDocumentKind::SaleReturn;
            const auto row = [&](const char* fault, const char* code) {
                // The kind goes into the row name because the same fault appears under several
                // kinds, and a failure has to tell them apart.
                QTest::addRow("%s: %s", name, fault) << document << QString::fromLatin1(fault)
                                                     << QString::fromLatin1(code);
            };
            row("no lines", "missing_lines");
            row("unknown product", "product_not_found");
            row("no quantity", "invalid_quantity");
            row("negative price", "invalid_price");
            row("unknown partner", sale ? "customer_not_found" : "supplier_not_found");
            row("no partner", sale ? "missing_customer" : "missing_supplier");
            // These faults concern the link to the original invoice, which a sale or a purchase
            // does not have.
            if (document == LineDocumentKind::SaleReturn || document == LineDocumentKind::PurchaseReturn) {
                row("no original invoice", "missing_original_invoice");
                row("unknown original invoice", "original_invoice_not_found");
                row("voided original invoice", "original_invoice_not_returnable");
                row("more than was sold", "return_quantity_exceeded");
                row("product not on the invoice", "product_not_on_invoice");
            }
            if (document == LineDocumentKind::SaleReturn) {
                row("another customer", "partner_not_on_invoice");
            }
        }
    }

    // Applies one fault to the stored draft by SQL, so the input checks of the creating services
    // are not involved, and then expects the posting itself to find it.
    void brokenDraftIsRefusedAndWritesNothing() {
        QFETCH(LineDocumentKind, document);
        QFETCH(QString, fault);
        QFETCH(QString, code);
        LineShop shop;
        const LinePostingKind& kind = LinePostingKind::of(document);
        const QString id = shop.documents.value(document);
        shop.redraft(kind, id);
        QSqlDatabase db = shop.scope.db();
        // The statement names the kind's tables and columns in braces.
        const auto bend = [&](QString sql, const QVariantList& binds) {
            // Table and column names cannot be bound as SQL parameters, so they are put into the
            // text; the values still go through the ? marks. A statement uses only the
            // placeholders it needs, and the other replacements find nothing.
            sql.replace(QStringLiteral("{table}"), kind.table)
                .replace(QStringLiteral("{items}"), kind.itemTable)
                .replace(QStringLiteral("{document}"), itemColumn(kind))
                .replace(QStringLiteral("{price}"), kind.priceColumn)
                .replace(QStringLiteral("{partner}"), kind.partnerColumn);
            Sql::exec(db, sql, binds);
        };
        if (fault == QLatin1String("no lines")) {
            bend(QStringLiteral("DELETE FROM {items} WHERE {document} = ?"), {id});
        } else if (fault == QLatin1String("unknown product")) {
            // The sale has two item rows and both are bent, since the statement selects by
            // document and not by line.
            bend(QStringLiteral("UPDATE {items} SET productId = 'no-such-product' WHERE {document} = ?"), {id});
        } else if (fault == QLatin1String("no quantity")) {
            bend(QStringLiteral("UPDATE {items} SET quantity = 0 WHERE {document} = ?"), {id});
        } else if (fault == QLatin1String("negative price")) {
            bend(QStringLiteral("UPDATE {items} SET {price} = -1 WHERE {document} = ?"), {id});
        } else if (fault == QLatin1String("unknown partner")) {
            bend(QStringLiteral("UPDATE {table} SET {partner} = 'nobody' WHERE id = ?"), {id});
        } else if (fault == QLatin1String("no partner")) {
            // Two spaces rather than a missing value: a blank partner must count as no partner and
            // give the missing_ code, not the not_found code that 'nobody' gets.
            bend(QStringLiteral("UPDATE {table} SET {partner} = '  ' WHERE id = ?"), {id});
        } else if (fault == QLatin1String("no original invoice")) {
            bend(QStringLiteral("UPDATE {table} SET originalInvoiceId = '' WHERE id = ?"), {id});
        } else if (fault == QLatin1String("unknown original invoice")) {
            bend(QStringLiteral("UPDATE {table} SET originalInvoiceId = 'no-such-invoice' WHERE id = ?"), {id});
        } else if (fault == QLatin1String("voided original invoice")) {
            // The row to change belongs to the original invoice, not to the return, so bend and
            // its placeholders do not fit. Only the status column is set, without a real void, and
            // the books stay as they are.
            Sql::exec(db,
                      QStringLiteral("UPDATE %1 SET invoiceStatus = 'void' WHERE id = ?")
                          .arg(kind.sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices")),
                      {shop.originals.value(document)});
        } else if (fault == QLatin1String("more than was sold")) {
            // Both originals hold 5 tea, so 6 is one too many whether the return is of the sale (4
            // + 1) or of the purchase (5).
            bend(QStringLiteral("UPDATE {items} SET quantity = 6 WHERE {document} = ?"), {id});
        } else if (fault == QLatin1String("product not on the invoice")) {
            // Sugar is a product of the shop that neither invoice contains, so the expected
            // refusal is about the invoice and not product_not_found.
            bend(QStringLiteral("UPDATE {items} SET productId = ? WHERE {document} = ?"), {shop.sugar, id});
        } else if (fault == QLatin1String("another customer")) {
            // The other customer exists, which gets the draft past customer_not_found and leaves
            // the mismatch with the invoice as the only fault.
            bend(QStringLiteral("UPDATE {table} SET {partner} = ? WHERE id = ?"), {shop.otherCustomer, id});
        } else {
            // A fault name without a branch would leave the draft sound, so it stops here and
            // names itself.
            QFAIL(qPrintable(fault));
        }
        // Taken after redraft and the bend, so any difference later comes from the posting alone.
        const QString before = shop.state(kind, id);

        const PostingResult refused = shop.post(kind, id);
        QVERIFY(!refused.success());
        QCOMPARE(refused.code().value_or(QString()), code);
        // The stage is checked along with the code, so that the refusal is known to come from
        // validation and not from a later step that was undone.
        QCOMPARE(refused.failedStage().value_or(QString()), QStringLiteral("validation"));
        QCOMPARE(shop.state(kind, id), before);
        // The counts in state could hide one row removed and another added; this looks at the
        // document's own rows, which redraft had emptied.
        QCOMPARE(shop.bookRows(id), QStringList());
    }

    void soundDraftPostsTheRowsOfItsFirstPosting_data() {
        QTest::addColumn<LineDocumentKind>("document");
        QTest::newRow("sale") << LineDocumentKind::Sale;
        QTest::newRow("purchase") << LineDocumentKind::Purchase;
        QTest::newRow("sales return on account") << LineDocumentKind::SaleReturn;
        QTest::newRow("purchase return in cash") << LineDocumentKind::PurchaseReturn;
    }

    // Uses the rows written by the creating service as the expected result, so no amounts are
    // spelled out here.
    void soundDraftPostsTheRowsOfItsFirstPosting() {
        QFETCH(LineDocumentKind, document);
        LineShop shop;
        const LinePostingKind& kind = LinePostingKind::of(document);
        const QString id = shop.documents.value(document);
        const QStringList first = shop.bookRows(id);
        // Guards against an empty comparison. A credit return has no cash row, so its three or
        // more rows come from stock and ledger.
        QVERIFY(first.size() >= 3);
        shop.redraft(kind, id);

        const PostingResult posted = shop.post(kind, id);
        QVERIFY2(posted.success(), qPrintable(posted.message().value_or(QString())));
        // The draft status and version 0 left by redraft must make this a real posting; a replay
        // would write nothing and leave the books empty.
        QVERIFY(!posted.idempotentReplay());
        QCOMPARE(shop.bookRows(id), first);
        const QString done = shop.state(kind, id);
        // From draft, 0 and 1 the posting moves to posted, 1 and 2.
        QVERIFY2(done.endsWith(QLatin1String("|posted|1|2")), qPrintable(done));

        // Posting it once more is a replay that writes nothing.
        const PostingResult again = shop.post(kind, id);
        QVERIFY(again.success());
        QVERIFY(again.idempotentReplay());
        QCOMPARE(shop.bookRows(id), first);
        QCOMPARE(shop.state(kind, id), done);
    }

    // A return's refund is read from its stored code: an odd spelling posts
    // exactly the rows of the code it stands for; only a "cash" code pays
    // through the box, anything else settles on the partner's account.
    void storedRefundCodeDecidesTheRows_data() {
        QTest::addColumn<LineDocumentKind>("document");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("meaning");
        for (const LineDocumentKind document :
             {LineDocumentKind::SaleReturn, LineDocumentKind::PurchaseReturn}) {
            const char* side = document == LineDocumentKind::SaleReturn ? "sales" : "purchase";
            QTest::addRow("%s, padded cash", side) << document << " Cash "
                                                   << "cash";
            QTest::addRow("%s, upper-case cash", side) << document << "CASH"
                                                       << "cash";
            QTest::addRow("%s, upper-case credit", side) << document << "CREDIT"
                                                         << "credit";
            QTest::addRow("%s, blank", side) << document << ""
                                             << "credit";
            QTest::addRow("%s, a payment code", side) << document << "bank"
                                                      << "credit";
        }
    }
    // Posts the same return three times, with "cash", with "credit" and with the stored spelling,
    // and compares the third result with whichever of the first two it should equal.
    void storedRefundCodeDecidesTheRows() {
        QFETCH(LineDocumentKind, document);
        QFETCH(QString, stored);
        QFETCH(QString, meaning);
        LineShop shop;
        const LinePostingKind& kind = LinePostingKind::of(document);
        const QString id = shop.documents.value(document);
        QSqlDatabase db = shop.scope.db();
        // Starts with redraft each time, since a document already posted would only be replayed,
        // and writes the code afterwards so that it is what the posting reads.
        const auto postWith = [&](const QString& code) {
            shop.redraft(kind, id);
            Sql::exec(db, QStringLiteral("UPDATE %1 SET refundPaymentType = ? WHERE id = ?").arg(kind.table),
                      {code, id});
            const PostingResult posted = shop.post(kind, id);
            // QVERIFY2 returns without a value when it fails, which does not fit a lambda
            // returning a QStringList. The inner lambda takes that return; the failure is recorded
            // and postWith still goes on to return the rows.
            [&] { QVERIFY2(posted.success(), qPrintable(posted.message().value_or(QString()))); }();
            return shop.bookRows(id);
        };
        const QStringList cash = postWith(QStringLiteral("cash"));
        const QStringList credit = postWith(QStringLiteral("credit"));
        // The ^ anchors the match to the prefix from bookRows, so a ledger or stock row that
        // mentions cash in its text is not counted.
        QCOMPARE(cash.filter(QRegularExpression(QStringLiteral("^cash "))).size(), 1);
        QCOMPARE(credit.filter(QRegularExpression(QStringLiteral("^cash "))).size(), 0);
        QVERIFY(cash != credit);
        QCOMPARE(postWith(stored), meaning == QLatin1String("cash") ? cash : credit);
    }
};

// Runs without a GUI application. The .moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLinePosting)
#include "tst_line_posting.moc"
