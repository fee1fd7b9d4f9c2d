#include "core/security_permissions.h"

namespace {
struct KeyInfo {
    const char* key;
    const char* group;
    const char* labelAr;
    const char* labelEn;
};

// Catalogue order.
const KeyInfo kKeys[] = {
    {"manageProductsBasic", "inventory", "إضافة أصناف وتصنيفات واسترجاع السلة", "Add items, categories, restore trash"},
    {"editPrices", "inventory", "تعديل أسعار المنتجات", "Edit product prices"},
    {"deleteProducts", "inventory", "حذف المنتجات", "Delete products"},
    {"bulkImportProducts", "inventory", "استيراد بيانات من إكسل", "Import data from Excel"},
    {"createSales", "invoices", "إنشاء فواتير البيع", "Create sales invoices"},
    {"createPurchases", "invoices", "إنشاء فواتير الشراء", "Create purchase invoices"},
    {"modifyInvoices", "invoices", "تعديل وحذف الفواتير", "Edit/delete invoices"},
    {"createReturns", "invoices", "إنشاء فواتير المرتجع", "Create return invoices"},
    {"manageCustomers", "finance", "إدارة العملاء", "Manage customers"},
    {"manageSuppliers", "finance", "إدارة الموردين", "Manage suppliers"},
    {"manageCash", "finance", "حركات الصندوق", "Cash box movements"},
    {"manageExpenses", "finance", "المصروفات", "Expenses"},
    {"viewFinancialReports", "finance", "التقارير المالية", "Financial reports"},
    {"accessQueries", "finance", "مركز الاستعلامات", "Queries center"},
    {"manageUsers", "admin", "إدارة فريق العمل (إضافة/تعديل أعضاء)", "Manage staff (add/edit members)"},
    {"editStoreSettings", "admin", "تعديل إعدادات المتجر", "Edit store settings"},
    {"accessBackup", "admin", "النسخ الاحتياطي والاستعادة", "Backup & restore"},
    {"manageDistributors", "admin", "مركز الموزعين والطلبات الميدانية", "Distributors hub & field orders"},
};

const KeyInfo* find(const QString& key) {
    for (const KeyInfo& k : kKeys) {
        if (key == QLatin1String(k.key)) {
            return &k;
        }
    }
    return nullptr;
}
} // namespace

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

const std::vector<SecurityPermissions::Group>& SecurityPermissions::permissionGroups() {
    static const std::vector<Group> groups = {
        {QStringLiteral("inventory"), QStringLiteral("المخزون والأصناف"), QStringLiteral("Inventory & items")},
        {QStringLiteral("invoices"), QStringLiteral("الفواتير والمرتجعات"), QStringLiteral("Invoices & returns")},
        {QStringLiteral("finance"), QStringLiteral("المالية والشركاء"), QStringLiteral("Finance & partners")},
        {QStringLiteral("admin"), QStringLiteral("إدارة النظام"), QStringLiteral("System administration")},
    };
    return groups;
}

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

QString SecurityPermissions::groupIdFor(const QString& key) {
    const KeyInfo* k = find(key);
    return k ? QString::fromUtf8(k->group) : QStringLiteral("admin");
}

QString SecurityPermissions::labelAr(const QString& key) {
    const KeyInfo* k = find(key);
    return k ? QString::fromUtf8(k->labelAr) : key;
}

QString SecurityPermissions::labelEn(const QString& key) {
    const KeyInfo* k = find(key);
    return k ? QString::fromUtf8(k->labelEn) : key;
}

bool SecurityPermissions::isCatalogueKey(const QString& key) { return find(key) != nullptr; }

QString SecurityPermissions::roleLabelAr(const QString& role) {
    if (role == QLatin1String("owner")) return QStringLiteral("مدير (المسؤول)");
    if (role == QLatin1String("branch_manager")) return QStringLiteral("مدير");
    if (role == QLatin1String("accountant")) return QStringLiteral("محاسب");
    if (role == QLatin1String("cashier")) return QStringLiteral("كاشير");
    if (role == QLatin1String("distributor")) return QStringLiteral("موزع شركة");
    if (role == QLatin1String("guest")) return QStringLiteral("زائر");
    return role;
}

QString SecurityPermissions::roleLabelEn(const QString& role) {
    if (role == QLatin1String("owner")) return QStringLiteral("Admin (Owner)");
    if (role == QLatin1String("branch_manager")) return QStringLiteral("Manager");
    if (role == QLatin1String("accountant")) return QStringLiteral("Accountant");
    if (role == QLatin1String("cashier")) return QStringLiteral("Cashier");
    if (role == QLatin1String("distributor")) return QStringLiteral("Company distributor");
    if (role == QLatin1String("guest")) return QStringLiteral("Guest");
    return role;
}
