/*
 * Reads and writes the customer and supplier master rows through one set of methods, where
 * PartnerKind picks the table, columns and texts. Work is limited to the session's organization
 * and branch. Writes go to the database, then to the audit log and the cloud outbox, and end with
 * a change notice. Partner numbers come from a counter row holding the highest number seen and the
 * newest rowid counted, so a count reads just the rows added since. Deleting relies on the ledger
 * for the balance, and import by name ends in addMaster.
 */
#include "partners/partner_records.h"

#include "cloud/outbox/master_data_cloud_payloads.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "partners/partner_ledger.h"
#include "partners/partner_messages.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// For binding into SQL: blank text is stored as NULL, so an emptied field and one never filled
// look the same in the table.
QVariant nullableTrimmed(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The same blank rule as nullableTrimmed, but as an optional, for the entity and the outbox
// payload.
std::optional<QString> optionalTrimmed(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    const QString t = text->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// An absent value becomes an invalid QVariant, which is bound as NULL.
QVariant toVariant(const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant toVariant(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

// Null, and text that is no whole number, give none and not zero: "14" gives 14, "abc" gives none.
// Zero would look like a real setting.
std::optional<qint64> alertDaysOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Partner numbers above this take no part in numbering: adding one to them
// could not be stored as a number any more.
constexpr qint64 kLargestCountedNumber = 999'999'999'999'999LL;
} // namespace

PartnerRecords::PartnerRecords(DomainContext& context, PartnerLedger& ledger) : _context(context), _ledger(ledger) {}

namespace {
// A stored partner row as the screens see it; the walk-in partners of the
// system are no one's to pick or edit, so they give none.
std::optional<PartnerRow> partnerRowOf(PartnerKind kind, const PartnerKindInfo& k, const AppUserSession& session,
                                       const QVariantMap& r) {
    // Both the id and the name are needed, because the walk-in check takes them together with the
    // organization.
    const QString id = RowColumns::text(r, QStringLiteral("id"));
    const QString name = RowColumns::text(r, QStringLiteral("name"));
    const bool walkIn = kind == PartnerKind::Customer
                            ? TransactionWalkInPartners::isSystemWalkInCustomer(id, session.organizationId, name)
                            : TransactionWalkInPartners::isSystemWalkInSupplier(id, session.organizationId, name);
    if (walkIn) {
        return std::nullopt;
    }
    PartnerRow row;
    row.id = id;
    row.partnerNumber = RowColumns::text(r, k.numberColumn);
    row.name = name;
    row.phone = RowColumns::text(r, QStringLiteral("phone"));
    row.address = RowColumns::text(r, QStringLiteral("address"));
    // A null limit reads as 0 here, while null alert days stay none.
    row.creditLimit = r.value(QStringLiteral("creditLimit")).toDouble();
    row.overdueAlertDays = alertDaysOf(r.value(QStringLiteral("overdueAlertDays")));
    row.notes = RowColumns::text(r, QStringLiteral("notes"));
    row.createdAt = RowColumns::text(r, QStringLiteral("createdAt"));
    row.archivedAt = RowColumns::text(r, QStringLiteral("archivedAt"));
    return row;
}
} // namespace

// Archived partners are included with their archivedAt, so it is up to the caller to leave them
// out. The walk-in partners are dropped by partnerRowOf. The order by name is the database's.
std::vector<PartnerRow> PartnerRecords::listMaster(PartnerKind kind) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const PartnerKindInfo& k = info(kind);
    std::vector<PartnerRow> out;
    for (const QVariantMap& r :
         Sql::rows(db, QStringLiteral("SELECT * FROM %1 WHERE organizationId = ? AND branchId = ? ORDER BY name").arg(k.table),
                   {session.organizationId, session.branchId})) {
        if (auto row = partnerRowOf(kind, k, session, r)) {
            out.push_back(std::move(*row));
        }
    }
    return out;
}

// None covers an unknown id, a partner of another branch and a system walk-in partner alike. An
// archived partner is still returned.
std::optional<PartnerRow> PartnerRecords::partnerById(PartnerKind kind, const QString& id) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const PartnerKindInfo& k = info(kind);
    const auto r = Sql::row(
        db, QStringLiteral("SELECT * FROM %1 WHERE id = ? AND organizationId = ? AND branchId = ?").arg(k.table),
        {id.trimmed(), session.organizationId, session.branchId});
    return r ? partnerRowOf(kind, k, session, *r) : std::nullopt;
}

// Reads the last run of digits in a partner number. For "A12-7x" the first loop steps back over
// "x", the second takes "7" and stops at "-", so the result is 7. "C-0042" gives 42, the leading
// zeros being lost.
std::optional<qint64> PartnerRecords::partnerNumberValue(const QString& number) {
    int end = int(number.size());
    // Compares with the ASCII digits directly, because QChar::isDigit would also accept the digits
    // of other scripts.
    while (end > 0 && !(number.at(end - 1) >= QLatin1Char('0') && number.at(end - 1) <= QLatin1Char('9'))) {
        --end;
    }
    int begin = end;
    while (begin > 0 && number.at(begin - 1) >= QLatin1Char('0') && number.at(begin - 1) <= QLatin1Char('9')) {
        --begin;
    }
    // No digits at all, which includes empty text.
    if (begin == end) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = number.mid(begin, end - begin).toLongLong(&ok);
    // A run too long for 64 bits fails the conversion, and one of sixteen digits such as
    // 1000000000000000 is past the bound. Both count as no number, so one odd entry cannot push
    // the whole numbering up.
    if (!ok || n > kLargestCountedNumber) {
        return std::nullopt;
    }
    return n;
}

// Gives the highest partner number known for the kind, 0 when there is none. With keep the result
// is also written to the counter row. addMaster passes false because it stores the count itself
// once its own row is in, and generatePartnerNumber passes false because it only looks.
qint64 PartnerRecords::countPartnerNumbers(QSqlDatabase& db, PartnerKind kind, bool keep) {
    const AppUserSession session = _context.requireSession();
    const PartnerKindInfo& k = info(kind);
    const QVariantList scope{session.organizationId, session.branchId, k.ledgerKind};
    const auto kept = Sql::row(db,
                               QStringLiteral("SELECT lastNumber, countedRowId FROM partnerNumberSequences WHERE "
                                              "organizationId = ? AND branchId = ? AND partnerKind = ?"),
                               scope);
    // Without a counter row both values start at 0, which makes the scan below read the branch's
    // whole table. A negative stored number is raised to 0.
    qint64 highest = kept ? std::max<qint64>(0, kept->value(QStringLiteral("lastNumber")).toLongLong()) : 0;
    const qint64 counted = kept ? kept->value(QStringLiteral("countedRowId")).toLongLong() : 0;
    // MAX gives null when the branch has no partners, which is taken as 0.
    const auto newestValue = Sql::scalar(
        db, QStringLiteral("SELECT MAX(rowid) FROM %1 WHERE organizationId = ? AND branchId = ?").arg(k.table),
        {session.organizationId, session.branchId});
    const qint64 newest = newestValue && !newestValue->isNull() ? newestValue->toLongLong() : 0;
    // The newest row is the one already counted, so the stored number is returned without reading
    // any partner rows.
    if (newest == counted) {
        return highest;
    }
    // Rows written since the last count are read; when rows have gone (the
    // newest is older than the one counted) every row is read again. The
    // highest number only ever grows, so a deleted partner's number is not
    // handed out again.
    const qint64 after = newest > counted ? counted : 0;
    // With 50 counted and 53 newest, only rowids 51 to 53 are read. With 50 counted and 48 newest
    // the scan starts from 0, but highest still starts at the stored number, so it cannot fall.
    for (const QVariantMap& r : Sql::rows(db,
                                          QStringLiteral("SELECT %1 AS n FROM %2 WHERE organizationId = ? AND branchId = ? "
                                                         "AND rowid > ? AND %1 IS NOT NULL AND TRIM(%1) != ''")
                                              .arg(k.numberColumn, k.table),
                                          {session.organizationId, session.branchId, after})) {
        // A number without usable digits, such as "VIP", has no effect on the maximum.
        if (const auto n = partnerNumberValue(r.value(QStringLiteral("n")).toString())) {
            highest = std::max(highest, *n);
        }
    }
    if (keep) {
        keepPartnerNumberCount(db, kind, highest, newest);
    }
    return highest;
}

// Writes the counter row or updates it in place; ON CONFLICT needs a unique key over exactly these
// three columns. The two values follow different rules. MAX keeps lastNumber from falling: 42
// stored and 40 passed leaves 42. countedRowId is simply replaced and may go down, so it can
// follow the table after rows are deleted.
void PartnerRecords::keepPartnerNumberCount(QSqlDatabase& db, PartnerKind kind, qint64 highest, qint64 countedRowId) {
    const AppUserSession session = _context.requireSession();
    Sql::run(db,
             QStringLiteral("INSERT INTO partnerNumberSequences (organizationId, branchId, partnerKind, lastNumber, "
                            "countedRowId) VALUES (?, ?, ?, ?, ?) ON CONFLICT(organizationId, branchId, partnerKind) "
                            "DO UPDATE SET lastNumber = MAX(lastNumber, excluded.lastNumber), "
                            "countedRowId = excluded.countedRowId"),
             {session.organizationId, session.branchId, info(kind).ledgerKind, highest, countedRowId});
}

// Gives the first number above highest that no partner of the branch holds. With 42 as highest it
// tries 43, then 44 if 43 is taken. The result stays free only while db is inside the write
// transaction that stores it.
qint64 PartnerRecords::freePartnerNumberAfter(QSqlDatabase& db, PartnerKind kind, qint64 highest) {
    const AppUserSession session = _context.requireSession();
    const PartnerKindInfo& k = info(kind);
    qint64 next = highest + 1;
    // Only a number written past the count (another program's row) can be
    // taken already; the unique index answers in one step.
    while (Sql::scalar(db,
                       QStringLiteral("SELECT 1 FROM %1 WHERE organizationId = ? AND branchId = ? AND %2 = ? AND "
                                      "%2 IS NOT NULL AND TRIM(%2) != '' LIMIT 1")
                           .arg(k.table, k.numberColumn),
                       {session.organizationId, session.branchId, QString::number(next)})
               .has_value()) {
        ++next;
    }
    return next;
}

// A suggestion for a form: nothing is stored or held, so two callers may see the same number. When
// the partner is saved without a number, addMaster draws one again inside its transaction.
QString PartnerRecords::generatePartnerNumber(PartnerKind kind) {
    QSqlDatabase db = _context.database();
    return QString::number(freePartnerNumberAfter(db, kind, countPartnerNumbers(db, kind, false)));
}

// The caller supplies the id in the entity, while organization and branch are taken from the
// session and not from the entity. The checks run before the transaction opens, so a refused
// partner uses no number.
void PartnerRecords::addMaster(PartnerKind kind, const MasterEntity& entity) {
    const AppUserSession session = _context.requireSession();
    const PartnerKindInfo& k = info(kind);
    if (entity.name.trimmed().isEmpty()) {
        throw ServiceException(kind == PartnerKind::Customer ? PartnerMessages::customerNameRequired()
                                                             : PartnerMessages::supplierNameRequired());
    }
    // The finite test must be there because NaN fails both comparisons and would pass as a limit.
    // Zero and kMaxAmount themselves are accepted.
    if (!std::isfinite(entity.creditLimit) || entity.creditLimit < 0 || entity.creditLimit > PartnerLedger::kMaxAmount) {
        throw ServiceException(PartnerMessages::creditLimitInvalid());
    }
    std::optional<QString> number = optionalTrimmed(entity.partnerNumber);
    const std::optional<QString> notes = optionalTrimmed(entity.notes);
    QSqlDatabase db = _context.database();
    const bool customer = kind == PartnerKind::Customer;
    {
        // The number is taken and stored in one write transaction, so two
        // programs on one file never hand out the same one.
        SqlTransaction tx(db);
        // Counted before the insert, so the new row's own number is not in highest yet; it is
        // added further down.
        qint64 highest = countPartnerNumbers(db, kind, false);
        // Only a missing or blank number is drawn; a typed one is kept as trimmed.
        if (!number) {
            number = QString::number(freePartnerNumberAfter(db, kind, highest));
        }
        const QSqlQuery inserted =
            Sql::exec(db,
                      QStringLiteral("INSERT INTO %1 (id, organizationId, branchId, name, phone, address, %2, creditLimit, "
                                     "overdueAlertDays, notes, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(k.table, k.numberColumn),
                      {entity.id, session.organizationId, session.branchId, entity.name, toVariant(entity.phone),
                       toVariant(entity.address), *number, entity.creditLimit, toVariant(entity.overdueAlertDays),
                       toVariant(notes), LocalTimestamp::now()});
        // Applies to typed numbers as well as drawn ones. With 42 as highest, a typed "C-100"
        // raises the count to 100 and the next drawn number is 101; a typed "VIP" leaves 42.
        if (const auto n = partnerNumberValue(*number)) {
            highest = std::max(highest, *n);
        }
        // lastInsertId is the new row's rowid. Storing it marks this row, and the ones read by the
        // count above, as counted, so the next count starts after them.
        keepPartnerNumberCount(db, kind, highest, inserted.lastInsertId().toLongLong());
        // The audit entry and the outbox record come before the commit, so an exception from
        // either keeps the partner from being committed.
        _context.audit().record(QStringLiteral("create"), k.table, entity.id, QStringLiteral("Created ") + entity.name);
        // Credit limit and alert days go to the payload for customers only. A supplier's values
        // are stored in its local row but not passed on.
        recordPartnerOutbox(kind, entity.id, QStringLiteral("create"), entity.name, number, entity.phone,
                            entity.address, notes, customer ? std::optional<double>(entity.creditLimit) : std::nullopt,
                            customer ? entity.overdueAlertDays : std::nullopt, false);
        tx.commit();
    }
    // Sent after the commit, so screens that reload on the notice find the new row.
    _context.changes().notify(ChangeNotices::partners());
}

// Builds the cloud payload shared by create, update and delete. The record is filed under the
// kind's ledgerKind, with the operation name given by the caller.
void PartnerRecords::recordPartnerOutbox(PartnerKind kind, const QString& id, const QString& operation,
                                         const QString& name, const std::optional<QString>& number,
                                         const std::optional<QString>& phone, const std::optional<QString>& address,
                                         const std::optional<QString>& notes, std::optional<double> creditLimit,
                                         std::optional<qint64> alertDays, bool deleted) {
    // Uses session() and not requireSession(): with nobody signed in the method quietly records
    // nothing and does not throw.
    const auto& session = _context.session();
    if (!session) {
        return;
    }
    PartnerPayloadInput payload;
    payload.id = id;
    payload.organizationId = session->organizationId;
    payload.branchId = session->branchId;
    payload.name = name;
    payload.partnerNumber = number;
    payload.phone = phone;
    payload.address = address;
    payload.notes = notes;
    payload.creditLimit = creditLimit;
    payload.overdueAlertDays = alertDays;
    payload.deleted = deleted;
    MasterDataSyncOutbox::recordForSession(_context, id, info(kind).ledgerKind, operation,
                                           partnerEntityCloudPayload(payload));
}

void PartnerRecords::updateCustomer(const QString& id, const QString& name, const QString& phone,
                                    const QString& address, double creditLimit, std::optional<qint64> overdueAlertDays,
                                    const QString& notes) {
    updatePartner(PartnerKind::Customer, id, name, phone, address, creditLimit, overdueAlertDays, notes);
}

// Passes no credit limit, which makes updatePartner leave the stored creditLimit column as it is.
void PartnerRecords::updateSupplier(const QString& id, const QString& name, const QString& phone,
                                    const QString& address, const QString& notes,
                                    std::optional<qint64> overdueAlertDays) {
    updatePartner(PartnerKind::Supplier, id, name, phone, address, std::nullopt, overdueAlertDays, notes);
}

// Replaces the editable fields as a whole: a blank phone, address or notes clears the stored
// value, and absent alert days clear those. The partner number is not among them, so an edit
// cannot disturb the numbering.
void PartnerRecords::updatePartner(PartnerKind kind, const QString& id, const QString& name, const QString& phone,
                                   const QString& address, std::optional<double> creditLimit,
                                   std::optional<qint64> alertDays, const QString& notes) {
    const AppUserSession session = _context.requireSession();
    const PartnerKindInfo& k = info(kind);
    const bool customer = kind == PartnerKind::Customer;
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty()) {
        throw ServiceException(customer ? PartnerMessages::customerNameRequired() : PartnerMessages::supplierNameRequired());
    }
    // Tested only when a limit was given, with the same bounds as in addMaster.
    if (creditLimit && (!std::isfinite(*creditLimit) || *creditLimit < 0 || *creditLimit > PartnerLedger::kMaxAmount)) {
        throw ServiceException(PartnerMessages::creditLimitInvalid());
    }
    // None means no alert and is accepted. A given value must be at least 1, so 0 cannot be used
    // to switch the alert off.
    if (alertDays && *alertDays < 1) {
        throw ServiceException(PartnerMessages::alertDaysInvalid());
    }
    QSqlDatabase db = _context.database();
    // Two statements, because writing a missing limit through the first one would overwrite the
    // stored limit.
    if (creditLimit) {
        Sql::exec(db,
                  QStringLiteral("UPDATE %1 SET name = ?, phone = ?, address = ?, creditLimit = ?, overdueAlertDays = ?, "
                                 "notes = ? WHERE id = ? AND organizationId = ? AND branchId = ?")
                      .arg(k.table),
                  {trimmedName, nullableTrimmed(phone), nullableTrimmed(address), *creditLimit, toVariant(alertDays),
                   nullableTrimmed(notes), id, session.organizationId, session.branchId});
    } else {
        Sql::exec(db,
                  QStringLiteral("UPDATE %1 SET name = ?, phone = ?, address = ?, overdueAlertDays = ?, notes = ? "
                                 "WHERE id = ? AND organizationId = ? AND branchId = ?")
                      .arg(k.table),
                  {trimmedName, nullableTrimmed(phone), nullableTrimmed(address), toVariant(alertDays),
                   nullableTrimmed(notes), id, session.organizationId, session.branchId});
    }
    _context.audit().record(QStringLiteral("update"), k.table, id,
                            (customer ? QStringLiteral("Updated customer ") : QStringLiteral("Updated supplier ")) +
                                trimmedName);
    // Applies the blank rule of nullableTrimmed to the payload, so the cloud copy and the row
    // agree on which fields are empty.
    const auto opt = [](const QString& s) { return optionalTrimmed(std::optional<QString>(s)); };
    // No partner number is passed, since the update does not touch it. Alert days go along for
    // customers only, although the row stores them for suppliers too.
    recordPartnerOutbox(kind, id, QStringLiteral("update"), trimmedName, std::nullopt, opt(phone), opt(address),
                        opt(notes), creditLimit, customer ? alertDays : std::nullopt, false);
    _context.changes().notify(ChangeNotices::partners());
}

void PartnerRecords::deleteCustomer(const QString& id) { deletePartner(PartnerKind::Customer, id); }
void PartnerRecords::deleteSupplier(const QString& id) { deletePartner(PartnerKind::Supplier, id); }

// Removes a partner or, when it has a history, archives it. The balance is tested first, then
// existence, then the archive mark, and that order decides which refusal the user sees when
// several apply.
void PartnerRecords::deletePartner(PartnerKind kind, const QString& id) {
    const AppUserSession session = _context.requireSession();
    const PartnerKindInfo& k = info(kind);
    const bool customer = kind == PartnerKind::Customer;
    const double balance = _ledger.partnerBalance(kind, id);
    // A NaN balance fails the comparison, so the finite test is what refuses it. A remainder
    // within kZeroTolerance, of either sign, does not block the deletion.
    if (std::fabs(balance) > PartnerLedger::kZeroTolerance || !std::isfinite(balance)) {
        throw ServiceException(customer ? PartnerMessages::customerHasBalance() : PartnerMessages::supplierHasBalance());
    }
    QSqlDatabase db = _context.database();
    // Invoices are counted whatever their status, because any of them still names the partner.
    const qint64 invoices = Sql::count(
        db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE organizationId = ? AND branchId = ? AND %2 = ?")
                .arg(k.invoiceTable, k.invoiceColumn),
        {session.organizationId, session.branchId, id});
    // A zero balance does not mean an empty ledger: a sale of +100 and a receipt of -100 cancel
    // out but leave two rows, so such a partner is archived and not deleted.
    const qint64 ledger = Sql::count(db,
                                     QStringLiteral("SELECT COUNT(*) FROM partnerLedger WHERE organizationId = ? AND "
                                                    "branchId = ? AND partnerKind = ? AND partnerId = ?"),
                                     {session.organizationId, session.branchId, k.ledgerKind, id});
    // Read before the change because the outbox payload below is built from these values, and
    // after a DELETE they would be gone.
    const auto row = Sql::row(db,
                              QStringLiteral("SELECT * FROM %1 WHERE id = ? AND organizationId = ? AND branchId = ?").arg(k.table),
                              {id, session.organizationId, session.branchId});
    if (!row) {
        throw ServiceException(customer ? PartnerMessages::customerNotFound() : PartnerMessages::supplierNotFound());
    }
    if (!RowColumns::text(*row, QStringLiteral("archivedAt")).trimmed().isEmpty()) {
        throw ServiceException(customer ? PartnerMessages::customerAlreadyArchived()
                                        : PartnerMessages::supplierAlreadyArchived());
    }
    if (invoices > 0 || ledger > 0) {
        // Archiving leaves the row in place, so older invoices and ledger rows can still find the
        // partner's name.
        Sql::exec(db,
                  QStringLiteral("UPDATE %1 SET archivedAt = ? WHERE id = ? AND organizationId = ? AND branchId = ?").arg(k.table),
                  {LocalTimestamp::now(), id, session.organizationId, session.branchId});
    } else {
        // Reached only with no invoices and no ledger rows. The counter row is left alone, so a
        // number already counted there stays used.
        Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ? AND organizationId = ? AND branchId = ?").arg(k.table),
                  {id, session.organizationId, session.branchId});
    }
    _context.audit().record(QStringLiteral("delete"), k.table, id,
                            (customer ? QStringLiteral("Deleted customer ") : QStringLiteral("Deleted supplier ")) + id);
    // Only a null string becomes none; stored text is passed on as it is, untrimmed, so the
    // payload repeats what the row held.
    const auto opt = [&](const char* column) {
        const QString v = RowColumns::text(*row, QString::fromLatin1(column));
        return v.isNull() ? std::optional<QString>() : std::optional<QString>(v);
    };
    const QVariant limit = row->value(QStringLiteral("creditLimit"));
    // Archiving and real deletion look the same to the cloud: both are recorded as "delete" with
    // the deleted flag set. A customer's null credit limit is sent as 0, a supplier's limit and
    // alert days not at all.
    recordPartnerOutbox(kind, id, QStringLiteral("delete"), RowColumns::text(*row, QStringLiteral("name")),
                        row->value(k.numberColumn).isNull() ? std::nullopt
                                                            : std::optional<QString>(row->value(k.numberColumn).toString()),
                        opt("phone"), opt("address"), opt("notes"),
                        customer ? std::optional<double>(limit.isNull() ? 0.0 : limit.toDouble()) : std::nullopt,
                        customer ? alertDaysOf(row->value(QStringLiteral("overdueAlertDays"))) : std::nullopt, true);
    _context.changes().notify(ChangeNotices::partners());
}

// Matches the whole name, ignoring spaces at both ends and letter case as far as the database's
// LOWER folds it, so " ALI " finds "Ali". Archived partners are not filtered out, so one of them
// can be the match. A blank name gives none without a query.
std::optional<QString> PartnerRecords::masterIdByName(PartnerKind kind, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT id FROM %1 WHERE organizationId = ? AND branchId = ? AND "
                                              "LOWER(TRIM(name)) = LOWER(TRIM(?)) LIMIT 1")
                                   .arg(info(kind).table),
                               {session.organizationId, session.branchId, trimmed});
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

QString PartnerRecords::upsertCustomerByName(const QString& name, const std::optional<QString>& phone,
                                             const std::optional<QString>& address,
                                             const std::optional<QString>& partnerNumber,
                                             std::optional<double> creditLimit) {
    return upsertByName(PartnerKind::Customer, name, phone, address, partnerNumber, creditLimit);
}

QString PartnerRecords::upsertSupplierByName(const QString& name, const std::optional<QString>& phone,
                                             const std::optional<QString>& address,
                                             const std::optional<QString>& partnerNumber,
                                             std::optional<double> creditLimit) {
    return upsertByName(PartnerKind::Supplier, name, phone, address, partnerNumber, creditLimit);
}

// Finds or creates, but never updates: when the name exists its id is returned and the phone,
// address, number and limit passed in are ignored. Two import lines with one name therefore end at
// the same partner. The import permission is asked for first, even when nothing would be created.
QString PartnerRecords::upsertByName(PartnerKind kind, const QString& name, const std::optional<QString>& phone,
                                     const std::optional<QString>& address, const std::optional<QString>& partnerNumber,
                                     std::optional<double> creditLimit) {
    _context.permissions().requireBulkImportProducts();
    if (const auto found = masterIdByName(kind, name)) {
        return *found;
    }
    const AppUserSession session = _context.requireSession();
    MasterEntity e;
    // The id is made here because addMaster returns nothing, and the caller needs it back.
    e.id = UuidText::v4();
    e.organizationId = session.organizationId;
    e.branchId = session.branchId;
    e.name = name.trimmed();
    e.phone = optionalTrimmed(phone);
    e.address = optionalTrimmed(address);
    e.partnerNumber = optionalTrimmed(partnerNumber);
    // A missing limit becomes 0, which addMaster accepts.
    e.creditLimit = creditLimit.value_or(0.0);
    addMaster(kind, e);
    return e.id;
}

// Turns a typed limit into an amount. Blank text means 0; anything else must be a plain number
// within the bounds or it is refused.
double PartnerRecords::parseCreditLimit(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return 0.0;
    }
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]*)?$|^\\.[0-9]+$"));
    bool ok = false;
    const double v = plain.match(t).hasMatch() ? t.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(v) || v < 0 || v > PartnerLedger::kMaxAmount) {
        throw ServiceException(PartnerMessages::creditLimitInvalid());
    }
    return v;
}
