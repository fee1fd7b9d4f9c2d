#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DeviceIdentityStore;

// The walk-in customer and walk-in supplier of an organization: the partner
// of cash sales and purchases made without choosing one. Their ids are
// name-based (UUID v5 of "si:walk-in-customer:<org>" in the sales namespace
// and "pi:walk-in-supplier:<org>" in the purchase namespace), so every
// installation computes the same two ids for an organization.
class TransactionWalkInPartners {
public:
    static QString walkInCustomerName(); // "عميل نقدي"
    static QString walkInSupplierName(); // "مورد نقدي"

    static QString walkInCustomerId(const QString& organizationId);
    static QString walkInSupplierId(const QString& organizationId);

    // The given id trimmed when it is not blank, else the walk-in id.
    static QString resolveCustomerId(const std::optional<QString>& customerId, const QString& organizationId);
    static QString resolveSupplierId(const std::optional<QString>& supplierId, const QString& organizationId);

    // Makes sure the walk-in row exists (inserted in the branch of the
    // document that first needs it) and has its outbox "create" row; returns
    // the walk-in id. Runs on the caller's open transaction and writes only
    // through it, so a rollback of the caller removes both rows. Failures
    // are thrown.
    static QString ensureCustomer(QSqlDatabase& transaction, const QString& branchId, const QString& organizationId,
                                  const DeviceIdentityStore* store = nullptr);
    static QString ensureSupplier(QSqlDatabase& transaction, const QString& branchId, const QString& organizationId,
                                  const DeviceIdentityStore* store = nullptr);

    // True when the trimmed name is the walk-in name, or the trimmed id is
    // the organization's walk-in id.
    static bool isSystemWalkInCustomer(const std::optional<QString>& customerId, const QString& organizationId,
                                       const std::optional<QString>& name = std::nullopt);
    static bool isSystemWalkInSupplier(const std::optional<QString>& supplierId, const QString& organizationId,
                                       const std::optional<QString>& name = std::nullopt);
};
