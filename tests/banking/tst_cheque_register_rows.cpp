// The cheque register's rows as stored: each column's stored value (null,
// empty, a number in a text column, a text in a number column, flags other
// than 0 and 1) read into the typed row, also after a row whose texts it
// shares, and the register's order and
// scope (by due day, then the newest written first; the branch's own).
#include "banking/banking_service.h"
#include "banking/cheque_query_filter.h"
#include "support/banking_test_scope.h"
#include "support/test_rows.h"

#include <QtTest>

namespace {
QString shown(const std::optional<QString>& v) { return v ? *v : QStringLiteral("<none>"); }

// Every field of a row as "name=value".
QStringList fields(const ChequeRow& r) {
    // The part before "=" is the column name used in cheque(), because the tests find the entry to
    // replace by column name plus "=". The order has to follow kStored, as the lists are compared
    // position by position. The amount prints in the shortest form, so 10.5 gives "amount=10.5"
    // and 7.0 gives "amount=7"; the flag prints as 1 or 0 whatever number was stored.
    return {QStringLiteral("id=") + r.id,
            QStringLiteral("organizationId=") + r.organizationId,
            QStringLiteral("branchId=") + r.branchId,
            QStringLiteral("direction=") + r.direction,
            QStringLiteral("chequeNumber=") + r.chequeNumber,
            QStringLiteral("drawerName=") + r.drawerName,
            QStringLiteral("bankId=") + shown(r.bankId),
            QStringLiteral("bankName=") + shown(r.bankName),
            QStringLiteral("issueDate=") + shown(r.issueDate),
            QStringLiteral("dueDate=") + r.dueDate,
            QStringLiteral("amount=%1").arg(r.amount),
            QStringLiteral("imagePath=") + shown(r.imagePath),
            QStringLiteral("status=") + r.status,
            QStringLiteral("partnerKind=") + shown(r.partnerKind),
            QStringLiteral("partnerId=") + shown(r.partnerId),
            QStringLiteral("partnerName=") + shown(r.partnerName),
            QStringLiteral("invoiceKind=") + shown(r.invoiceKind),
            QStringLiteral("invoiceId=") + shown(r.invoiceId),
            QStringLiteral("bankPosted=%1").arg(r.bankPosted ? 1 : 0),
            QStringLiteral("createdAt=") + r.createdAt,
            QStringLiteral("updatedAt=") + r.updatedAt,
            QStringLiteral("createdBy=") + shown(r.createdBy)};
}

// Builds a cheque with every column filled, so a test can change one column and know the rest. Due
// day, creation time and branch are parameters because the register's order and scope depend on
// them. The other values, apart from the id and the number made from it, are the same in every
// row; that repetition is what gives the register texts to share between rows.
QVariantMap cheque(const QString& id, const QString& due, const QString& createdAt,
                   const QString& branch = BankingTestScope::kBranch) {
    return {{"id", id},
            {"organizationId", BankingTestScope::kOrg},
            {"branchId", branch},
            {"direction", "incoming"},
            {"chequeNumber", "N-" + id},
            {"drawerName", "Drawer"},
            {"bankId", "bank-1"},
            {"bankName", "Bank A"},
            {"issueDate", "2026-03-01T00:00:00.000"},
            {"dueDate", due},
            {"amount", 10.5},
            {"imagePath", "img/1.png"},
            {"status", "pending"},
            {"partnerKind", "customer"},
            {"partnerId", "c-1"},
            {"partnerName", "Ali"},
            {"invoiceKind", "sale"},
            {"invoiceId", "inv-1"},
            {"bankPosted", 0},
            {"createdAt", createdAt},
            {"updatedAt", "2026-03-02T00:00:00.000"},
            {"createdBy", "u-1"}};
}

// What fields() gives for cheque("ch-1", ...) due on 2026-03-20 and created at 10:00 on
// 2026-03-01, with nothing changed. A change to a value in cheque() or to a field in fields() has
// to be made here too. The tests alter a copy of it, never the list itself.
const QStringList kStored{"id=ch-1",
                          "organizationId=org-1",
                          "branchId=br-1",
                          "direction=incoming",
                          "chequeNumber=N-ch-1",
                          "drawerName=Drawer",
                          "bankId=bank-1",
                          "bankName=Bank A",
                          "issueDate=2026-03-01T00:00:00.000",
                          "dueDate=2026-03-20T00:00:00.000",
                          "amount=10.5",
                          "imagePath=img/1.png",
                          "status=pending",
                          "partnerKind=customer",
                          "partnerId=c-1",
                          "partnerName=Ali",
                          "invoiceKind=sale",
                          "invoiceId=inv-1",
                          "bankPosted=0",
                          "createdAt=2026-03-01T10:00:00.000",
                          "updatedAt=2026-03-02T00:00:00.000",
                          "createdBy=u-1"};
} // namespace

// Rows go straight into the cheques table through TestRows, so a column can hold values of odd
// types, and come back through queryCheques(). The two data-driven tests give the row under test
// the latest due day, so it is the last one read.
class TestChequeRegisterRows : public QObject {
    Q_OBJECT

private slots:
    // "column" is the one column changed, "stored" the value put in it, and "read" the whole entry
    // expected from fields(), name included.
    void storedValuesRead_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("read");
        // With no column named, the row stays as cheque() made it and has to match kStored
        // entirely.
        QTest::newRow("as written") << QString() << QVariant() << QString();
        QTest::newRow("no bank") << "bankId" << QVariant() << "bankId=<none>";
        QTest::newRow("an empty bank name") << "bankName" << QVariant(QString("")) << "bankName=";
        QTest::newRow("no issue day") << "issueDate" << QVariant() << "issueDate=<none>";
        QTest::newRow("no image") << "imagePath" << QVariant() << "imagePath=<none>";
        QTest::newRow("no partner") << "partnerId" << QVariant() << "partnerId=<none>";
        QTest::newRow("an empty partner name") << "partnerName" << QVariant(QString("")) << "partnerName=";
        QTest::newRow("no invoice") << "invoiceId" << QVariant() << "invoiceId=<none>";
        QTest::newRow("no writer") << "createdBy" << QVariant() << "createdBy=<none>";
        // A number where a text is expected reads as its digits, not as an empty or missing text.
        QTest::newRow("a number as drawer") << "drawerName" << QVariant(42) << "drawerName=42";
        QTest::newRow("a number as partner kind") << "partnerKind" << QVariant(7.5) << "partnerKind=7.5";
        QTest::newRow("a whole amount") << "amount" << QVariant(qlonglong(7)) << "amount=7";
        QTest::newRow("an amount written as text") << "amount" << QVariant(QString("8.25")) << "amount=8.25";
        // A text that is no number gives an amount of 0, and the row is still listed.
        QTest::newRow("an amount that is no number") << "amount" << QVariant(QString("abc")) << "amount=0";
        QTest::newRow("a negative amount") << "amount" << QVariant(-3.75) << "amount=-3.75";
        QTest::newRow("posted") << "bankPosted" << QVariant(1) << "bankPosted=1";
        QTest::newRow("posted as 2") << "bankPosted" << QVariant(2) << "bankPosted=1";
        // Any number other than 0 counts as posted. Cutting 0.5 down to a whole number first would
        // give 0 and lose the flag.
        QTest::newRow("posted as a fraction") << "bankPosted" << QVariant(0.5) << "bankPosted=1";
        // For a flag held as text the number in it decides, not whether the text is empty: "x"
        // reads as 0, "1" as 1.
        QTest::newRow("a flag that is no number") << "bankPosted" << QVariant(QString("x")) << "bankPosted=0";
        QTest::newRow("a flag written as text") << "bankPosted" << QVariant(QString("1")) << "bankPosted=1";
        QTest::newRow("Arabic text") << "drawerName" << QVariant(QString::fromUtf8("\xd8\xb9\xd9\x84\xd9\x8a"))
                                     << QString::fromUtf8("drawerName=\xd8\xb9\xd9\x84\xd9\x8a");
    }
    // Changes one column of the row and the matching entry of the expected list, then compares all
    // 22 fields. So a value of an unexpected type also must not disturb the columns around it.
    void storedValuesRead() {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, read);
        BankingTestScope w;
        QVariantMap row = cheque("ch-1", "2026-03-20T00:00:00.000", "2026-03-01T10:00:00.000");
        QStringList want = kStored;
        if (!column.isEmpty()) {
            row.insert(column, stored);
            // The column has to be spelled as in fields(); with another spelling no entry is
            // replaced and the list still expects the value as written.
            for (QString& f : want) {
                if (f.startsWith(column + QLatin1Char('='))) {
                    f = read;
                }
            }
        }
        QSqlDatabase db = w.db();
        // Read after a cheque as written (due a day before), whose repeated
        // texts the register shares with the next row.
        TestRows::insert(db, QStringLiteral("cheques"),
                         cheque("ch-0", "2026-03-19T00:00:00.000", "2026-03-01T10:00:00.000"));
        TestRows::insert(db, QStringLiteral("cheques"), row);
        const std::vector<ChequeRow> rows = w.banking().queryCheques({});
        QCOMPARE(rows.size(), std::size_t(2));
        // Due on the 19th, ch-0 comes before ch-1, due on the 20th. This check makes sure that
        // rows.back() is the row under test.
        QCOMPARE(rows.front().id, QStringLiteral("ch-0"));
        QCOMPARE(fields(rows.back()), want);
    }

    // A text that repeats down the register is shared only where it is the
    // same stored text: after a row that held a number, bytes, nothing or
    // a text of another case in that column, the row still reads its own,
    // whether that row is just before it or further up the register.
    void textsAfterOddRowsRead_data() {
        // "before" goes into the column of the earlier row, "stored" into the same column of the
        // row under test, and "read" is the entry expected from the latter.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("read");
        // The number 42 and the text "42" both read as "42", though they are stored as different
        // types.
        QTest::newRow("a text after the same number") << "status" << QVariant(42) << QVariant(QString("42"))
                                                      << "status=42";
        QTest::newRow("a text after its bytes") << "bankName" << QVariant(QByteArray("Bank A"))
                                                << QVariant(QString("Bank A")) << "bankName=Bank A";
        QTest::newRow("a text after none") << "createdBy" << QVariant() << QVariant(QString("u-1")) << "createdBy=u-1";
        // Texts have to be compared exactly before one is shared: ignoring case, the second row
        // would read "INCOMING".
        QTest::newRow("a text after another case") << "direction" << QVariant(QString("INCOMING"))
                                                   << QVariant(QString("incoming")) << "direction=incoming";
        // A null must not take over the text of the row above, here "customer".
        QTest::newRow("none after a text") << "partnerKind" << QVariant(QString("customer")) << QVariant()
                                           << "partnerKind=<none>";
        QTest::newRow("a number after a text") << "status" << QVariant(QString("7")) << QVariant(7) << "status=7";
        QTest::newRow("Arabic after Arabic") << "bankName" << QVariant(QString::fromUtf8("\xd8\xb9"))
                                             << QVariant(QString::fromUtf8("\xd8\xb9"))
                                             << QString::fromUtf8("bankName=\xd8\xb9");
        // The bytes equal the drawer name of the same row, while the earlier row's partner is
        // "Ali". The partner still has to read "Drawer", from its own column.
        QTest::newRow("a partner named as the drawer in bytes")
            << "partnerName" << QVariant(QString("Ali")) << QVariant(QByteArray("Drawer")) << "partnerName=Drawer";
        QTest::newRow("an issue day after none") << "issueDate" << QVariant() << QVariant(QString("2026-03-01"))
                                                 << "issueDate=2026-03-01";
        QTest::newRow("no issue day after one") << "issueDate" << QVariant(QString("2026-03-01")) << QVariant()
                                                << "issueDate=<none>";
        QTest::newRow("an issue day after its number") << "issueDate" << QVariant(20260301)
                                                       << QVariant(QString("20260301")) << "issueDate=20260301";
        QTest::newRow("a bank after an empty one") << "bankName" << QVariant(QString("")) << QVariant(QString("Bank A"))
                                                   << "bankName=Bank A";
        // An empty text after a null has to stay a present, empty text, so the two may not be
        // taken for the same value.
        QTest::newRow("an empty writer after none") << "createdBy" << QVariant() << QVariant(QString(""))
                                                    << "createdBy=";
        QTest::newRow("a kind in bytes after its text") << "invoiceKind" << QVariant(QString("sale"))
                                                        << QVariant(QByteArray("sale")) << "invoiceKind=sale";
    }
    // Runs each case twice, with the odd value one row above the row under test and then two rows
    // above it.
    void textsAfterOddRowsRead() {
        QFETCH(QString, column);
        QFETCH(QVariant, before);
        QFETCH(QVariant, stored);
        QFETCH(QString, read);
        QStringList want = kStored;
        for (QString& f : want) {
            if (f.startsWith(column + QLatin1Char('='))) {
                f = read;
            }
        }
        // The odd row just before, then with a cheque as written between.
        for (const bool between : {false, true}) {
            // Each pass needs a scope of its own: the ids ch-0 and ch-1 are inserted again, and
            // the row count below takes in only this pass.
            BankingTestScope w;
            QSqlDatabase db = w.db();
            // The due days fix the reading order: the odd row on the 18th, the row under test on
            // the 20th, leaving the 19th for the cheque between them.
            QVariantMap first = cheque("ch-0", "2026-03-18T00:00:00.000", "2026-03-01T10:00:00.000");
            QVariantMap second = cheque("ch-1", "2026-03-20T00:00:00.000", "2026-03-01T10:00:00.000");
            first.insert(column, before);
            second.insert(column, stored);
            TestRows::insert(db, QStringLiteral("cheques"), first);
            // With ch-m in between, the row just above holds the usual values and the odd one is
            // further up. This covers a text kept from an earlier row, not only from the last one.
            if (between) {
                TestRows::insert(db, QStringLiteral("cheques"),
                                 cheque("ch-m", "2026-03-19T00:00:00.000", "2026-03-01T10:00:00.000"));
            }
            TestRows::insert(db, QStringLiteral("cheques"), second);
            const std::vector<ChequeRow> rows = w.banking().queryCheques({});
            QCOMPARE(rows.size(), std::size_t(between ? 3 : 2));
            QCOMPARE(rows.back().id, QStringLiteral("ch-1"));
            QCOMPARE(fields(rows.back()), want);
        }
    }

    // By due day, then the newest written first; another branch's cheques
    // are not listed; a filter still narrows the rows.
    void orderAndScope() {
        BankingTestScope w;
        QSqlDatabase db = w.db();
        // Inserted in an order that differs from the expected one, so rows listed as they were
        // inserted would fail.
        TestRows::insert(db, "cheques", cheque("a", "2026-03-21T00:00:00.000", "2026-03-01T10:00:00.000"));
        TestRows::insert(db, "cheques", cheque("b", "2026-03-20T00:00:00.000", "2026-03-01T09:00:00.000"));
        TestRows::insert(db, "cheques", cheque("c", "2026-03-20T00:00:00.000", "2026-03-01T11:00:00.000"));
        // Due before all the others, so it would head the list if the branch were not taken into
        // account.
        TestRows::insert(db, "cheques", cheque("d", "2026-03-19T00:00:00.000", "2026-03-01T10:00:00.000", "br-2"));
        QVariantMap named = cheque("e", "2026-03-22T00:00:00.000", "2026-03-01T10:00:00.000");
        named.insert("partnerName", "Sami");
        TestRows::insert(db, "cheques", named);
        QStringList ids;
        for (const ChequeRow& r : w.banking().queryCheques({})) {
            ids << r.id;
        }
        // b and c share the 20th, and c, written at 11:00, comes before b, written at 09:00. Then
        // follow a on the 21st and e on the 22nd.
        QCOMPARE(ids, (QStringList{"c", "b", "a", "e"}));
        ChequeQueryFilter f;
        // "am" stands inside "Sami", so the filter has to match part of a name. The other cheques
        // carry "Ali", which does not contain it.
        f.partnerName = QStringLiteral("am");
        const std::vector<ChequeRow> sami = w.banking().queryCheques(f);
        QCOMPARE(sami.size(), std::size_t(1));
        QCOMPARE(sami.front().id, QStringLiteral("e"));
    }
};

QTEST_MAIN(TestChequeRegisterRows)
#include "tst_cheque_register_rows.moc"
