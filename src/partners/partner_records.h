#pragma once

#include "partners/master_entity.h"
#include "partners/partner_kind.h"
#include "partners/partner_row.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

class DomainContext;
class PartnerLedger;

// The customer and supplier records of the working branch: listing,
// adding with their numbers (counted in `partnerNumberSequences`), editing,
// deleting or archiving, and finding or adding by name; every change is
// written to the master-data outbox.
class PartnerRecords {
public:
    PartnerRecords(DomainContext& context, PartnerLedger& ledger);
    PartnerRecords(const PartnerRecords&) = delete;
    PartnerRecords& operator=(const PartnerRecords&) = delete;

    // Every row of the branch (archived ones included, the walk-in partner
    // left out), by name.
    std::vector<PartnerRow> listMaster(PartnerKind kind);
    std::optional<PartnerRow> partnerById(PartnerKind kind, const QString& id);
    // Numbered with generatePartnerNumber when no number is given.
    void addMaster(PartnerKind kind, const MasterEntity& entity);
    // The last run of digits of every stored number (archived rows
    // included, numbers of deleted partners remembered) + 1; "1" when none
    // parses. Kept in partnerNumberSequences: only rows written since the
    // last count are read.
    QString generatePartnerNumber(PartnerKind kind);
    // The number a partner number counts as: its last run of ASCII digits;
    // none without digits or past the largest counted number.
    static std::optional<qint64> partnerNumberValue(const QString& number);
    void updateCustomer(const QString& id, const QString& name, const QString& phone, const QString& address,
                        double creditLimit, std::optional<qint64> overdueAlertDays, const QString& notes);
    // The supplier's credit limit is kept; its alert days are set as given.
    void updateSupplier(const QString& id, const QString& name, const QString& phone, const QString& address,
                        const QString& notes, std::optional<qint64> overdueAlertDays = std::nullopt);
    // Refused with a balance; archived when the partner has invoices or
    // ledger rows; else deleted.
    void deleteCustomer(const QString& id);
    void deleteSupplier(const QString& id);
    std::optional<QString> masterIdByName(PartnerKind kind, const QString& name);
    QString upsertCustomerByName(const QString& name, const std::optional<QString>& phone = std::nullopt,
                                 const std::optional<QString>& address = std::nullopt,
                                 const std::optional<QString>& partnerNumber = std::nullopt,
                                 std::optional<double> creditLimit = std::nullopt);
    QString upsertSupplierByName(const QString& name, const std::optional<QString>& phone = std::nullopt,
                                 const std::optional<QString>& address = std::nullopt,
                                 const std::optional<QString>& partnerNumber = std::nullopt,
                                 std::optional<double> creditLimit = std::nullopt);

    // Reads a typed credit limit: empty is 0; text that is not a finite
    // number of 0 .. kMaxAmount is refused with the credit-limit message.
    static double parseCreditLimit(const QString& text);

private:
    const PartnerKindInfo& info(PartnerKind kind) const { return PartnerKindInfo::of(kind); }
    void updatePartner(PartnerKind kind, const QString& id, const QString& name, const QString& phone,
                       const QString& address, std::optional<double> creditLimit,
                       std::optional<qint64> alertDays, const QString& notes);
    void deletePartner(PartnerKind kind, const QString& id);
    QString upsertByName(PartnerKind kind, const QString& name, const std::optional<QString>& phone,
                         const std::optional<QString>& address, const std::optional<QString>& partnerNumber,
                         std::optional<double> creditLimit);
    void recordPartnerOutbox(PartnerKind kind, const QString& id, const QString& operation,
                             const QString& name, const std::optional<QString>& number,
                             const std::optional<QString>& phone, const std::optional<QString>& address,
                             const std::optional<QString>& notes, std::optional<double> creditLimit,
                             std::optional<qint64> alertDays, bool deleted);
    // The highest partner number of the branch, counting the rows written
    // since the kept count (kept again when asked).
    qint64 countPartnerNumbers(QSqlDatabase& db, PartnerKind kind, bool keep);
    void keepPartnerNumberCount(QSqlDatabase& db, PartnerKind kind, qint64 highest, qint64 countedRowId);
    // The first number above highest that no partner of the branch holds.
    qint64 freePartnerNumberAfter(QSqlDatabase& db, PartnerKind kind, qint64 highest);

    DomainContext& _context;
    PartnerLedger& _ledger;
};
