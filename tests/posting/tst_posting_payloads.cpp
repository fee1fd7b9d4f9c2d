// The documents' outbox rows, byte for byte: the "create" and "post"
// payloads of a sale, a purchase, a sales return and a purchase return (and
// the "void" of a sale), of customer and supplier payments and of opening
// stocks and stock adjustments are what the cloud peer and the rows already
// stored rely on, so their keys, their order and the form of every
// number stay as they are. The clock is fixed; generated ids are named by
// their first appearance, so the comparison holds across runs.
#include "foundation/local_timestamp.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "returns/returns_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
QDateTime fixedNow() { return QDateTime(QDate(2026, 4, 7), QTime(9, 30, 15, 250)); }

InvoiceLineInput line(const QString& product, double quantity, double price) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = quantity;
    l.unitPrice = price;
    return l;
}

// Every generated id becomes "<id N>", N counting from 1 in the order the ids
// first appear across all rows.
QStringList namedIds(const QStringList& rows) {
    static const QRegularExpression uuid(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    QHash<QString, int> names;
    QStringList out;
    for (const QString& row : rows) {
        QString named;
        qsizetype at = 0;
        for (auto it = uuid.globalMatch(row); it.hasNext();) {
            const auto match = it.next();
            named += row.mid(at, match.capturedStart() - at);
            const QString id = match.captured();
            if (!names.contains(id)) {
                names.insert(id, int(names.size()) + 1);
            }
            named += QStringLiteral("<id %1>").arg(names.value(id));
            at = match.capturedEnd();
        }
        named += row.mid(at);
        out << named;
    }
    return out;
}

QStringList expectedRows(const QString& name) {
    QFile f(QStringLiteral(RUZIDOV_TEST_FIXTURES "/posting/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("<missing fixture %1>").arg(f.fileName())};
    }
    QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    while (!rows.isEmpty() && rows.last().isEmpty()) {
        rows.removeLast();
    }
    return rows;
}

// The outbox rows of the given entity types in the order they were written,
// each as "<entity type> <operation> <payload>".
QStringList documentRows(CatalogTestScope& s, const QStringList& entityTypes) {
    QStringList rows;
    QSqlDatabase db = s.db();
    QStringList marks;
    QVariantList binds;
    for (const QString& type : entityTypes) {
        marks << QStringLiteral("?");
        binds << type;
    }
    for (const QVariantMap& row :
         Sql::rows(db,
                   QStringLiteral("SELECT entity_type, operation, payload_json FROM sync_outbox WHERE entity_type IN "
                                  "(%1) ORDER BY rowid")
                       .arg(marks.join(QStringLiteral(", "))),
                   binds)) {
        rows << row.value("entity_type").toString() + QLatin1Char(' ') + row.value("operation").toString() +
                    QLatin1Char(' ') + row.value("payload_json").toString();
    }
    return namedIds(rows);
}
} // namespace

class TestPostingPayloads : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { LocalTimestamp::resetClock(); }

    void documentPayloadsKeepTheirBytes_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("entityTypes");
        const QStringList lineDocuments{QStringLiteral("sales_invoice"), QStringLiteral("purchase_invoice"),
                                        QStringLiteral("sales_return"), QStringLiteral("purchase_return")};
        QTest::newRow("sale on account with discount, tax and notes, then its void")
            << QStringLiteral("sale_payloads.txt") << QStringLiteral("sale") << lineDocuments;
        QTest::newRow("purchase paid in cash, then a cash and a credit purchase return")
            << QStringLiteral("purchase_payloads.txt") << QStringLiteral("purchase") << lineDocuments;
        QTest::newRow("walk-in sale in cash, then a credit and a cash sales return")
            << QStringLiteral("sales_return_payloads.txt") << QStringLiteral("sales_return") << lineDocuments;
        QTest::newRow("customer receipts in cash and by bank, supplier payments in cash and by wallet")
            << QStringLiteral("payment_payloads.txt") << QStringLiteral("payment")
            << QStringList{QStringLiteral("customer_payment"), QStringLiteral("supplier_payment")};
        QTest::newRow("opening stocks and stock adjustments, in the default and a second warehouse")
            << QStringLiteral("stock_document_payloads.txt") << QStringLiteral("stock_document")
            << QStringList{QStringLiteral("opening_stock"), QStringLiteral("inventory_adjustment")};
    }

    void documentPayloadsKeepTheirBytes() {
        QFETCH(QString, fixture);
        QFETCH(QString, scenario);
        QFETCH(QStringList, entityTypes);
        CatalogTestScope s;
        LocalTimestamp::setClockForTesting(fixedNow);
        const QString tea = s.addProduct(QStringLiteral("Tea"), {}, 40);
        const QString sugar = s.addProduct(QStringLiteral("Sugar"), {}, 25);
        const QString delivery = s.addProduct(QStringLiteral("Delivery"), {}, 0, true);
        const QString customer = s.addPartner("customers", QStringLiteral("Customer"));
        const QString supplier = s.addPartner("suppliers", QStringLiteral("Supplier"));
        InvoicingService& invoices = s.service().invoicing();
        ReturnsService& returns = s.service().returns();
        InvoiceCreateInput in;
        in.invoiceDate = QDateTime(QDate(2026, 4, 6), QTime(17, 45));
        if (scenario == QLatin1String("sale")) {
            in.partnerId = customer;
            in.paymentType = QStringLiteral("deferred");
            in.lines = {line(tea, 3, 12.5), line(sugar, 1.5, 4.2), line(delivery, 1, 7), line(tea, 1, 12.5)};
            in.discountAmount = 2.5;
            in.taxPercent = 15;
            in.paidAmount = 20;
            in.notes = QStringLiteral("على الحساب");
            invoices.voidSaleInvoice(invoices.createSale(in));
        } else if (scenario == QLatin1String("purchase")) {
            in.partnerId = supplier;
            in.paymentType = QStringLiteral("cash");
            in.lines = {line(tea, 10, 6.75), line(sugar, 4, 2)};
            const QString bought = invoices.createPurchase(in);
            returns.createPurchaseReturn({line(tea, 2, 6.75)}, bought, QStringLiteral("cash"), QStringLiteral("تالف"),
                                         supplier);
            returns.createPurchaseReturn({line(sugar, 1, 2), line(tea, 1, 6.75)}, bought, QStringLiteral("credit"), {},
                                         supplier);
        } else if (scenario == QLatin1String("payment")) {
            PartnerSettlements& settlements = s.service().partners().settlements();
            const QDateTime paid(QDate(2026, 4, 5), QTime(11, 5, 30));
            settlements.recordCustomerPayment(customer, QStringLiteral("  دفعة أولى "), paid, QStringLiteral("cash"),
                                              QStringLiteral("R-12"), 150.25, QStringLiteral("cash"));
            settlements.recordCustomerPayment(customer, {}, paid.addDays(1), QStringLiteral("bank"), {}, 0.1,
                                              QStringLiteral("bank"));
            settlements.recordSupplierPayment(supplier, {}, paid, QStringLiteral("cash"), {}, 1000, std::nullopt);
            settlements.recordSupplierPayment(supplier, QStringLiteral("Wallet"), paid.addSecs(90),
                                              QStringLiteral("cash"), QStringLiteral("S-9"), 33.35,
                                              QStringLiteral("Wallet"));
        } else if (scenario == QLatin1String("stock_document")) {
            InventoryService& stock = s.service().inventory();
            const QString second = s.addWarehouse(QStringLiteral("W2"));
            stock.createOpeningStock(tea, 12.5);
            stock.createOpeningStock(sugar, 3, second);
            stock.createInventoryAdjustment(QStringLiteral("  Damage "), tea, {}, -2.5, QStringLiteral("كسر"));
            stock.createInventoryAdjustment(QStringLiteral("cycle_count"), sugar, second, 0.75, {});
        } else {
            in.paymentType = QStringLiteral("cash");
            in.lines = {line(tea, 4, 11), line(sugar, 2, 3.3)};
            const QString sold = invoices.createSale(in);
            returns.createSaleReturn(std::nullopt, {line(tea, 1, 11)}, sold, QStringLiteral("credit"), {});
            returns.createSaleReturn(std::nullopt, {line(sugar, 2, 3.3), line(tea, 1, 11)}, sold,
                                     QStringLiteral("cash"), QStringLiteral("خطأ في الطلب"));
        }
        const QStringList actual = documentRows(s, entityTypes);
        const QStringList expected = expectedRows(fixture);
        if (actual != expected) {
            // The rows as written, for a look at what moved.
            QFile out(QDir::temp().filePath(fixture + QStringLiteral(".actual")));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                out.write(actual.join(QLatin1Char('\n')).toUtf8() + '\n');
            }
            qWarning("rows as written: %s", qPrintable(out.fileName()));
        }
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < actual.size(); ++i) {
            QCOMPARE(actual.at(i), expected.at(i));
        }
    }
};

QTEST_GUILESS_MAIN(TestPostingPayloads)
#include "tst_posting_payloads.moc"
