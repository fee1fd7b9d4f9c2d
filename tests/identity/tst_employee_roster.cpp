// The employees roster's rules without the page: the order by role and name
// (roles compared as stored, names in any case, ties kept), who is never
// listed, and what the search finds.
#include "identity/employee_roster.h"

#include <QtTest>

namespace {
// The user name doubles as the id, and phone and dial code stay null strings unless given, so a
// sample row names just what its case depends on.
UserRow user(const QString& username, const QString& fullName, const QString& role,
             const QString& phone = QString(), const QString& dialCode = QString()) {
    UserRow u;
    u.id = username;
    u.username = username;
    u.fullName = fullName;
    u.role = role;
    u.phone = phone;
    u.dialCode = dialCode;
    return u;
}

// Keeps the order of the rows, so one comparison of the result checks both who is in the list and
// in which place.
QStringList usernames(const std::vector<UserRow>& rows) {
    QStringList out;
    for (const UserRow& row : rows) {
        out << row.username;
    }
    return out;
}
} // namespace

class TestEmployeeRoster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roleRank_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("rank");
        QTest::newRow("accountant") << "accountant" << 0;
        QTest::newRow("branch manager") << "branch_manager" << 0;
        QTest::newRow("cashier") << "cashier" << 1;
        QTest::newRow("owner") << "owner" << 2;
        QTest::newRow("distributor") << "distributor" << 9;
        // The rank compares the stored text without trimming or folding case, so near misses such
        // as this one fall to 9, the rank of an unknown or empty role.
        QTest::newRow("capitalised, as stored") << "Cashier" << 9;
        QTest::newRow("padded, as stored") << " owner" << 9;
        QTest::newRow("empty") << "" << 9;
    }
    void roleRank() {
        QFETCH(QString, role);
        QFETCH(int, rank);
        QCOMPARE(EmployeeRoster::roleRank(role), rank);
    }

    // Each row: users as "username:fullName:role", the usernames in roster order.
    void sortByRankThenName_data() {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QStringList>("order");
        // The ranks here are o 2, c 1, x 9 and m 0, so Zed comes first although his name sorts
        // last.
        QTest::newRow("rank before name")
            << QStringList{"o:Adam:owner", "c:Adam:cashier", "x:Adam:auditor", "m:Zed:branch_manager"}
            << QStringList{"m", "c", "o", "x"};
        // All three have rank 0, so the name alone decides: amal, Basma, Zaid. A comparison that
        // minds case would put the lower-case amal last.
        QTest::newRow("managers and accountants share a rank")
            << QStringList{"acc:Zaid:accountant", "mgr:Basma:branch_manager", "acc2:amal:accountant"}
            << QStringList{"acc2", "mgr", "acc"};
        QTest::newRow("name in any case") << QStringList{"b:basma:cashier", "a:Amal:cashier", "z:ZAID:cashier"}
                                          << QStringList{"a", "b", "z"};
        // Rank and name are equal for all three once case is ignored, so this passes reliably only
        // with a stable sort.
        QTest::newRow("equal rows keep their order")
            << QStringList{"first:Sam:cashier", "second:SAM:cashier", "third:sam:cashier"}
            << QStringList{"first", "second", "third"};
    }
    void sortByRankThenName() {
        QFETCH(QStringList, users);
        QFETCH(QStringList, order);
        std::vector<UserRow> rows;
        for (const QString& u : users) {
            // The parts are read without a length check, so a sample needs all three fields and no
            // colon inside a value.
            const QStringList parts = u.split(':');
            rows.push_back(user(parts[0], parts[1], parts[2]));
        }
        EmployeeRoster::sort(rows);
        QCOMPARE(usernames(rows), order);
    }

    void filteredHidesAndSearches_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // The result is in input order, not roster order: zaid has rank 0 and would come before
        // amal, rank 1, if filtering also sorted.
        QTest::newRow("blank finds everyone listed") << "   " << QStringList{"amal", "zaid", "odd"};
        QTest::newRow("full name, any case") << "ZAID acc" << QStringList{"zaid"};
        QTest::newRow("user name") << "ODD" << QStringList{"odd"};
        // The digits sit inside 0599111, so a match may start in the middle of the number.
        QTest::newRow("phone") << "599" << QStringList{"amal"};
        // zaid has a dial code but no phone, so the code has to match without a number beside it.
        QTest::newRow("dial code") << "+970" << QStringList{"amal", "zaid"};
        QTest::newRow("trimmed") << "  amal " << QStringList{"amal"};
        // The word occurs in the names of three rows, and each of them is hidden, so a matching
        // search does not bring them back.
        QTest::newRow("hidden users are never found") << "owner" << QStringList{};
        QTest::newRow("nothing") << "nobody" << QStringList{};
    }
    void filteredHidesAndSearches() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        // Three of the seven can be listed. Hiding ignores case and padding, unlike roleRank, and
        // an unknown role such as auditor does not hide a user.
        const std::vector<UserRow> users = {
            user("amal", "Amal Cashier", "cashier", "0599111", "+970"),
            user("owner", "Store Owner", "owner"),
            user("OWNER", "Named like the owner", "cashier"), // the owner's user name, any case
            user("zaid", "Zaid Accountant", "accountant", QString(), "+970"),
            user("second", "Second owner", " Owner "), // the owner role, padded
            user("guest", "Guest", "guest"),
            user("odd", "Aaron Other", "auditor"),
        };
        QCOMPARE(usernames(EmployeeRoster::filtered(users, search)), found);
    }
};

// No widget may be created in these tests: this main sets up only a core application without a
// GUI.
QTEST_GUILESS_MAIN(TestEmployeeRoster)
#include "tst_employee_roster.moc"
