// The data repairs single upgrade steps run once, apart from the steps
// that only change the tables.
#include "storage/schema/schema_data_repairs.h"

#include "foundation/local_timestamp.h"
#include "foundation/placeholder_email.h"
#include "foundation/uuid_text.h"
#include "storage/schema/schema_migration_chain.h"
#include "storage/sql.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <cmath>

namespace {
// Corrects stored user and partner ledger rows in place, mostly with single UPDATE statements,
// otherwise by reading rows and deciding on each in C++. The ledger repairs share two pieces: ids
// derived from an invoice or organization id through the uuid5 helpers, and `insertLedger`, which
// skips an id already present. Step 72 depends on this, since it recomputes the ids step 71 wrote
// in order to delete them. The prefixes, suffixes and namespaces used for the ids must therefore
// stay exactly as they are.
const QUuid kSalesNamespace(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
const QUuid kPurchaseNamespace(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c9"));

// A version 5 id is a hash of namespace and name, so the same name gives the same id on every run.
// Sales and purchases hash under different namespaces, so equal names on the two sides still give
// different ids.
QString uuid5s(const QString& name) { return UuidText::v5(kSalesNamespace, name); }
QString uuid5p(const QString& name) { return UuidText::v5(kPurchaseNamespace, name); }

// SQL NULL and the empty text both come out as an empty string, so the isEmpty() checks below
// cover both.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

void SchemaDataRepairs::renameEmailSuffix(QSqlDatabase& db, const QString& from, const QString& to) {
    Sql::exec(db,
         QStringLiteral("UPDATE users SET email = SUBSTR(email, 1, LENGTH(email) - LENGTH(?)) || ? "
                        "WHERE email IS NOT NULL AND LENGTH(email) >= LENGTH(?) AND SUBSTR(email, -LENGTH(?)) = ?"),
         {from, to, from, from, from});
}

// Gives team members their owner's address, but only where an organization has exactly one owner
// row with a usable address. Members who already have a non-blank address keep it.
void SchemaDataRepairs::backfillTeamSubscriptionEmail(QSqlDatabase& db) {
    const auto owners = Sql::rows(
        db, QStringLiteral("SELECT organizationId, email, username FROM users WHERE LOWER(TRIM(role)) = 'owner'"));
    QHash<QString, QStringList> candidates;
    // QHash has no stable iteration order, so this list keeps the organizations in the order they
    // were first met.
    QStringList order;
    for (const QVariantMap& o : owners) {
        const QString org = text(o.value(QStringLiteral("organizationId"))).trimmed();
        if (org.isEmpty()) {
            continue;
        }
        const QString email = text(o.value(QStringLiteral("email"))).trimmed().toLower();
        const QString username = text(o.value(QStringLiteral("username"))).trimmed().toLower();
        QString candidate;
        // The email wins over the username; the username is used only when the email holds no "@",
        // as when someone signs in with an address.
        if (email.contains(QLatin1Char('@'))) {
            candidate = email;
        } else if (username.contains(QLatin1Char('@'))) {
            candidate = username;
        }
        // An owner dropped here doesn't count as a candidate, so an organization with one real and
        // one placeholder address still has a single candidate. A placeholder email is not
        // replaced by the username.
        if (!candidate.contains(QLatin1Char('@')) || PlaceholderEmail::isPlaceholder(candidate)) {
            continue;
        }
        if (!candidates.contains(org)) {
            order << org;
        }
        candidates[org] << candidate.trimmed();
    }
    for (const QString& org : order) {
        const QStringList& c = candidates[org];
        // The list holds one entry per owner row, not per distinct address, so two owners sharing
        // one address also leave the organization untouched.
        if (c.size() != 1) {
            continue;
        }
        // A member whose role is NULL is not updated, because NULL NOT IN (...) is not true in
        // SQL. The organization id is trimmed on both sides, as the key was trimmed when
        // collected.
        Sql::exec(db,
             QStringLiteral("UPDATE users SET teamSubscriptionEmail = ? WHERE TRIM(organizationId) = ? "
                            "AND LOWER(TRIM(role)) NOT IN ('owner', 'guest') "
                            "AND (teamSubscriptionEmail IS NULL OR TRIM(teamSubscriptionEmail) = '')"),
             {c.front(), org});
    }
}

// An entry of -120 becomes +120 under the new entryType. Since both the type and the sign stop
// matching the WHERE clause, a second run can't flip it back.
void SchemaDataRepairs::fixPurchaseSign(QSqlDatabase& db) { // step 69
    Sql::exec(db, QStringLiteral("UPDATE partnerLedger SET amountSigned = -amountSigned, entryType = 'purchase_ap', "
                            "notes = COALESCE(notes, '') || ' [تصحيح إشارة ذمة]' "
                            "WHERE entryType = 'purchase_post_cr_supplier' AND amountSigned < 0"));
}

// Only negative openings whose notes carry the old wording are turned; NULL notes never match
// INSTR. Afterwards the amount is positive and the wording replaced, so a repeat finds nothing.
void SchemaDataRepairs::fixSupplierOpeningBalance(QSqlDatabase& db) { // step 70
    const QString from = QStringLiteral("رصيد افتتاحي (له على المورد)");
    const QString to = QStringLiteral("رصيد افتتاحي (له للمورد) [تصحيح اتجاه]");
    Sql::exec(db,
         QStringLiteral("UPDATE partnerLedger SET amountSigned = -amountSigned, notes = REPLACE(notes, ?, ?) "
                        "WHERE partnerKind = 'supplier' AND entryType = 'opening_balance' AND amountSigned < 0 "
                        "AND INSTR(notes, ?) > 0"),
         {from, to, from});
}

namespace {
// OR IGNORE also drops a row that breaks a NOT NULL or unique constraint, without an error. An
// entry kept from before is not brought up to a new amount.
void insertLedger(QSqlDatabase& db, const QString& id, const QVariant& org, const QVariant& branch,
                  const QString& kind, const QString& partnerId, const QString& entryType, const QString& refType,
                  const QString& refId, double amount, const QString& notes, const QVariant& date,
                  const QString& createdBy) {
    // The ids are derived from the document, so an entry that exists already
    // is the same entry: keep it.
    Sql::exec(db,
         QStringLiteral("INSERT OR IGNORE INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, "
                        "entryType, referenceType, referenceId, amountSigned, notes, entryDate, createdBy) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {id, org, branch, kind, partnerId, entryType, refType, refId, amount, notes, date, createdBy});
}

// Only SQL NULL is replaced by the present time; an empty text date is passed on as stored.
QVariant dateOrNow(const QVariant& v) { return v.isNull() ? QVariant(LocalTimestamp::now()) : v; }
} // namespace

// Books the paid excess of a purchase as two entries that cancel out: total 100 and paid 130 give
// -30 on the supplier and +30 on the clearing partner. Invoices without a supplier, with the
// walk-in supplier, or with a credit already booked are left out by the query.
void SchemaDataRepairs::bookPurchaseOverpayments(QSqlDatabase& db) { // step 71
    const auto invoices = Sql::rows(
        db, QStringLiteral(
                "SELECT p.id AS id, p.organizationId AS organizationId, p.branchId AS branchId, "
                "TRIM(p.supplierId) AS supplierId, p.total AS total, p.paidAmount AS paidAmount, "
                "p.invoiceDate AS invoiceDate, p.createdBy AS createdBy FROM purchaseInvoices p "
                "WHERE COALESCE(p.paidAmount, 0) - COALESCE(p.total, 0) > 0.0001 "
                "AND TRIM(COALESCE(p.supplierId, '')) != '' "
                "AND NOT EXISTS (SELECT 1 FROM suppliers s WHERE s.id = TRIM(p.supplierId) AND s.name = ?) "
                "AND NOT EXISTS (SELECT 1 FROM partnerLedger l WHERE l.referenceType = 'purchase' "
                "AND l.entryType = 'purchase_overpay_credit' AND l.referenceId = p.id)"),
        {SchemaMigrationChain::walkInSupplierName()});
    for (const QVariantMap& inv : invoices) {
        const QString id = text(inv.value(QStringLiteral("id")));
        const QString org = text(inv.value(QStringLiteral("organizationId")));
        const QString supplier = text(inv.value(QStringLiteral("supplierId")));
        const double d = inv.value(QStringLiteral("paidAmount")).toDouble() - inv.value(QStringLiteral("total")).toDouble();
        if (d <= 0.000000001 || id.isEmpty() || org.isEmpty() || supplier.isEmpty()) {
            continue;
        }
        const QVariant date = dateOrNow(inv.value(QStringLiteral("invoiceDate")));
        const QString creator = SchemaMigrationChain::creatorOrMigration(inv.value(QStringLiteral("createdBy")));
        const QVariant branch = inv.value(QStringLiteral("branchId"));
        // The supplier id was trimmed in the query, so the entry is filed under the trimmed id
        // even if the invoice stores spaces around it.
        insertLedger(db, uuid5p(QStringLiteral("pi:") + id + QStringLiteral(":acct:overpay_supplier")), org, branch,
                     QStringLiteral("supplier"), supplier, QStringLiteral("purchase_overpay_credit"),
                     QStringLiteral("purchase"), id, -d, QStringLiteral("Purchase overpay — عليه [ترحيل v71]"), date,
                     creator);
        // The clearing partner's id is derived from the organization alone, so all these entries
        // of one organization gather under one partner.
        insertLedger(db, uuid5p(QStringLiteral("pi:") + id + QStringLiteral(":acct:overpay_clearing")), org, branch,
                     QStringLiteral("supplier"), uuid5p(QStringLiteral("pi:purchase-paid-clearing:") + org),
                     QStringLiteral("purchase_post_overpay_clearing"), QStringLiteral("purchase"), id, d,
                     QStringLiteral("Purchase overpay clearing [ترحيل v71]"), date, creator);
    }
}

// Removes the overpayment credits held by the walk-in supplier together with their clearing
// entries, so that no half of a pair is left to unbalance the ledger.
void SchemaDataRepairs::dropWalkInSupplierOverpayments(QSqlDatabase& db) { // step 72
    const auto entries = Sql::rows(
        db,
        QStringLiteral("SELECT id, organizationId, referenceId FROM partnerLedger WHERE entryType = "
                       "'purchase_overpay_credit' AND partnerKind = 'supplier' "
                       "AND partnerId IN (SELECT id FROM suppliers WHERE name = ?)"),
        {SchemaMigrationChain::walkInSupplierName()});
    for (const QVariantMap& e : entries) {
        const QString ref = text(e.value(QStringLiteral("referenceId")));
        // Without a reference the matching clearing entry can't be found, so the credit stays as
        // well.
        if (ref.trimmed().isEmpty()) {
            continue;
        }
        const QString org = text(e.value(QStringLiteral("organizationId")));
        Sql::exec(db, QStringLiteral("DELETE FROM partnerLedger WHERE id = ?"), {e.value(QStringLiteral("id"))});
        // The id is rebuilt from the invoice id exactly as step 71 built it.
        Sql::exec(db, QStringLiteral("DELETE FROM partnerLedger WHERE id = ?"),
             {uuid5p(QStringLiteral("pi:") + ref + QStringLiteral(":acct:overpay_clearing"))});
        // This second delete finds clearing entries by their document, type and partner, for those
        // stored under another id. It needs the organization, from which the partner id is
        // derived.
        if (!org.isEmpty()) {
            Sql::exec(db,
                 QStringLiteral("DELETE FROM partnerLedger WHERE referenceType = 'purchase' AND referenceId = ? "
                                "AND entryType = 'purchase_post_overpay_clearing' AND partnerId = ?"),
                 {ref, uuid5p(QStringLiteral("pi:purchase-paid-clearing:") + org)});
        }
    }
}

// Reduces each customer's sale entry to the unpaid remainder and books the paid part as clearing:
// total 100 and paid 60 give 40 on the customer and 60 on clearing. Amounts are computed from the
// invoice, not from the entry, so running it again doesn't reduce them twice.
void SchemaDataRepairs::splitSalesOnAccount(QSqlDatabase& db) { // step 73
    const auto entries = Sql::rows(
        db, QStringLiteral("SELECT l.id AS id, l.organizationId AS organizationId, l.branchId AS branchId, "
                           "l.referenceId AS referenceId, l.entryDate AS entryDate, l.createdBy AS createdBy, "
                           "s.total AS total, s.paidAmount AS paidAmount "
                           "FROM partnerLedger l JOIN salesInvoices s ON s.id = l.referenceId "
                           "WHERE l.partnerKind = 'customer' AND l.entryType = 'sale_post_dr' "
                           "AND l.referenceType = 'sale'"));
    for (const QVariantMap& e : entries) {
        const QString id = text(e.value(QStringLiteral("id")));
        const QString org = text(e.value(QStringLiteral("organizationId")));
        const QString ref = text(e.value(QStringLiteral("referenceId")));
        if (id.isEmpty() || org.isEmpty() || ref.isEmpty()) {
            continue;
        }
        const double total = e.value(QStringLiteral("total")).toDouble();
        double paid = e.value(QStringLiteral("paidAmount")).toDouble();
        if (paid < 0) {
            paid = 0;
        }
        // The excess over the total is kept out of this clearing amount, since the second loop
        // books it from the overpay credit. Total 100 and paid 130 clear 100 here, and the
        // customer entry is deleted because nothing remains.
        if (paid > total) {
            paid = total;
        }
        double remaining = total - paid;
        if (remaining < 0) {
            remaining = 0;
        }
        // The small threshold treats floating-point residue as zero, so a fully paid sale leaves
        // no tiny debt behind.
        if (remaining > 0.000000001) {
            Sql::exec(db, QStringLiteral("UPDATE partnerLedger SET amountSigned = ?, notes = ? WHERE id = ?"),
                 {remaining, QStringLiteral("Dr Customer (عليه — متبقي) [ترحيل v73]"), id});
        } else {
            Sql::exec(db, QStringLiteral("DELETE FROM partnerLedger WHERE id = ?"), {id});
        }
        if (paid > 0.000000001) {
            insertLedger(db, uuid5s(QStringLiteral("si:") + ref + QStringLiteral(":acct:paid_clearing")), org,
                         e.value(QStringLiteral("branchId")), QStringLiteral("supplier"),
                         uuid5s(QStringLiteral("si:sales-paid-clearing:") + org),
                         QStringLiteral("sale_post_paid_clearing"), QStringLiteral("sale"), ref, paid,
                         QStringLiteral("Sale paid clearing [ترحيل v73]"), dateOrNow(e.value(QStringLiteral("entryDate"))),
                         SchemaMigrationChain::creatorOrMigration(e.value(QStringLiteral("createdBy"))));
        }
    }

    // Selects overpay credits whose sale has no overpay clearing entry yet, so each gets its
    // counterpart once.
    const auto overpays = Sql::rows(
        db, QStringLiteral("SELECT l.organizationId AS organizationId, l.branchId AS branchId, "
                           "l.referenceId AS referenceId, l.amountSigned AS amountSigned, l.entryDate AS entryDate, "
                           "l.createdBy AS createdBy FROM partnerLedger l "
                           "WHERE l.partnerKind = 'customer' AND l.entryType = 'sale_overpay_credit' "
                           "AND l.referenceType = 'sale' AND NOT EXISTS (SELECT 1 FROM partnerLedger c "
                           "WHERE c.referenceId = l.referenceId AND c.entryType = 'sale_post_overpay_clearing')"));
    for (const QVariantMap& e : overpays) {
        const QString ref = text(e.value(QStringLiteral("referenceId")));
        const QString org = text(e.value(QStringLiteral("organizationId")));
        // The clearing amount is positive whatever sign the credit was stored with: -30 gives 30.
        const double a = std::fabs(e.value(QStringLiteral("amountSigned")).toDouble());
        if (ref.isEmpty() || org.isEmpty() || a <= 0.000000001) {
            continue;
        }
        // Uses the same clearing partner as the paid part above, but its own id suffix, so one
        // sale can hold both entries without the second being ignored.
        insertLedger(db, uuid5s(QStringLiteral("si:") + ref + QStringLiteral(":acct:overpay_clearing")), org,
                     e.value(QStringLiteral("branchId")), QStringLiteral("supplier"),
                     uuid5s(QStringLiteral("si:sales-paid-clearing:") + org),
                     QStringLiteral("sale_post_overpay_clearing"), QStringLiteral("sale"), ref, a,
                     QStringLiteral("Sale overpay clearing [ترحيل v73]"), dateOrNow(e.value(QStringLiteral("entryDate"))),
                     SchemaMigrationChain::creatorOrMigration(e.value(QStringLiteral("createdBy"))));
    }
}
