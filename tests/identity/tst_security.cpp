// Permission catalogue and role defaults, security preferences and their
// JSON form, and bcrypt password hashing.
#include "foundation/password_crypto.h"
#include "core/security_permissions.h"
#include "core/security_preferences.h"
#include "identity/session_role_palette.h"

#include <QtTest>

// Checks three parts that need no database: the permission catalogue with its role defaults, the
// security preferences with their JSON form, and password hashing. Qt Test runs the private slots
// as tests, and a slot whose name ends in _data supplies the rows that its namesake fetches and
// runs through one by one. Several preference tests parse JSON text, build a SecurityPreferences
// from it and then ask permissionForRole, so reading and lookup are checked together. The slots
// share no members and so do not depend on their order.
class TstSecurity : public QObject {
    Q_OBJECT

private slots:
    void roleDefaults_data();
    void roleDefaults();
    void ownerAlwaysAllowedEvenAgainstOverride();
    void keysOutsideCatalogue();
    void catalogueGroupsAndLabels();
    void palette();

    void preferencesDefaults_data();
    void preferencesDefaults();
    void preferencesReading();
    void preferencesWrongKindFails_data();
    void preferencesWrongKindFails();
    void preferencesToJsonOrderAndOwnerFields();
    void preferencesCopyWith();
    void overridesDecideOverDefaults();

    void hashAndVerify();
    void verifyForeignRevisions();
    void plainLegacyValues_data();
    void plainLegacyValues();
    void seventyTwoByteLimit();
    void unusableValueNeverMatches();
};

// One row per permission key: allowed for owner, branch_manager, accountant,
// cashier, distributor, guest (and any other role).
void TstSecurity::roleDefaults_data() {
    // The letters are matched by index with the roles list in roleDefaults, so both must keep the
    // same order and the same length of six. For deleteProducts, "YYNNNN" has Y at 0 and 1, so
    // owner and branch_manager pass and the other four are refused.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // owner bm acc cash dist guest
    QTest::newRow("manageProductsBasic") << "manageProductsBasic" << "YYYNNN";
    QTest::newRow("editPrices") << "editPrices" << "YYYNNN";
    QTest::newRow("deleteProducts") << "deleteProducts" << "YYNNNN";
    QTest::newRow("bulkImportProducts") << "bulkImportProducts" << "YYYNNN";
    QTest::newRow("createSales") << "createSales" << "YYYYYN";
    QTest::newRow("createPurchases") << "createPurchases" << "YYYNNN";
    QTest::newRow("modifyInvoices") << "modifyInvoices" << "YYYNNN";
    QTest::newRow("createReturns") << "createReturns" << "YYYYYN";
    QTest::newRow("manageCustomers") << "manageCustomers" << "YYYYNN";
    QTest::newRow("manageSuppliers") << "manageSuppliers" << "YYYNNN";
    QTest::newRow("manageCash") << "manageCash" << "YYYYNN";
    QTest::newRow("manageExpenses") << "manageExpenses" << "YYYNNN";
    QTest::newRow("viewFinancialReports") << "viewFinancialReports" << "YYYNNN";
    QTest::newRow("accessQueries") << "accessQueries" << "YYYNNN";
    QTest::newRow("manageUsers") << "manageUsers" << "YYNNNN";
    QTest::newRow("editStoreSettings") << "editStoreSettings" << "YYNNNN";
    QTest::newRow("accessBackup") << "accessBackup" << "YYYNNN";
    QTest::newRow("manageDistributors") << "manageDistributors" << "YYNNNN";
}

void TstSecurity::roleDefaults() {
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QStringList roles{"owner", "branch_manager", "accountant", "cashier", "distributor", "guest"};
    const auto& prefs = SecurityPreferences::defaults();
    // Any letter other than Y counts as a refusal, so a typing slip in the table reads as N.
    for (int i = 0; i < roles.size(); ++i) {
        QCOMPARE(prefs.permissionForRole(roles[i], key), expected[i] == QLatin1Char('Y'));
        // Roles are looked up trimmed and lower-cased.
        QCOMPARE(prefs.permissionForRole("  " + roles[i].toUpper() + " ", key), expected[i] == QLatin1Char('Y'));
    }
    // An empty or unknown role is refused, even for keys that five of the six listed roles hold,
    // such as createSales.
    QVERIFY(!prefs.permissionForRole("", key));
    QVERIFY(!prefs.permissionForRole("stranger", key));
    // Matches the 18 rows above. A key added to the catalogue fails here until the number is
    // raised, which is the moment to add its row too.
    QCOMPARE(SecurityPermissions::allKeys().size(), 18);
}

void TstSecurity::ownerAlwaysAllowedEvenAgainstOverride() {
    // Owner and cashier get the same override. The lookup lets the owner through regardless, while
    // the cashier loses createSales, which the defaults grant.
    const SecurityPreferences p(10, true, false, std::nullopt, false,
                                {{"owner", {{"createSales", false}}}, {"cashier", {{"createSales", false}}}});
    QVERIFY(p.permissionForRole(" OWNER ", "createSales"));
    QVERIFY(!p.permissionForRole("cashier", "createSales"));
}

void TstSecurity::keysOutsideCatalogue() {
    const auto& d = SecurityPreferences::defaults();
    // A key the catalogue does not know is decided by role: accountant and branch manager may, the
    // cashier may not.
    QVERIFY(d.permissionForRole("accountant", "futureKey"));
    QVERIFY(d.permissionForRole("branch_manager", "futureKey"));
    QVERIFY(!d.permissionForRole("cashier", "futureKey"));
    // An unknown key is put in the admin group and labelled with its own text, yet
    // keysInGroup("admin") lists just the four known keys. The two functions are therefore not
    // inverses for unknown keys.
    QCOMPARE(SecurityPermissions::groupIdFor("futureKey"), QString("admin"));
    QCOMPARE(SecurityPermissions::labelAr("futureKey"), QString("futureKey"));
    QCOMPARE(SecurityPermissions::keysInGroup("admin"),
             QStringList({"manageUsers", "editStoreSettings", "accessBackup", "manageDistributors"}));
}

void TstSecurity::catalogueGroupsAndLabels() {
    // The lists are compared in order, so reordering the catalogue fails here even when the same
    // keys remain.
    QCOMPARE(SecurityPermissions::keysInGroup("inventory"),
             QStringList({"manageProductsBasic", "editPrices", "deleteProducts", "bulkImportProducts"}));
    QCOMPARE(SecurityPermissions::keysInGroup("finance").size(), 6);
    QCOMPARE(SecurityPermissions::keysInGroup("finance").first(), QString("manageCustomers"));
    QCOMPARE(SecurityPermissions::keysInGroup("finance").last(), QString("accessQueries"));
    QVERIFY(SecurityPermissions::keysInGroup("nope").isEmpty());
    // Label lookup is case-sensitive, unlike permissionForRole: "Owner" finds no entry and comes
    // back as typed, while "owner" gives the label.
    QCOMPARE(SecurityPermissions::roleLabelEn("Owner"), QString("Owner"));
    QCOMPARE(SecurityPermissions::roleLabelEn("owner"), QString("Admin (Owner)"));
    QCOMPARE(SecurityPermissions::roleLabelAr("cashier"), QString("كاشير"));
    // Owner, distributor and guest are absent from the configurable roles, although the
    // preferences do accept overrides for distributor and guest.
    QCOMPARE(SecurityPermissions::configurableRoles(), QStringList({"branch_manager", "accountant", "cashier"}));
}

void TstSecurity::palette() {
    // The role is trimmed and lower-cased before the lookup. A QRgb holds alpha in its top byte,
    // so FF here means fully opaque.
    QCOMPARE(SessionRolePalette::colorsFor(" Owner ").second, QRgb(0xFFC2410C));
    // The cashier has the same colours as a role nobody knows, so the two cannot be told apart by
    // colour.
    QCOMPARE(SessionRolePalette::colorsFor("cashier"), SessionRolePalette::colorsFor("unknown"));
    // Owner and distributor share the first colour and differ in the second, so both halves of the
    // pair matter.
    QCOMPARE(SessionRolePalette::colorsFor("owner").first, SessionRolePalette::colorsFor("distributor").first);
    QVERIFY(SessionRolePalette::colorsFor("owner").second != SessionRolePalette::colorsFor("distributor").second);
    QCOMPARE(SessionRolePalette::iconFor("cashier"), SessionRolePalette::iconFor("whatever"));
}

void TstSecurity::preferencesDefaults_data() {
    QTest::addColumn<QString>("json");
    // A missing object is not an error: null and an array give the same defaults as {}. A field of
    // the wrong kind inside an object does throw, see preferencesWrongKindFails.
    QTest::newRow("empty object") << "{}";
    QTest::newRow("null") << "null";
    QTest::newRow("not an object") << "[1,2]";
}

void TstSecurity::preferencesDefaults() {
    QFETCH(QString, json);
    const auto p = SecurityPreferences::fromJson(OrderedJson::parse(json.toStdString()));
    QCOMPARE(p.idleLockMinutes(), 10);
    QVERIFY(p.idleLockEnabled());
    QVERIFY(!p.programUnlockPasswordEnabled());
    QVERIFY(!p.programUnlockPasswordHash());
    QVERIFY(!p.requireStaffLoginOnLaunch());
    QVERIFY(p.rolePermissions().empty());
}

void TstSecurity::preferencesReading() {
    auto read = [](const char* json) { return SecurityPreferences::fromJson(OrderedJson::parse(json)); };
    // Minutes are held within 1 to 480: 0 becomes 1 and 1000 becomes 480. A fraction is cut, not
    // rounded, so 12.9 gives 12.
    QCOMPARE(read(R"({"idleLockMinutes":0})").idleLockMinutes(), 1);
    QCOMPARE(read(R"({"idleLockMinutes":1000})").idleLockMinutes(), 480);
    QCOMPARE(read(R"({"idleLockMinutes":12.9})").idleLockMinutes(), 12);
    // A blank hash is read as no hash, and without one the enabled flag is off although the JSON
    // says true.
    const auto noHash = read(R"({"programUnlockPasswordEnabled":true,"programUnlockPasswordHash":"   "})");
    QVERIFY(!noHash.programUnlockPasswordEnabled());
    QVERIFY(!noHash.programUnlockPasswordHash());
    // Of four entries two remain. " Cashier " is normalised and loses the unknown key, accountant
    // has nothing left after the same loss, and "x" is not an object. Distributor stays although
    // its value is a number.
    const auto roles = read(R"({"rolePermissions":{" Cashier ":{"editPrices":true,"bogus":true},
                                "accountant":{"bogus":true},"distributor":{"editPrices":1},"x":5}})");
    QCOMPARE(roles.rolePermissions().size(), size_t(2));
    // Entries are addressed by position, so this also relies on the reading order being kept.
    QCOMPARE(roles.rolePermissions()[0].first, QString("cashier"));
    QCOMPARE(roles.rolePermissions()[0].second.size(), size_t(1));
    QVERIFY(roles.permissionForRole("cashier", "editPrices"));
    QCOMPARE(roles.rolePermissions()[1].first, QString("distributor"));
    // The number 1 is not taken for true; the distributor has no editPrices by default either.
    QVERIFY(!roles.permissionForRole("distributor", "editPrices"));
}

void TstSecurity::preferencesWrongKindFails_data() {
    QTest::addColumn<QString>("json");
    // Top-level fields are strict about their kind and are not converted, not even "5" to 5.
    // Values inside rolePermissions are read leniently instead, as preferencesReading shows.
    QTest::newRow("minutes text") << R"({"idleLockMinutes":"5"})";
    QTest::newRow("flag number") << R"({"idleLockEnabled":1})";
    QTest::newRow("hash number") << R"({"programUnlockPasswordHash":5})";
    QTest::newRow("staff flag text") << R"({"requireStaffLoginOnLaunch":"yes"})";
}

void TstSecurity::preferencesWrongKindFails() {
    QFETCH(QString, json);
    QVERIFY_THROWS_EXCEPTION(SecurityPreferences::FormatError,
                             SecurityPreferences::fromJson(OrderedJson::parse(json.toStdString())));
}

void TstSecurity::preferencesToJsonOrderAndOwnerFields() {
    // The input names its fields in another order than the output and fills the owner login
    // fields, so both the ordering and their reset can be seen below.
    const auto p = SecurityPreferences::fromJson(OrderedJson::parse(
        R"({"ownerLoginPasswordEnabled":true,"ownerLoginPasswordHash":"x","idleLockMinutes":30,
            "rolePermissions":{"cashier":{"createSales":true,"editPrices":false}}})"));
    const OrderedJson j = p.toJson();
    std::vector<std::string> keys;
    // Walks the object by iterator to record the order in which the keys are written, which a
    // plain equality of values would not spell out.
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    QCOMPARE(keys, (std::vector<std::string>{"idleLockMinutes", "idleLockEnabled", "programUnlockPasswordEnabled",
                                             "programUnlockPasswordHash", "ownerLoginPasswordEnabled",
                                             "ownerLoginPasswordHash", "requireStaffLoginOnLaunch", "rolePermissions"}));
    // The owner login fields are still written, but as false and null whatever was read: here true
    // and "x" went in.
    QCOMPARE(j["ownerLoginPasswordEnabled"], OrderedJson(false));
    QVERIFY(j["ownerLoginPasswordHash"].is_null());
    QCOMPARE(j["idleLockMinutes"], OrderedJson(30));
    // Permissions come out in catalogue order, not input order, so editPrices moves ahead of
    // createSales.
    QCOMPARE(j["rolePermissions"].dump(), std::string(R"({"cashier":{"editPrices":false,"createSales":true}})"));
    // Round trip keeps the value.
    QCOMPARE(SecurityPreferences::fromJson(j).toJson(), j);
}

void TstSecurity::preferencesCopyWith() {
    const auto base = SecurityPreferences::fromJson(OrderedJson::parse(
        R"({"idleLockMinutes":25,"idleLockEnabled":false,"rolePermissions":{"distributor":{"createSales":false}}})"));
    // Fields left unset in Changes keep the value of the base, as the 25 minutes and the disabled
    // idle lock show.
    SecurityPreferences::Changes c;
    // The given overrides replace the whole list instead of merging with it, so the base's
    // distributor entry disappears. Role names are normalised here as well: " Branch_Manager" is
    // stored as branch_manager.
    c.roleOverrides = SecurityPreferences::RoleOverrides{{" Branch_Manager", {{"manageUsers", false}}},
                                                         {"accountant", {{"manageUsers", true}}}};
    c.programUnlockPasswordEnabled = true;
    // No password is checked against this text; it gives the clearing step below something to
    // remove.
    c.programUnlockPasswordHash = QString("$2a$10$abcdefghijklmnopqrstuvwxyz");
    const auto next = base.copyWith(c);
    QCOMPARE(next.idleLockMinutes(), 25);
    QVERIFY(!next.idleLockEnabled());
    QCOMPARE(next.rolePermissions().size(), size_t(2));
    QCOMPARE(next.rolePermissions()[0].first, QString("branch_manager"));
    QVERIFY(next.permissionForRole("distributor", "createSales")); // dropped override: default again
    // Overrides work in both directions: the branch manager loses a default Y and the accountant
    // gains a default N.
    QVERIFY(!next.permissionForRole("branch_manager", "manageUsers"));
    QVERIFY(next.permissionForRole("accountant", "manageUsers"));
    SecurityPreferences::Changes clear;
    // The clear flag wins over a new hash supplied in the same change.
    clear.clearProgramUnlockPasswordHash = true;
    clear.programUnlockPasswordHash = QString("ignored");
    QVERIFY(!next.copyWith(clear).programUnlockPasswordHash());
    // The original value is untouched.
    QVERIFY(base.rolePermissions().size() == 1);
}

void TstSecurity::overridesDecideOverDefaults() {
    const auto p = SecurityPreferences::fromJson(
        OrderedJson::parse(R"({"rolePermissions":{"guest":{"createSales":true},"cashier":{"manageCash":false}}})"));
    // An override can give a guest what the defaults refuse, and it counts for the named key
    // alone: the cashier loses manageCash but keeps createSales by default.
    QVERIFY(p.permissionForRole("guest", "createSales"));
    QVERIFY(!SecurityPreferences::defaults().permissionForRole("guest", "createSales"));
    QVERIFY(!p.permissionForRole("cashier", "manageCash"));
    QVERIFY(p.permissionForRole("cashier", "createSales"));
}

void TstSecurity::hashAndVerify() {
    const QString a = PasswordCrypto::hash("s3cret");
    const QString b = PasswordCrypto::hash("s3cret");
    // The salt is random, so equal passwords give different hashes. They must be compared with
    // verifyPlainOrHash, not as strings.
    QVERIFY(a != b);
    // Seven characters of prefix, 22 of salt and 31 of digest make 60.
    QCOMPARE(a.size(), 60);
    QVERIFY(a.startsWith("$2a$10$"));
    QVERIFY(PasswordCrypto::verifyPlainOrHash("s3cret", a));
    QVERIFY(PasswordCrypto::verifyPlainOrHash("s3cret", b));
    // A blank at the end of the typed password counts; nothing is trimmed.
    QVERIFY(!PasswordCrypto::verifyPlainOrHash("s3cret ", a));
    QVERIFY(!PasswordCrypto::verifyPlainOrHash("s3cret", " " + a)); // leading blank: bcrypt-shaped, check fails
    // The shape test tolerates the leading blank, which keeps such a value away from the plain
    // text comparison.
    QVERIFY(PasswordCrypto::looksLikeBcrypt(" " + a));
    const QString arabic = PasswordCrypto::hash("كلمة سر");
    QVERIFY(PasswordCrypto::verifyPlainOrHash("كلمة سر", arabic));
}

void TstSecurity::verifyForeignRevisions() {
    // Made by Python's bcrypt module.
    QVERIFY(PasswordCrypto::verifyPlainOrHash("secret", "$2b$10$Ge5C2XzwsVkSADRupmXMJupAdV..fXEF9BLdwYVww1eC1LZz.b81."));
    // The same salt and digest under the 2y mark must verify too, since 2b and 2y name the same
    // calculation for such input.
    QVERIFY(PasswordCrypto::verifyPlainOrHash("secret", "$2y$10$Ge5C2XzwsVkSADRupmXMJupAdV..fXEF9BLdwYVww1eC1LZz.b81."));
    QVERIFY(!PasswordCrypto::verifyPlainOrHash("Secret", "$2b$10$Ge5C2XzwsVkSADRupmXMJupAdV..fXEF9BLdwYVww1eC1LZz.b81."));
    // The cost is taken from the stored value, so a hash of cost 4 verifies although hash() itself
    // uses 10.
    QVERIFY(PasswordCrypto::verifyPlainOrHash("كلمة", "$2a$04$vg.zohnr7IokiQCcJdm.veLbv0hNaL4MWVlK/p22c0guSoLYOZFXm"));
    // Unknown revision: never a match.
    QVERIFY(!PasswordCrypto::verifyPlainOrHash("secret", "$2x$10$Ge5C2XzwsVkSADRupmXMJupAdV..fXEF9BLdwYVww1eC1LZz.b81."));
}

void TstSecurity::plainLegacyValues_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match");
    QTest::newRow("exact") << "abc" << "abc" << true;
    // Stored plain text is compared exactly, with no case folding and no trimming.
    QTest::newRow("case") << "abc" << "ABC" << false;
    QTest::newRow("trailing blank") << "abc" << "abc " << false;
    const QString shortDollar = "$2" + QString(25, 'x'); // 27 characters: plain text
    QTest::newRow("27 chars with $2") << shortDollar << shortDollar << true;
}

void TstSecurity::plainLegacyValues() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, match);
    // Makes sure the row really takes the plain text path; a bcrypt-shaped value would be checked
    // as a hash.
    QVERIFY(!PasswordCrypto::looksLikeBcrypt(stored));
    QCOMPARE(PasswordCrypto::verifyPlainOrHash(typed, stored), match);
}

void TstSecurity::seventyTwoByteLimit() {
    const QString exactly72(72, 'a');
    const QString h = PasswordCrypto::hash(exactly72);
    QVERIFY(PasswordCrypto::verifyPlainOrHash(exactly72, h));
    // 73 bytes share their first 72 with the hashed text: libxcrypt would
    // accept them after truncation, the check must not.
    QVERIFY(!PasswordCrypto::verifyPlainOrHash(exactly72 + "b", h));
    // A try block is used because the message is checked as well as the type. QFAIL covers the
    // case where hash() returns normally.
    try {
        PasswordCrypto::hash(exactly72 + "b");
        QFAIL("hashing 73 bytes must fail");
    } catch (const PasswordCrypto::Error& e) {
        QCOMPARE(e.message(), QString("Password is too long (The length should be less than or equal to 72)"));
    }
    // 36 Arabic letters are 72 bytes; one more is 74.
    const QString arabic72(36, QChar(0x0628));
    // The limit is inclusive and counts UTF-8 bytes, not characters.
    QVERIFY(!PasswordCrypto::isPasswordTooLong(arabic72));
    QVERIFY(PasswordCrypto::isPasswordTooLong(arabic72 + QChar(0x0628)));
}

void TstSecurity::unusableValueNeverMatches() {
    const QString v = PasswordCrypto::unusablePasswordValue();
    QVERIFY(PasswordCrypto::looksLikeBcrypt(v));
    // The value is bcrypt-shaped, so it goes to the hash check and fails there. As plain text it
    // would match itself.
    QVERIFY(!PasswordCrypto::verifyPlainOrHash(v, v));
    QVERIFY(!PasswordCrypto::verifyPlainOrHash("", v));
    QVERIFY(!PasswordCrypto::verifyPlainOrHash("__visitor_nosign_v7__", v));
}

// Runs with a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstSecurity)
#include "tst_security.moc"
