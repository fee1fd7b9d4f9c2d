// Customer and supplier records: numbering, edits, delete-or-archive at the
// zero tolerance, finding by name for imports, and the ledger row writer.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/uuid_text.h"
#include "partners/partner_service.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"

#include <QtTest>
#include <limits>

namespace {
// Runs partner records through the service and checks the results by reading them back or by
// counting rows in SQL. Tests that touch the database build their own CatalogTestScope, so
// numbering starts from 1 and no row carries over. The entity helper fills a record with a fresh
// id in the scope's organization and branch; ledger then gives that partner a balance or a
// history, on which deletion depends. Refusals are compared as exact user texts through
// CatalogTestScope::refusal, where "<no refusal>" means that the call went through.
MasterEntity entity(const QString& name, const std::optional<QString>& number = std::nullopt) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = name;
    e.partnerNumber = number;
    return e;
}

// Books one signed amount under a fresh reference id, so two calls count as two documents. The
// entry type stays sale_ar even for a supplier; the kind decides whose balance the amount belongs
// to.
void ledger(CatalogTestScope& s, const QString& partnerId, double amount, const QString& kind = "customer") {
    QSqlDatabase db = s.db();
    SqlTransaction tx(db);
    // After the database come the entry type, the notes (empty here), the partner, the kind, the
    // amount, the reference id and the reference type. Several neighbours are plain strings, so a
    // swapped pair would still compile.
    s.service().partners().ledger().insertPartnerLedger(db, "sale_ar", "", partnerId, kind, amount,
                                                        UuidText::v4(), "sale");
    // Without the commit the row is rolled back when tx goes out of scope, and the partner would
    // look as if it had no history.
    tx.commit();
}
} // namespace

// QtTest runs the private slots as tests and feeds a slot from the one with the same name plus
// _data. Rename both together, or QFETCH finds no data.
class TestPartnerRecords : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the numbers already stored and the number expected next: one above the
    // highest usable value, or 1 when there is none.
    void numbering_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("next");
        QTest::newRow("first of the branch") << QStringList{} << "1";
        // 7 counts as 7, C-12 as 12 and A5B9 as 9, so the highest is 12 and 13 comes next. Joining
        // the digits of A5B9 to 59 would wrongly give 60.
        QTest::newRow("last digit run counts") << QStringList{"7", "C-12", "A5B9"} << "13";
        // ABC has no digits and the long run of nines does not fit in 64 bits, so 4 is the only
        // value left to count from.
        QTest::newRow("letters only and too long skipped")
            << QStringList{"ABC", "99999999999999999999999", "4"} << "5";
        // The first value is the largest signed 64-bit integer, so adding one to it would
        // overflow. It is passed over, and 2 leads to 3.
        QTest::newRow("no overflow at the 64-bit edge") << QStringList{"9223372036854775807", "2"} << "3";
    }
    void numbering() {
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        for (const QString& n : stored) {
            // A number given by the caller is stored as it stands; the service picks one only when
            // the entity has none.
            p.records().addMaster(PartnerKind::Customer, entity("c" + n, n));
        }
        QCOMPARE(p.records().generatePartnerNumber(PartnerKind::Customer), next);
        // Suppliers count on their own.
        QCOMPARE(p.records().generatePartnerNumber(PartnerKind::Supplier), QString("1"));
    }

    // Covers a number's whole life: it stays taken after its owner is archived, and an edit of the
    // other fields leaves it alone.
    void archivedNumberIsNeverReissuedAndEditKeepsNumber() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        MasterEntity a = entity("Ali");
        p.records().addMaster(PartnerKind::Customer, a);
        ledger(s, a.id, 10);
        // 10 and -10 cancel out, so the balance does not block the deletion, while the two rows
        // remain as history and turn it into archiving.
        ledger(s, a.id, -10);
        p.records().deleteCustomer(a.id); // history: archived
        // Ali holds number 1 even when archived, so the next is 2. Asking does not reserve the
        // number: Badr, added below without one, still receives 2.
        QCOMPARE(p.records().generatePartnerNumber(PartnerKind::Customer), QString("2"));
        MasterEntity b = entity("Badr");
        p.records().addMaster(PartnerKind::Customer, b);
        // The padded name and phone must be stored trimmed, and the empty address must come back
        // as null rather than as an empty text. 500 is the credit limit and 30 the alert days.
        p.records().updateCustomer(b.id, "  Badr Co ", " 0555 ", "", 500, 30, "");
        const auto row = p.records().partnerById(PartnerKind::Customer, b.id);
        QVERIFY(row);
        QCOMPARE(row->partnerNumber, QString("2"));
        QCOMPARE(row->name, QString("Badr Co"));
        QCOMPARE(row->phone, QString("0555"));
        QVERIFY(row->address.isNull());
        QCOMPARE(row->creditLimit, 500.0);
        QCOMPARE(*row->overdueAlertDays, qint64(30));
        // listMaster keeps archived rows.
        QCOMPARE(p.records().listMaster(PartnerKind::Customer).size(), size_t(2));
    }

    // The refusal limit lies between 0.00005 and 0.0002 and works on the absolute value, so a
    // credit blocks deletion as a debt does. Once deletion is allowed, history decides between
    // removing the row and archiving it.
    void deleteFollowsTheTolerance_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("voidedInvoice");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("outcome");
        const QString hasBalance = "لا يمكن حذف عميل عليه أو له رصيد. صفّر الرصيد أولاً ثم أعد المحاولة.";
        QTest::newRow("no history: deleted") << 0.0 << false << "<no refusal>" << "deleted";
        // The amount is small enough to pass as zero, but its ledger row still names the customer,
        // so the customer row has to stay.
        QTest::newRow("0.00005 within tolerance: archived (ledger row)") << 0.00005 << false << "<no refusal>" << "archived";
        QTest::newRow("0.0002 refused") << 0.0002 << false << hasBalance << "kept";
        QTest::newRow("-0.0002 refused") << -0.0002 << false << hasBalance << "kept";
        // A voided invoice leaves no balance, yet it still refers to the customer and so counts as
        // history.
        QTest::newRow("zero balance and a voided invoice: archived") << 0.0 << true << "<no refusal>" << "archived";
    }
    void deleteFollowsTheTolerance() {
        QFETCH(double, balance);
        QFETCH(bool, voidedInvoice);
        QFETCH(QString, refusal);
        QFETCH(QString, outcome);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        MasterEntity c = entity("Ali");
        p.records().addMaster(PartnerKind::Customer, c);
        // For a zero balance no ledger row is written at all, since the "no history" case needs a
        // customer that nothing refers to.
        if (balance != 0.0) {
            ledger(s, c.id, balance);
        }
        if (voidedInvoice) {
            QSqlDatabase db = s.db();
            // Inserted directly, the invoice brings no ledger row with it, so it is the only
            // history this customer has.
            Sql::exec(db,
                      "INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, paymentType, "
                      "invoiceStatus, createdBy) VALUES (?, 'org-1', 'br-1', ?, '2024-01-01T00:00:00.000', 5, 'cash', "
                      "'voided', 'u')",
                      {UuidText::v4(), c.id});
        }
        QCOMPARE(CatalogTestScope::refusal([&] { p.records().deleteCustomer(c.id); }), refusal);
        // Two counts tell three outcomes apart: no row is deleted, a row with archivedAt set is
        // archived, and a row without it is kept. IFNULL makes a NULL archivedAt count like an
        // empty one.
        const qint64 rows = s.count("SELECT COUNT(*) FROM customers WHERE id = ?", {c.id});
        const qint64 archived =
            s.count("SELECT COUNT(*) FROM customers WHERE id = ? AND IFNULL(archivedAt,'') != ''", {c.id});
        const QString got = rows == 0 ? "deleted" : (archived ? "archived" : "kept");
        QCOMPARE(got, outcome);
        if (outcome == "archived") {
            // Archiving happens once; a second attempt must be refused with its own text instead
            // of passing silently.
            QCOMPARE(CatalogTestScope::refusal([&] { p.records().deleteCustomer(c.id); }),
                     QString("هذا العميل محذوف مسبقاً من القائمة."));
            // The remainder of 0.00005 on an archived customer must not appear as a difference in
            // the balance check.
            QVERIFY(p.balances().customerBalancesCheckReport().empty());
        }
        // The bool becomes 1 or 0, the number of ledger rows written above. Whatever the outcome,
        // deletion may neither remove nor add one.
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE partnerId = ?", {c.id}), qint64(balance != 0.0));
    }

    // Both kinds follow the same rules but have their own wording, so each text is checked
    // separately.
    void deleteUnknownAndSupplierTexts() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        QCOMPARE(CatalogTestScope::refusal([&] { p.records().deleteCustomer("nope"); }),
                 QString("العميل غير موجود."));
        QCOMPARE(CatalogTestScope::refusal([&] { p.records().deleteSupplier("nope"); }),
                 QString("المورد غير موجود."));
        MasterEntity sup = entity("Supp");
        p.records().addMaster(PartnerKind::Supplier, sup);
        // The kind must be given here: with the default, the 3 would be booked as a customer
        // amount and would not stop the supplier's deletion.
        ledger(s, sup.id, 3, "supplier");
        QCOMPARE(CatalogTestScope::refusal([&] { p.records().deleteSupplier(sup.id); }),
                 QString("لا يمكن حذف مورد عليه أو له رصيد. صفّر الرصيد أولاً ثم أعد المحاولة."));
    }

    // updateSupplier has no credit limit parameter, so the 750 set at import must survive the edit
    // instead of falling back to zero.
    void supplierEditKeepsCreditLimitAndSetsAlertDays() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString id =
            p.records().upsertSupplierByName("Importer", std::nullopt, std::nullopt, std::nullopt, 750.0);
        p.records().updateSupplier(id, "Importer", "", "", "", 15);
        const auto row = p.records().partnerById(PartnerKind::Supplier, id);
        QCOMPARE(row->creditLimit, 750.0);
        QCOMPARE(*row->overdueAlertDays, qint64(15));
        // The name is judged after trimming, so two blanks count as missing.
        QCOMPARE(CatalogTestScope::refusal([&] { p.records().updateSupplier(id, "  ", "", "", ""); }),
                 QString("اسم المورد مطلوب."));
    }

    // An import finds a partner by name, ignoring outer blanks and the case of ASCII letters. A
    // match returns the existing id and adds no second record.
    void upsertFoldsAsciiCaseAndBlanks() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString id = p.records().upsertCustomerByName("Ahmed Store", QString("111"));
        QCOMPARE(p.records().upsertCustomerByName("  ahmed STORE ", QString("999")), id);
        // The first phone wins: 999 from the second import does not replace the stored 111.
        QCOMPARE(p.records().partnerById(PartnerKind::Customer, id)->phone, QString("111"));
        QCOMPARE(p.records().partnerById(PartnerKind::Customer, id)->partnerNumber, QString("1"));
        // A blank name matches nobody, so it cannot pick up some arbitrary record.
        QVERIFY(!p.records().masterIdByName(PartnerKind::Customer, "   "));
        // The role change comes last because every upsert above needs the import permission, which
        // a cashier lacks.
        s.signInAs("cashier");
        QCOMPARE(CatalogTestScope::refusal([&] { p.records().upsertCustomerByName("New"); }),
                 QString("ليس لديك صلاحية استيراد أو تحديث أصناف بالجملة."));
    }

    // The walk-in customer is an ordinary row recognised by its name, so adding an entity with
    // that name is enough to see it left out.
    void walkInLeftOutOfLists() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        p.records().addMaster(PartnerKind::Customer, entity("عميل نقدي"));
        p.records().addMaster(PartnerKind::Customer, entity("Real"));
        const auto rows = p.records().listMaster(PartnerKind::Customer);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.front().name, QString("Real"));
    }

    void partnerByIdReadsTheOneRowOfTheBranch() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const MasterEntity walkIn = entity("عميل نقدي");
        p.records().addMaster(PartnerKind::Customer, walkIn);
        const MasterEntity wanted = entity("Wanted", QString("42"));
        p.records().addMaster(PartnerKind::Customer, wanted);
        p.records().addMaster(PartnerKind::Customer, entity("Other"));
        const MasterEntity elsewhere = entity("Elsewhere");
        p.records().addMaster(PartnerKind::Customer, elsewhere);
        QSqlDatabase db = s.db();
        // The row is moved by SQL after it was added, so the id exists but belongs to a branch
        // other than the scope's.
        Sql::exec(db, "UPDATE customers SET branchId = 'another-branch' WHERE id = ?", {elsewhere.id});

        // Blanks around the id are trimmed before the lookup.
        const auto found = p.records().partnerById(PartnerKind::Customer, "  " + wanted.id + " ");
        QVERIFY(found.has_value());
        QCOMPARE(found->id, wanted.id);
        QCOMPARE(found->name, QString("Wanted"));
        QCOMPARE(found->partnerNumber, QString("42"));
        // Four misses follow: an unknown id, a customer's id asked for as a supplier, a row of
        // another branch, and the walk-in customer, hidden here as in the lists.
        QVERIFY(!p.records().partnerById(PartnerKind::Customer, UuidText::v4()).has_value());
        QVERIFY(!p.records().partnerById(PartnerKind::Supplier, wanted.id).has_value());
        QVERIFY(!p.records().partnerById(PartnerKind::Customer, elsewhere.id).has_value());
        QVERIFY(!p.records().partnerById(PartnerKind::Customer, walkIn.id).has_value());
    }

    void creditLimitInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // -1: refused
        QTest::newRow("empty is no ceiling") << "" << 0.0;
        QTest::newRow("plain") << " 1500.5 " << 1500.5;
        QTest::newRow("typo refused") << "1.2.3" << -1.0;
        QTest::newRow("negative refused") << "-5" << -1.0;
        // 400 nines exceed the largest double, about 1.8e308, so the text must not end up as an
        // infinite limit.
        QTest::newRow("huge refused") << QString(400, '9') << -1.0;
        // Number parsers in the manner of C's strtod accept both hex and "inf", so a parse that
        // merely succeeds is not enough.
        QTest::newRow("hex refused") << "0x10" << -1.0;
        QTest::newRow("inf refused") << "inf" << -1.0;
    }
    // A negative expected value marks a refusal; it cannot clash with a real result, since limits
    // are zero or more.
    void creditLimitInput() {
        QFETCH(QString, text);
        QFETCH(double, value);
        if (value < 0) {
            QCOMPARE(CatalogTestScope::refusal([&] { PartnerRecords::parseCreditLimit(text); }),
                     QString("سقف العميل يجب أن يكون صفر أو أكبر."));
        } else {
            QCOMPARE(PartnerRecords::parseCreditLimit(text), value);
        }
    }

    // updateCustomer takes a double that never went through parseCreditLimit, so it needs its own
    // check. Infinity is not below zero, and a test of the sign alone would let it pass.
    void nonFiniteCreditLimitRefused() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        MasterEntity c = entity("Ali");
        p.records().addMaster(PartnerKind::Customer, c);
        QCOMPARE(CatalogTestScope::refusal([&] {
                     p.records().updateCustomer(c.id, "Ali", "", "", std::numeric_limits<double>::infinity(),
                                                std::nullopt, "");
                 }),
                 QString("سقف العميل يجب أن يكون صفر أو أكبر."));
        // The refused edit must leave the stored limit at the 0 that the customer started with.
        QCOMPARE(p.records().partnerById(PartnerKind::Customer, c.id)->creditLimit, 0.0);
    }

    void ledgerWriterStoresEmptyAsNone() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        QSqlDatabase db = s.db();
        {
            SqlTransaction tx(db);
            // The empty notes and the voucher number of three blanks must both be stored as NULL.
            // The nullopt between them leaves out the date.
            p.ledger().insertPartnerLedger(db, "sale_ar", "", "c1", "customer", 5, "r1", "sale", std::nullopt,
                                           QString("   "));
            tx.commit();
        }
        const auto row = Sql::row(db, "SELECT notes, voucherNumber, createdBy FROM partnerLedger WHERE referenceId = 'r1'");
        QVERIFY(row->value("notes").isNull());
        QVERIFY(row->value("voucherNumber").isNull());
        // The author is not an argument: the writer takes it from the user signed in to the scope.
        QCOMPARE(row->value("createdBy").toString(), QString("user-1"));
        // A rolled-back document leaves no ledger row.
        try {
            SqlTransaction tx(db);
            p.ledger().insertPartnerLedger(db, "sale_ar", "x", "c1", "customer", 5, "r2", "sale");
            // Leaving the block by an exception destroys tx before any commit, which rolls back
            // the row just written.
            throw std::runtime_error("document failed");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = 'r2'"), qint64(0));
    }
};

// These tests need no GUI, so a core application is enough. The moc file is included below because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPartnerRecords)
#include "tst_partner_records.moc"
