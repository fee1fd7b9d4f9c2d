// The read side of partner statements: a partner's ledger rows in a period
// with their labels, the balance before a period, the first entry
// day, and the invoices the rows point to.
#include "partners/partner_statements.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_text_table.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>

namespace {
// The ids that reach the database: trimmed text not empty, each once, in
// the order given.
QStringList keptIds(const QStringList& ids) {
    // The ids keep the order given because a set only answers whether one was met, and the list
    // carries the result. For ids a, b, a the list is a, b, so no mark in the later IN list is
    // spent twice on one id.
    QStringList out;
    QSet<QString> seen;
    for (const QString& id : ids) {
        // Trimming serves the blank test only. The id is remembered and passed on exactly as
        // given, because it is bound against the stored column text; the two readers trim later,
        // when they form their keys.
        if (id.trimmed().isEmpty() || seen.contains(id)) {
            continue;
        }
        seen.insert(id);
        out << id;
    }
    return out;
}

// Builds the marks of an IN list: 3 gives "?, ?, ?". Only marks enter the SQL text, while the ids
// travel as binds. Zero would give an empty list, which the callers avoid by returning early when
// no id is left.
QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}
} // namespace

// The context is kept as a reference, so it must outlive this object. Session and database are
// asked of it anew in each read.
PartnerStatements::PartnerStatements(DomainContext& context) : _context(context) {}

// Turns a stored entry type into the label for display, from a table chosen by partner kind. A
// null type gives a null label.
QString PartnerStatements::ledgerMovementKindLabel(PartnerKind kind, const QString& entryType) {
    if (entryType.isNull()) {
        return QString();
    }
    // Rows written by posting and by voiding a return carry labels of their
    // own as well, so a printed statement never shows a raw code.
    const auto label = AppTextTable::lookup(kind == PartnerKind::Customer ? u"customerLedgerKind" : u"supplierLedgerKind",
                                            entryType);
    // A type without an entry in the table is shown as its own code, so the row still says
    // something.
    return label.value_or(entryType);
}

// Works like the entry type label, but one table serves both partner kinds.
QString PartnerStatements::ledgerReferenceLabel(const QString& referenceType) {
    if (referenceType.isNull()) {
        return QString();
    }
    return AppTextTable::lookup(u"ledgerReferenceKind", referenceType).value_or(referenceType);
}

// Reads one partner's movements within the session's organization and branch. The bounds are the
// start of the first day and the end of the last, so from and to may be the same day and still
// cover all of it.
std::vector<PartnerLedgerMovement> PartnerStatements::settlementMovementBetween(PartnerKind kind, const QString& partnerId,
                                                                             const QDate& from, const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    std::vector<PartnerLedgerMovement> out;
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT entryDate AS eventDate, entryType, referenceType, referenceId, amountSigned, notes, "
                                  "voucherNumber FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND "
                                  "partnerKind = ? AND partnerId = ? AND entryDate >= ? AND entryDate <= ? ORDER BY "
                                  "entryDate DESC"),
                   {session.organizationId, session.branchId, info(kind).ledgerKind, partnerId, LocalTimestamp::dayStart(from),
                    LocalTimestamp::dayEnd(to)})) {
        PartnerLedgerMovement m;
        m.eventDate = RowColumns::text(r, QStringLiteral("eventDate"));
        m.entryType = RowColumns::text(r, QStringLiteral("entryType"));
        // The null test looks at the raw column, so a NULL type reaches the label method as a null
        // string and gets no label instead of a table lookup. The reference type below is handled
        // the same way.
        m.movementKind = ledgerMovementKindLabel(kind, r.value(QStringLiteral("entryType")).isNull() ? QString() : m.entryType);
        // The sign is kept, since it tells which way the movement changes the balance; a NULL
        // amount reads as 0.
        m.amount = r.value(QStringLiteral("amountSigned")).toDouble();
        m.referenceType = RowColumns::text(r, QStringLiteral("referenceType"));
        m.referenceLabel = ledgerReferenceLabel(r.value(QStringLiteral("referenceType")).isNull() ? QString() : m.referenceType);
        m.referenceId = RowColumns::text(r, QStringLiteral("referenceId"));
        m.voucherNumber = RowColumns::text(r, QStringLiteral("voucherNumber"));
        m.notes = RowColumns::text(r, QStringLiteral("notes"));
        out.push_back(std::move(m));
    }
    return out;
}

// Gives the balance brought forward to a period. The strict "before" meets the inclusive lower
// bound of settlementMovementBetween: with the same start day, an entry falls either in this sum
// or in the period, not in both. Earlier entries of 120 and -50 give 70.
double PartnerStatements::partnerLedgerSumBeforePeriodStart(PartnerKind kind, const QString& partnerId,
                                                         const QDate& periodStart) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT IFNULL(SUM(amountSigned), 0) FROM partnerLedger WHERE organizationId = ? "
                                              "AND branchId = ? AND partnerKind = ? AND partnerId = ? AND entryDate < ?"),
                               {session.organizationId, session.branchId, info(kind).ledgerKind, partnerId,
                                LocalTimestamp::dayStart(periodStart)});
    // A partner without earlier entries already gives 0 through IFNULL; this covers a scalar that
    // returns no value.
    return v ? v->toDouble() : 0.0;
}

std::optional<QDate> PartnerStatements::partnerLedgerFirstEntryDay(PartnerKind kind, const QString& partnerId) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT MIN(entryDate) FROM partnerLedger WHERE organizationId = ? AND "
                                              "branchId = ? AND partnerKind = ? AND partnerId = ?"),
                               {session.organizationId, session.branchId, info(kind).ledgerKind, partnerId});
    // MIN over no rows still yields one row, holding NULL, so a partner without entries is caught
    // by the null test and not by the missing value.
    if (!v || v->isNull()) {
        return std::nullopt;
    }
    // Text that doesn't parse as a timestamp counts as no first day, so a caller doesn't receive
    // an invalid date.
    const QDateTime first = LocalTimestamp::parse(v->toString());
    if (!first.isValid()) {
        return std::nullopt;
    }
    return first.date();
}

// An id not found in the session's organization and branch has no key in the result, so callers
// must expect gaps.
QHash<QString, QVariantMap> PartnerStatements::invoiceHeadersForStatement(PartnerKind kind, const QStringList& invoiceIds) {
    QHash<QString, QVariantMap> out;
    const QStringList ids = keptIds(invoiceIds);
    if (ids.isEmpty()) {
        return out;
    }
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    // Each round binds at most kStatementChunk ids plus the two scope values. 400 ids are read as
    // 180, 180 and 40, as mid() stops at the end of the list.
    for (qsizetype start = 0; start < ids.size(); start += kStatementChunk) {
        const QStringList chunk = ids.mid(start, kStatementChunk);
        // Binds go by position: organization and branch first, then the ids, as the marks stand in
        // the query.
        QVariantList binds{session.organizationId, session.branchId};
        for (const QString& id : chunk) {
            binds << id;
        }
        for (const QVariantMap& r :
             Sql::rows(db,
                       // By the ids' own key: the scope only filters, or the
                       // planner may walk the whole branch through a scope index.
                       QStringLiteral("SELECT * FROM %1 WHERE +organizationId = ? AND +branchId = ? AND id IN (%2)")
                           .arg(info(kind).invoiceTable, placeholders(chunk.size())),
                       binds)) {
            // The key is trimmed like the keys of invoiceItemsForStatement, so one id finds both
            // the header and the items.
            const QString key = RowColumns::text(r, QStringLiteral("id")).trimmed();
            if (!key.isEmpty()) {
                out.insert(key, r);
            }
        }
    }
    return out;
}

QHash<QString, std::vector<StatementInvoiceItem>> PartnerStatements::invoiceItemsForStatement(PartnerKind kind,
                                                                                            const QStringList& invoiceIds) {
    QHash<QString, std::vector<StatementInvoiceItem>> out;
    const QStringList ids = keptIds(invoiceIds);
    if (ids.isEmpty()) {
        return out;
    }
    // Each kept id gets an empty list first, so an invoice without items, or one not found, is
    // still present in the result.
    for (const QString& id : ids) {
        out.insert(id.trimmed(), {});
    }
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const PartnerKindInfo& k = info(kind);
    // The two item tables name their price column differently. The query renames it to unitPrice,
    // so the reading loop is the same for both kinds.
    const QString price = kind == PartnerKind::Customer ? QStringLiteral("unitPrice") : QStringLiteral("unitCost");
    for (qsizetype start = 0; start < ids.size(); start += kStatementChunk) {
        const QStringList chunk = ids.mid(start, kStatementChunk);
        QVariantList binds{session.organizationId, session.branchId};
        for (const QString& id : chunk) {
            binds << id;
        }
        // Read column by column from the statement: a history's statement
        // has tens of thousands of lines, and a map per line cost more than
        // reading them.
        QSqlQuery q = Sql::exec(
            db,
            QStringLiteral("SELECT it.invoiceId, it.productId, p.name AS productName, it.quantity, it.%1 AS "
                           "unitPrice, it.lineTotal, it.entryUnitName, it.toBaseFactor, p.unitName AS "
                           "productUnitName FROM %2 it JOIN %3 h ON h.id = it.invoiceId LEFT JOIN products p "
                           "ON p.id = it.productId WHERE +h.organizationId = ? AND +h.branchId = ? AND "
                           "it.invoiceId IN (%4) ORDER BY it.invoiceId, it.rowid")
                .arg(price, k.itemTable, k.invoiceTable, placeholders(chunk.size())),
            binds);
        const auto text = [](const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); };
        QString key;
        // Points to the item list of the invoice being read. The rows come ordered by invoice, so
        // the hash is asked once per invoice and not once per line.
        std::vector<StatementInvoiceItem>* lines = nullptr;
        // Columns are read by position, 0 to 8, in the order of the SELECT list; a change to one
        // must be made in the other.
        while (q.next()) {
            const QString invoiceId = text(q.value(0)).trimmed();
            if (invoiceId.isEmpty()) {
                continue;
            }
            if (!lines || invoiceId != key) {
                key = invoiceId;
                // The address is taken again at each change of invoice, because adding a key to
                // the hash may move its values.
                lines = &out[key];
            }
            StatementInvoiceItem item;
            item.invoiceId = key;
            item.productId = text(q.value(1));
            // Passed on without conversion: the LEFT JOIN keeps a line whose product row is gone,
            // with a NULL product name and unit.
            item.productName = q.value(2);
            item.quantity = q.value(3).toDouble();
            item.unitPrice = q.value(4).toDouble();
            item.lineTotal = q.value(5).toDouble();
            item.entryUnitName = q.value(6);
            item.toBaseFactor = q.value(7);
            item.productUnitName = q.value(8);
            lines->push_back(std::move(item));
        }
    }
    return out;
}
