/*
 * Keeps the permission catalogue in one constant table and derives the key list, the groups and
 * the membership tests from it. Labels come from the application's text table, with the code
 * itself as fallback, so a missing text shows as a raw code instead of failing.
 * SecurityPreferences reads stored overrides by walking allKeys, so a key absent from the table is
 * dropped on loading.
 */
#include "core/security_permissions.h"

#include "l10n/app_text_table.h"

namespace {
using Language = AppTextTable::Language;

// A label of the text table; a code it does not hold reads as itself.
QString labelIn(QStringView map, const QString& code, Language language) {
    return AppTextTable::lookup(map, code, language).value_or(code);
}

// One catalogue row: the key as stored in the settings, and the id of its display group.
struct KeyInfo {
    const char* key;
    const char* group;
};

// Catalogue order.
const KeyInfo kKeys[] = {
    {"manageProductsBasic", "inventory"},
    {"editPrices", "inventory"},
    {"deleteProducts", "inventory"},
    {"bulkImportProducts", "inventory"},
    {"createSales", "invoices"},
    {"createPurchases", "invoices"},
    {"modifyInvoices", "invoices"},
    {"createReturns", "invoices"},
    {"manageCustomers", "finance"},
    {"manageSuppliers", "finance"},
    {"manageCash", "finance"},
    {"manageExpenses", "finance"},
    {"viewFinancialReports", "finance"},
    {"accessQueries", "finance"},
    {"manageUsers", "admin"},
    {"editStoreSettings", "admin"},
    {"accessBackup", "admin"},
    {"manageDistributors", "admin"},
};

// Exact, case-sensitive search; null for a key outside the catalogue. The pointer leads into the
// constant table and stays valid for the whole run.
const KeyInfo* find(const QString& key) {
    for (const KeyInfo& k : kKeys) {
        if (key == QLatin1String(k.key)) {
            return &k;
        }
    }
    return nullptr;
}
} // namespace

// Built once on first use, in table order. That order is also the one in which
// SecurityPreferences::fromJson collects a role's overrides.
const QStringList& SecurityPermissions::allKeys() {
    static const QStringList keys = [] {
        QStringList out;
        for (const KeyInfo& k : kKeys) {
            out << QString::fromUtf8(k.key);
        }
        return out;
    }();
    return keys;
}

// The ids are listed by hand, not gathered from the table: a new group there must be added here
// too, or its keys belong to a group that this list does not offer.
const std::vector<SecurityPermissions::Group>& SecurityPermissions::permissionGroups() {
    static const std::vector<Group> groups = [] {
        std::vector<Group> out;
        for (const char* id : {"inventory", "invoices", "finance", "admin"}) {
            const QString code = QString::fromLatin1(id);
            out.push_back({code, labelIn(u"permissionGroupLabel", code, Language::Arabic),
                           labelIn(u"permissionGroupLabel", code, Language::English)});
        }
        return out;
    }();
    return groups;
}

// The owner is left out because permissionForRole allows that role everything before it looks at
// overrides.
QStringList SecurityPermissions::configurableRoles() {
    return {QStringLiteral("branch_manager"), QStringLiteral("accountant"), QStringLiteral("cashier")};
}

QStringList SecurityPermissions::keysInGroup(const QString& groupId) {
    QStringList out;
    for (const KeyInfo& k : kKeys) {
        if (groupId == QLatin1String(k.group)) {
            out << QString::fromUtf8(k.key);
        }
    }
    return out;
}

// "manageCash" gives "finance". An unknown key gives "admin" just as a real admin key does;
// isCatalogueKey tells the two apart.
QString SecurityPermissions::groupIdFor(const QString& key) {
    const KeyInfo* k = find(key);
    return k ? QString::fromUtf8(k->group) : QStringLiteral("admin");
}

// The catalogue is asked before the text table, so an unknown key comes back unchanged even if the
// table holds a text for it. Role labels have no such test.
QString SecurityPermissions::labelAr(const QString& key) {
    return find(key) ? labelIn(u"permissionLabel", key, Language::Arabic) : key;
}

QString SecurityPermissions::labelEn(const QString& key) {
    return find(key) ? labelIn(u"permissionLabel", key, Language::English) : key;
}

bool SecurityPermissions::isCatalogueKey(const QString& key) { return find(key) != nullptr; }

QString SecurityPermissions::roleLabelAr(const QString& role) {
    return labelIn(u"roleLabel", role, Language::Arabic);
}

QString SecurityPermissions::roleLabelEn(const QString& role) {
    return labelIn(u"roleLabel", role, Language::English);
}
