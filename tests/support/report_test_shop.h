#pragma once

#include "support/catalog_test_scope.h"

#include <QString>
#include <QVariant>
#include <optional>

// A shop whose documents are written row by row into the real schema, so a
// report test states exactly what is stored: invoices with their status,
// payment type, items and splits, returns, expenses, cash and ledger rows,
// stock rows and movements. Signed in as the owner of org-1 / br-1.
class ReportTestShop {
public:
    struct Item {
        QString productId;
        double quantity = 1;
        double lineTotal = 0;
    };

    ReportTestShop();
    CatalogTestScope& scope() { return _scope; }
    AccountingService& service() { return _scope.service(); }
    QSqlDatabase db() { return _scope.db(); }

    QString product(const QString& name, double cost, double stockQty = 0, bool frozen = false,
                    const QVariant& categoryId = {});
    QString category(const QString& name);
    QString customer(const QString& name);
    QString supplier(const QString& name);
    // A sale: null status means never set (counts as posted).
    QString sale(const QString& date, double total, const QVariant& paymentType = QStringLiteral("cash"),
                 const QVariant& status = {}, const QVariant& customerId = {}, const QList<Item>& items = {},
                 double discount = 0, const QVariant& warehouseId = {}, const QVariant& invoiceNumber = {});
    QString purchase(const QString& date, double total, const QVariant& paymentType = QStringLiteral("cash"),
                     const QVariant& status = {}, const QVariant& supplierId = {}, const QList<Item>& items = {});
    void split(const QString& invoiceId, const QString& kind, const QString& paymentType, double amount);
    QString salesReturn(const QString& date, double total, const QVariant& status = {},
                        const QVariant& originalInvoiceId = {}, const QList<Item>& items = {});
    QString purchaseReturn(const QString& date, double total, const QVariant& status = {});
    void expense(const QString& date, double amount, const QString& title = QStringLiteral("Rent"));
    void cash(const QString& date, const QString& type, double amount, const QString& referenceType = {},
              const QString& referenceId = {});
    void ledger(const QString& kind, const QString& partnerId, const QString& entryType, double amountSigned,
                const QString& date, const QString& referenceType = {}, const QString& referenceId = {});
    void stock(const QString& productId, const QString& warehouseId, double qty);
    void movement(const QString& productId, const QString& date, const QString& type, double quantity,
                  const QVariant& warehouseId = {}, const QString& referenceType = QStringLiteral("sale"));
    QString defaultWarehouse();

private:
    CatalogTestScope _scope;
};
