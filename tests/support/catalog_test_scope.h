#pragma once

#include "domain/accounting_service.h"
#include "support/test_app_data.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A fresh application-data folder, the real database in it and one
// AccountingService signed in as the owner of org-1 / br-1, for the
// catalogue tests.
class CatalogTestScope {
public:
    static inline const QString kOrg = QStringLiteral("org-1");
    static inline const QString kBranch = QStringLiteral("br-1");

    CatalogTestScope();
    ~CatalogTestScope();

    AccountingService& service() { return *_service; }
    QSqlDatabase db();
    TestAppData& app() { return *_app; }

    void signInAs(const QString& role);
    // Adds a product through addProduct (no opening stock unless qty > 0).
    QString addProduct(const QString& name, const QString& barcode = {}, double qty = 0, bool service = false);
    QString addWarehouse(const QString& code);
    // A customer or supplier row ("customers" / "suppliers") of org-1 / br-1
    // with that name; the phone column is written only when phone is set.
    QString addPartner(const char* table, const QString& name, const std::optional<QString>& phone = std::nullopt);
    double qty(const QString& productId, const QString& warehouseId);
    double stockQty(const QString& productId);
    qint64 count(const QString& sql, const QVariantList& binds = {});
    // The first column of the statement's first row; 0 or the empty text
    // when there is no row.
    double number(const QString& sql, const QVariantList& binds = {});
    QString text(const QString& sql, const QVariantList& binds = {});

    // The message of the ServiceException f throws, or "<no refusal>".
    static QString refusal(const std::function<void()>& f);

private:
    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _service;
};
