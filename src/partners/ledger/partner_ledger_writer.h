#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

// One row of partnerLedger as its writer takes it. The amount is signed: a
// positive customer row is owed to the store, a positive supplier row owed by
// it.
struct PartnerLedgerRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString partnerKind;
    QString partnerId;
    QString entryType;
    QString referenceType;
    QString referenceId;
    double amountSigned = 0;
    std::optional<QString> notes;
    std::optional<QString> voucherNumber;
    QString entryDate;
    QString createdBy;
    std::optional<QString> paymentMethod;
};

// The one writer of partnerLedger: postings, payments, opening balances,
// edits, voids, deletes and restores add or take away their rows here, never
// in their own SQL. Each call runs inside the caller's open transaction (it
// throws std::logic_error without one).
class PartnerLedgerWriter {
public:
    enum class OnDuplicate { Fail, Skip };

    // True when the row was written; with Skip a row whose id is already
    // there is left as it is and false comes back. The voucher number and the
    // payment method are written only when given, so a file from before those
    // columns takes every other row.
    static bool write(QSqlDatabase& db, const PartnerLedgerRow& row, OnDuplicate duplicate = OnDuplicate::Fail);
    // Puts back rows a deletion kept whole (every column it read).
    static void restore(QSqlDatabase& db, const std::vector<QVariantMap>& rows);
    // Takes away one row; the number of rows taken.
    static int remove(QSqlDatabase& db, const QString& id);
    // Takes away every row of a document in the branch under any of the
    // reference types; the number of rows taken.
    static int removeOf(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                        const QStringList& referenceTypes, const QString& referenceId);
    // Takes away every row of the branch (clearing its data).
    static int removeBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
};
