/*
 * Gives catalogue tests a real database behind one signed-in service, with short helpers to write
 * rows and read them back. Products and warehouses go through the service, while partner rows are
 * inserted straight into their table. The reading helpers query the database directly, so a test
 * checks what was stored.
 */
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"

#include "storage/database_service.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <cmath>

// _app is declared before _service, so the data folder object exists before the service is built
// on the database.
CatalogTestScope::CatalogTestScope()
    : _app(std::make_unique<TestAppData>()),
      _service(std::make_unique<AccountingService>(DatabaseService::instance())) {
    signInAs(QStringLiteral("owner"));
}

// The service goes before the application data it works on; resetting the clock keeps a clock set
// in one test out of the next.
CatalogTestScope::~CatalogTestScope() {
    _service.reset();
    _app.reset();
    LocalTimestamp::resetClock();
}

QSqlDatabase CatalogTestScope::db() { return DatabaseService::instance().database(); }

void CatalogTestScope::signInAs(const QString& role) {
    _service->context().setSession(AppUserSession{kOrg, kBranch, QStringLiteral("user-1"), role, role});
}

// The id is made here, so it can be returned without reading the row back.
QString CatalogTestScope::addProduct(const QString& name, const QString& barcode, double qty, bool service) {
    ProductEntity p;
    p.id = UuidText::v4();
    p.organizationId = kOrg;
    p.branchId = kBranch;
    p.name = name;
    p.salePrice = 10;
    p.costPrice = 6;
    p.stockQty = qty;
    p.isService = service;
    if (!barcode.isEmpty()) {
        p.barcode = barcode;
    }
    _service->catalog().addProduct(p);
    return p.id;
}

QString CatalogTestScope::addWarehouse(const QString& code) { return _service->inventory().createWarehouse(code, QStringLiteral("W ") + code); }

QString CatalogTestScope::addPartner(const char* table, const QString& name, const std::optional<QString>& phone) {
    const QString id = UuidText::v4();
    QVariantMap values{{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name},
                       {"createdAt", "2026-01-01T00:00:00.000"}};
    if (phone) {
        values.insert(QStringLiteral("phone"), *phone);
    }
    QSqlDatabase d = db();
    TestRows::insert(d, QString::fromLatin1(table), values);
    return id;
}

// NaN marks a missing stock row. It equals no number, not even itself, so a missing row cannot
// pass for a stock of 0.
double CatalogTestScope::qty(const QString& productId, const QString& warehouseId) {
    QSqlDatabase d = db();
    const auto v = Sql::scalar(d, "SELECT qty FROM product_stock WHERE productId = ? AND warehouseId = ?",
                               {productId, warehouseId});
    return v ? v->toDouble() : std::nan("");
}

double CatalogTestScope::stockQty(const QString& productId) {
    QSqlDatabase d = db();
    const auto v = Sql::scalar(d, "SELECT stockQty FROM products WHERE id = ?", {productId});
    return v ? v->toDouble() : std::nan("");
}

qint64 CatalogTestScope::count(const QString& sql, const QVariantList& binds) {
    QSqlDatabase d = db();
    return Sql::count(d, sql, binds);
}

// Only ServiceException counts as a refusal; other exceptions pass through to the caller.
QString CatalogTestScope::refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ServiceException& e) {
        return e.message();
    }
    return QStringLiteral("<no refusal>");
}

// A missing row reads as 0 here, unlike in qty; use count to tell the two apart.
double CatalogTestScope::number(const QString& sql, const QVariantList& binds) {
    QSqlDatabase d = db();
    const auto v = Sql::scalar(d, sql, binds);
    return v ? v->toDouble() : 0.0;
}

QString CatalogTestScope::text(const QString& sql, const QVariantList& binds) {
    QSqlDatabase d = db();
    const auto v = Sql::scalar(d, sql, binds);
    return v ? v->toString() : QString();
}
