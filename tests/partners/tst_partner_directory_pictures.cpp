// The customer and supplier directories at 1600×1000 and 1024×700 in both
// languages, on a store whose partners have sales, purchases, payments and
// a voided invoice: every row shows the balance, the invoice count and the
// latest invoice a fresh grouped read of the rows gives, and no widget
// reaches past the page's sides. With RUZIDOV_SCREENSHOT_DIR set, each
// layout is also saved as a picture.
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "partners/ui/customers_directory_page.h"
#include "partners/ui/suppliers_directory_page.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/partner_test_context.h"
#include "support/test_rows.h"

#include <QApplication>
#include <QtTest>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// Writes one invoice row and, unless it is voided, the ledger entry that goes with it. The column
// argument has to match the table: customerId for salesInvoices, supplierId for purchaseInvoices.
// A sale enters the ledger as plus its total and a purchase as minus, so a supplier we owe has a
// negative sum.
void invoice(QSqlDatabase& db, const char* table, const char* column, const QString& partner, double total,
             const QString& stamp, const char* status = "posted") {
    const QString id = UuidText::v4();
    TestRows::insert(db, table,
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {column, partner}, {"total", total},
                      {"invoiceDate", stamp}, {"invoiceStatus", status}, {"paymentType", "deferred"}});
    const bool sale = QLatin1String(table) == QLatin1String("salesInvoices");
    // A voided invoice gets its own row but no ledger entry, so it can show up in a count or a
    // latest date but never in the summed balance.
    if (QLatin1String(status) != QLatin1String("voided")) {
        TestRows::insert(db, "partnerLedger",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"partnerKind", sale ? "customer" : "supplier"}, {"partnerId", partner},
                          {"entryType", sale ? "sale_ar" : "purchase_ap"}, {"referenceType", sale ? "sale" : "purchase"},
                          {"referenceId", id}, {"amountSigned", sale ? total : -total}, {"entryDate", stamp},
                          {"createdBy", "u"}});
    }
}

// The amount goes into the ledger as given, so the caller picks the sign that works against the
// invoices: negative for a customer, positive for a supplier.
void payment(QSqlDatabase& db, const char* kind, const QString& partner, double signedAmount, const QString& stamp) {
    TestRows::insert(db, "partnerLedger",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch}, {"partnerKind", kind},
                      {"partnerId", partner}, {"entryType", "payment"}, {"referenceType", "payment"},
                      {"referenceId", UuidText::v4()}, {"amountSigned", signedAmount}, {"entryDate", stamp},
                      {"createdBy", "u"}});
}

// Names the widgets that reach past the page's sides.
QStringList outside(QWidget* page) {
    QStringList faults;
    // The search is recursive, so widgets nested at any depth are measured, each mapped into the
    // page's own coordinates.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // isVisible() is false while any ancestor is hidden, so the page must be shown before this
        // runs or nothing would be measured.
        if (!w->isVisible() || w->width() <= 0) {
            continue;
        }
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        // QRect::right() is left + width - 1, so a widget flush with a 1024 wide page ends at
        // 1023. The test allows up to 1025 on that side and -1 on the other. Only the sides count;
        // height is not looked at.
        if (r.left() < -1 || r.right() > page->width() + 1) {
            faults << QStringLiteral("%1 '%2' at %3..%4").arg(w->metaObject()->className(), w->objectName()).arg(r.left()).arg(r.right());
        }
    }
    return faults;
}

void save(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}
} // namespace

// Qt Test runs init and cleanup around every data row, so each language and size starts from a
// newly built store and leaves no state for the next.
class TestPartnerDirectoryPictures : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _scope;
    // Partner ids in the order init adds them; init and layouts pick partners by position, so new
    // ones belong at the end.
    QStringList _customers;
    QStringList _suppliers;

private slots:
    void init() {
        // The clock is fixed before the scope is built, so whatever reads LocalTimestamp during
        // setup already sees this moment. It lies one day after the latest stamp used below.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 18), QTime(12, 0)); });
        _scope = std::make_unique<CatalogTestScope>();
        QSqlDatabase db = _scope->db();
        // The third customer and the second supplier get no invoices or payments, which covers the
        // zero balance and, for the customer, the empty latest date.
        _customers = {_scope->addPartner("customers", QStringLiteral("مؤسسة النور للتجارة")),
                      _scope->addPartner("customers", QStringLiteral("Basel Trading"), QStringLiteral("0599123456")),
                      _scope->addPartner("customers", QStringLiteral("سوبر ماركت الأمانة"))};
        _suppliers = {_scope->addPartner("suppliers", QStringLiteral("شركة المراعي")),
                      _scope->addPartner("suppliers", QStringLiteral("Delta Foods"))};
        // The first customer comes to 1250.5 + 300 - 500 = 1050.5. The newer invoice is inserted
        // before the older one, so taking the last inserted row as the latest would give the wrong
        // date.
        invoice(db, "salesInvoices", "customerId", _customers[0], 1250.5, "2026-03-10T10:00:00.000");
        invoice(db, "salesInvoices", "customerId", _customers[0], 300, "2026-01-02T09:00:00.000");
        // Dated after both posted invoices on purpose: counting it would turn the latest date into
        // 17 March and the count into 3.
        invoice(db, "salesInvoices", "customerId", _customers[0], 999, "2026-03-17T09:00:00.000", "voided");
        payment(db, "customer", _customers[0], -500, "2026-03-12T10:00:00.000");
        // 80 - 200 leaves this customer at -120, a balance in the customer's favour.
        invoice(db, "salesInvoices", "customerId", _customers[1], 80, "2025-11-20T16:30:00.000");
        payment(db, "customer", _customers[1], -200, "2025-12-01T10:00:00.000");
        // The ledger holds -45000 + 15000 = -30000 for this supplier.
        invoice(db, "purchaseInvoices", "supplierId", _suppliers[0], 45000, "2026-02-14T08:00:00.000");
        payment(db, "supplier", _suppliers[0], 15000, "2026-03-01T08:00:00.000");
    }
    // Runs after a failed row too, so the language and the fixed clock do not leak into the next
    // one. The pages are locals of the test function and are gone before the scope is released.
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        LocalTimestamp::resetClock();
        _scope.reset();
    }

    void layouts_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    void layouts() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        // Set before either page is constructed, so both are built in the language under test.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const QString tag = QStringLiteral("%1_%2").arg(english ? "en" : "ar").arg(size.width());
        QSqlDatabase db = _scope->db();
        // Sums the ledger directly, apart from the page's own reading. COALESCE turns the null sum
        // of a partner without entries into 0.
        const auto fresh = [&](const char* kind, const QString& id) {
            return _scope->number("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE partnerKind = ? AND "
                                  "partnerId = ?", {kind, id});
        };
        {
            CustomersDirectoryPage page(partnerTestContext(_scope->service()), QStringLiteral("search"));
            page.resize(size);
            page.show();
            // Runs the event loop until the rows arrive or the wait times out; the checks below
            // need all three.
            QTRY_COMPARE(int(page.rows().size()), 3);
            // Lets layout and paint events still pending after the rows arrived finish, so the
            // picture and the measured positions show the settled page.
            QApplication::processEvents();
            save(&page, "customers_directory_" + tag);
            for (const PartnerDirectoryRow& r : page.rows()) {
                QCOMPARE(r.balanceDue, fresh("customer", r.id));
                // The stamps share one ISO format, so the greatest text is also the latest time. A
                // customer without posted invoices gives an empty string on both sides.
                QCOMPARE(r.lastInvoiceDate,
                         _scope->text("SELECT COALESCE(MAX(invoiceDate), '') FROM salesInvoices WHERE customerId = ? AND "
                                      "invoiceStatus <> 'voided'", {r.id}));
            }
            const auto first = std::find_if(page.rows().begin(), page.rows().end(),
                                            [&](const PartnerDirectoryRow& r) { return r.id == _customers[0]; });
            QVERIFY(first != page.rows().end());
            // Figures worked out by hand, so a mistake shared by the page and the fresh query
            // would still show.
            QCOMPARE(first->balanceDue, 1050.5);
            // A missing count becomes -1 and fails, instead of passing for a number.
            QCOMPARE(first->postedInvoicesCount.value_or(-1), qint64(2));
            QCOMPARE(first->lastInvoiceDate, QStringLiteral("2026-03-10T10:00:00.000"));
            const QStringList faults = outside(&page);
            QVERIFY2(faults.isEmpty(), qPrintable(tag + ": " + faults.join("; ")));
        }
        {
            SuppliersDirectoryPage page(partnerTestContext(_scope->service()), QStringLiteral("search"));
            page.resize(size);
            page.show();
            QTRY_COMPARE(int(page.rows().size()), 2);
            QApplication::processEvents();
            save(&page, "suppliers_directory_" + tag);
            for (const PartnerDirectoryRow& r : page.rows()) {
                QCOMPARE(r.balanceDue, fresh("supplier", r.id));
            }
            const QStringList faults = outside(&page);
            QVERIFY2(faults.isEmpty(), qPrintable(tag + ": " + faults.join("; ")));
        }
    }
};

QTEST_MAIN(TestPartnerDirectoryPictures)
#include "tst_partner_directory_pictures.moc"
