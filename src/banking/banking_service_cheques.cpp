// The cheque register: registration, the status lifecycle with its bank
// postings and reversals, the due alerts, the register query with its
// virtual statuses, the duplicate-number check and image replacement.
#include "banking/banking_service.h"

#include "banking/banking_messages.h"
#include "banking/banking_tables.h"
#include "banking/banking_text.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "l10n/amount_entry.h"
#include "settings/store_ui_preferences.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QTime>
#include <algorithm>
#include <cmath>

namespace {
using M = BankingMessages;
using T = BankingTables;

// The start of a calendar day as stored text. Due dates are written through it, and the due period
// of queryCheques is bounded with it, so both sides compare in one form.
QString midnightText(const QDate& day) { return LocalTimestamp::dayStart(day); }
// None and blank both come out as empty text, so one isEmpty() test covers either kind of missing
// bank id.
QString trimmedText(const std::optional<QString>& v) { return v ? v->trimmed() : QString(); }

// Looks a cheque up within the session's organization and branch; one that belongs to another
// branch comes back as none, just like an unknown id. The row is read by column name through
// fromMap, so SELECT * does not depend on column order here.
std::optional<ChequeRow> chequeInScope(QSqlDatabase& db, const AppUserSession& s, const QString& id) {
    const auto row = Sql::row(
        db, QStringLiteral("SELECT * FROM cheques WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
        {id, s.organizationId, s.branchId});
    if (!row) {
        return std::nullopt;
    }
    return ChequeRow::fromMap(*row);
}

// These texts are stored with the data: kPostedNote is the note of a bank_posted event, the next
// two are the reasons written on bank movements.
const QString kPostedNote = QStringLiteral("ترحيل إلى رصيد البنك");
const QString kCollectIncoming = QStringLiteral("تحصيل شيك وارد");
const QString kCashOutgoing = QStringLiteral("صرف شيك صادر");
} // namespace

// Whole calendar days from today to the due day, negative once it has passed: with today 10 March,
// a due date of 12 March gives 2 and one of 9 March gives -1. None when the stored text does not
// parse, so callers must handle a cheque without a usable due day.
std::optional<int> BankingService::daysUntilDue(const QString& dueDate, const QDate& today) {
    const QDateTime due = LocalTimestamp::parse(dueDate.trimmed());
    if (!due.isValid()) {
        return std::nullopt;
    }
    // Calendar days: a day that is 23 or 25 hours long still counts once.
    return static_cast<int>(today.daysTo(due.date()));
}

// Registers a cheque for an invoice in a transaction of its own. The row, its created event and,
// in onIssue mode, the bank posting are all written before the one commit.
QString BankingService::createChequeForInvoice(const ChequeDraft& cheque, const QString& invoiceId, bool isIncoming,
                                               const std::optional<QString>& partnerName,
                                               const std::optional<QString>& partnerId,
                                               const std::optional<QString>& invoiceKind,
                                               const std::optional<QString>& eventNote) {
    const AppUserSession s = _context.requireSession();
    // A blank kind counts as not given and falls back by direction: sale for incoming, purchase
    // for outgoing.
    const QString kind = invoiceKind && !invoiceKind->trimmed().isEmpty()
                             ? invoiceKind->trimmed()
                             : (isIncoming ? QStringLiteral("sale") : QStringLiteral("purchase"));
    // Unlike the kind, a note that is given is used as it stands, even when blank; only a missing
    // one gets the default text.
    const QString note = eventNote ? *eventNote
                                   : (isIncoming ? QStringLiteral("شيك وارد من فاتورة بيع")
                                                 : QStringLiteral("شيك صادر لفاتورة شراء"));
    QSqlDatabase db = _db();
    QString id;
    {
        SqlTransaction tx(db);
        id = _registerCheque(s, cheque, invoiceId, isIncoming, partnerName, partnerId, kind, note);
        tx.commit();
    }
    // Runs after the transaction's scope has closed, so a registration that throws never notifies.
    _notify();
    return id;
}

// Does the registration without opening or committing a transaction; the caller holds one around
// it, because up to four kinds of write follow each other here. The checks come first, so a
// refused draft has written nothing.
QString BankingService::_registerCheque(const AppUserSession& s, const ChequeDraft& cheque, const QString& invoiceId,
                                        bool isIncoming, const std::optional<QString>& partnerName,
                                        const std::optional<QString>& partnerId, const QString& invoiceKind,
                                        const QString& eventNote) {
    const QString number = cheque.chequeNumber.trimmed();
    const QString drawer = cheque.drawerName.trimmed();
    if (number.isEmpty()) {
        throw ServiceException(M::chequeNumberRequired());
    }
    if (drawer.isEmpty()) {
        throw ServiceException(M::drawerNameRequired());
    }
    // In onIssue mode the bank movement is made at registration while the status stays pending;
    // otherwise it waits until the cheque is collected or cashed.
    const bool postNow = _preferences().chequeBankPostingMode() == QLatin1String("onIssue");
    if (postNow) {
        // Refused before anything is stored, so a retry cannot leave a
        // second pending cheque behind.
        if (trimmedText(cheque.bankId).isEmpty()) {
            throw ServiceException(M::chequeNeedsBank());
        }
        // Stricter than the check below: an amount of 0 can be registered, but not when it has to
        // become a bank movement at once. NaN and infinity skip this test and go on to
        // AmountEntry::require.
        if (std::isfinite(cheque.amount) && !(cheque.amount > 0)) {
            throw ServiceException(M::bankMovementAmountInvalid());
        }
    }
    const double amount = AmountEntry::require(cheque.amount, AmountEntry::Sign::ZeroOrMore);
    QSqlDatabase db = _db();
    const QString id = UuidText::v4();
    const QString now = LocalTimestamp::now();
    // A missing issue date is bound as a null text value, while a missing due date becomes the
    // current day, since the alerts and the register both work from dueDate.
    const QVariant issue = cheque.issueDate.isValid() ? QVariant(LocalTimestamp::format(cheque.issueDate))
                                                      : QVariant(QMetaType(QMetaType::QString));
    const QDate dueDay = cheque.dueDate.isValid() ? cheque.dueDate.date() : LocalTimestamp::currentDateTime().date();
    // Each new cheque starts as pending with bankPosted 0, whatever the posting mode. The posting
    // below depends on that 0, as it skips a cheque already flagged.
    Sql::exec(db,
              QStringLiteral("INSERT INTO cheques (id, organizationId, branchId, direction, chequeNumber, drawerName, "
                             "bankId, bankName, issueDate, dueDate, amount, imagePath, status, partnerKind, partnerId, "
                             "partnerName, invoiceKind, invoiceId, bankPosted, createdAt, updatedAt, createdBy) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
              {id, s.organizationId, s.branchId, isIncoming ? QStringLiteral("incoming") : QStringLiteral("outgoing"),
               number, drawer, BankingText::nullable(cheque.bankId), cheque.bankName.trimmed(), issue,
               midnightText(dueDay), amount, BankingText::nullable(cheque.imagePath),
               isIncoming ? QStringLiteral("customer") : QStringLiteral("supplier"), BankingText::nullable(partnerId),
               BankingText::nullable(partnerName), invoiceKind, invoiceId, now, now, s.userId});
    _addChequeEvent(s, id, QStringLiteral("created"), eventNote, std::nullopt, QStringLiteral("pending"));
    // Must follow the INSERT: the posting reads the cheque back by id and takes its bank, amount
    // and direction from the stored row.
    if (postNow) {
        _postChequeToBank(s, id);
    }
    return id;
}

void BankingService::setChequeStatus(const QString& id, const QString& status, const std::optional<QString>& note) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    {
        SqlTransaction tx(db);
        _changeChequeStatus(s, id, status, note);
        tx.commit();
    }
    _notify();
}

// Moves a cheque to a new status and makes the bank movement that goes with it. It expects the
// caller's transaction, so that movement, bankPosted flag, status and events are stored together.
void BankingService::_changeChequeStatus(const AppUserSession& s, const QString& id, const QString& status,
                                         const std::optional<QString>& note) {
    QSqlDatabase db = _db();
    const auto cheque = chequeInScope(db, s, id);
    if (!cheque) {
        throw ServiceException(M::chequeNotFound());
    }
    const QString old = cheque->status;
    // Setting the current status again changes nothing and adds no event, so a repeated
    // "collected" cannot post a second movement.
    if (old == status) {
        return;
    }
    const bool incoming = cheque->isIncoming();
    // Collecting is for incoming cheques and cashing for outgoing ones; each is refused for the
    // other direction before any write.
    if (status == QLatin1String("collected") && !incoming) {
        throw ServiceException(M::collectIncomingOnly());
    }
    if (status == QLatin1String("cashed") && incoming) {
        throw ServiceException(M::cashOutgoingOnly());
    }
    // Posting comes before the status update, so a cheque without a bank throws here and never
    // reaches the UPDATE. A cheque already posted on issue gets no second movement, because
    // _postChequeToBank returns when bankPosted is set.
    if (status == QLatin1String("collected") || status == QLatin1String("cashed")) {
        _postChequeToBank(s, id, incoming ? kCollectIncoming : kCashOutgoing);
    }
    // The bankPosted test catches a cheque posted on issue that is still pending: its money is
    // already in the bank movements and has to come back out. A pending cheque that was never
    // posted goes straight to the status update.
    if ((status == QLatin1String("bounced") || status == QLatin1String("voided")) &&
        (old == QLatin1String("collected") || old == QLatin1String("cashed") || cheque->bankPosted)) {
        _reverseChequeBank(s, id,
                           status == QLatin1String("bounced") ? QStringLiteral("عكس رصيد شيك مرتجع")
                                                              : QStringLiteral("عكس رصيد شيك ملغى"));
    }
    Sql::exec(db, QStringLiteral("UPDATE cheques SET status = ?, updatedAt = ? WHERE id = ?"),
              {status, LocalTimestamp::now(), id});
    _addChequeEvent(s, id, QStringLiteral("status_change"), note, old, status);
}

// Writes the cheque's bank movement and marks it as posted. The cheque is read afresh, so
// bankPosted shows what was written earlier in the same transaction.
void BankingService::_postChequeToBank(const AppUserSession& s, const QString& chequeId,
                                       const std::optional<QString>& reason) {
    QSqlDatabase db = _db();
    const auto cheque = chequeInScope(db, s, chequeId);
    // The flag makes posting repeatable without effect: onIssue posting followed by "collected"
    // leaves one movement, not two.
    if (!cheque || cheque->bankPosted) {
        return;
    }
    const QString bankId = trimmedText(cheque->bankId);
    if (bankId.isEmpty()) {
        throw ServiceException(M::chequeNeedsBank());
    }
    const bool incoming = cheque->isIncoming();
    // Incoming cheques add to the bank and outgoing ones take from it. Without a reason from the
    // caller, the direction picks the text.
    _insertMovement(s, bankId, reason ? *reason : (incoming ? kCollectIncoming : kCashOutgoing), chequeId,
                    QStringLiteral("cheque"), incoming ? QStringLiteral("in") : QStringLiteral("out"), cheque->amount,
                    chequeId, cheque->chequeNumber, cheque->drawerName);
    // Movement and flag must change together; with the flag left at 0, the next status change to
    // collected or cashed would post the amount again.
    Sql::exec(db, QStringLiteral("UPDATE cheques SET bankPosted = 1, updatedAt = ? WHERE id = ?"),
              {LocalTimestamp::now(), chequeId});
    _addChequeEvent(s, chequeId, QStringLiteral("bank_posted"), kPostedNote);
}

// Undoes a posting with an opposite movement instead of removing the first one: an incoming cheque
// of 500 that was posted "in" and then bounced gets a 500 "out", a net of 0. A cheque that is not
// posted is left alone.
void BankingService::_reverseChequeBank(const AppUserSession& s, const QString& chequeId, const QString& reason) {
    QSqlDatabase db = _db();
    const auto cheque = chequeInScope(db, s, chequeId);
    if (!cheque || !cheque->bankPosted) {
        return;
    }
    const QString bankId = trimmedText(cheque->bankId);
    if (bankId.isEmpty()) {
        return;
    }
    const bool incoming = cheque->isIncoming();
    _insertMovement(s, bankId, reason, chequeId, QStringLiteral("cheque_reverse"),
                    incoming ? QStringLiteral("out") : QStringLiteral("in"), cheque->amount, chequeId,
                    cheque->chequeNumber, cheque->drawerName);
    // Clearing the flag lets the cheque be posted again, so a bounced cheque that is later
    // collected gets a new "in" movement. It also stops a second reversal, as when a bounced
    // cheque is then voided.
    Sql::exec(db, QStringLiteral("UPDATE cheques SET bankPosted = 0, updatedAt = ? WHERE id = ?"),
              {LocalTimestamp::now(), chequeId});
    _addChequeEvent(s, chequeId, QStringLiteral("bank_reversed"), reason);
}

// Adds one line to the cheque's history. Events that change no status, such as bank_posted and
// image_change, carry null for both statuses.
void BankingService::_addChequeEvent(const AppUserSession& s, const QString& chequeId, const QString& eventType,
                                     const std::optional<QString>& note, const std::optional<QString>& oldStatus,
                                     const std::optional<QString>& newStatus) {
    QSqlDatabase db = _db();
    Sql::exec(db,
              QStringLiteral("INSERT INTO cheque_events (id, chequeId, eventType, note, oldStatus, newStatus, "
                             "createdAt, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {UuidText::v4(), chequeId, eventType, BankingText::nullable(note), BankingText::nullable(oldStatus),
               BankingText::nullable(newStatus), LocalTimestamp::now(), s.userId});
}

std::vector<ChequeAlertRow> BankingService::chequeAlerts() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    return readChequeAlerts(db, s.organizationId, s.branchId, chequeAlertWindowDays(),
                            LocalTimestamp::currentDateTime().date());
}

// The preference held within 0 to 365 days: -3 becomes 0 and 400 becomes 365. At 0 only overdue
// cheques and those due today raise an alert.
qint64 BankingService::chequeAlertWindowDays() const {
    return std::clamp<qint64>(_preferences().chequeAlertDaysBefore(), 0, 365);
}

// Takes its scope, window and day as arguments and reads neither the session nor the clock. With
// today 10 March and a window of 7, the query stops before 18 March, so a cheque due on the 17th
// is still read, with days = 7 and kind "upcoming".
std::vector<ChequeAlertRow> BankingService::readChequeAlerts(QSqlDatabase& db, const QString& organizationId,
                                                            const QString& branchId, qint64 windowDays,
                                                            const QDate& today) {
    // Only the pending cheques due by the window's last day: a due date
    // stored with or without its time sorts before the day after it.
    const std::vector<ChequeRow> cheques = RowColumns::all<ChequeRow>(
        Sql::rows(db,
                  QStringLiteral("SELECT * FROM cheques WHERE organizationId = ? AND branchId = ? AND status = ? "
                                 "AND dueDate < ? ORDER BY dueDate ASC, createdAt DESC"),
                  {organizationId, branchId, QStringLiteral("pending"),
                   today.addDays(windowDays + 1).toString(Qt::ISODate)}));
    std::vector<ChequeAlertRow> out;
    for (const ChequeRow& c : cheques) {
        const auto days = daysUntilDue(c.dueDate, today);
        // A due date that does not parse has no place in the order of days, so the cheque raises
        // no alert.
        if (!days) {
            continue;
        }
        QString kind;
        if (*days < 0) {
            kind = QStringLiteral("overdue");
        } else if (*days == 0) {
            kind = QStringLiteral("due_today");
        } else if (*days <= windowDays) {
            kind = QStringLiteral("upcoming");
        } else {
            continue;
        }
        out.push_back(ChequeAlertRow{c, kind, *days});
    }
    // The query orders by stored text, which can differ within one day; this orders by day count.
    // Being stable, it keeps the query's order among cheques due the same day.
    std::stable_sort(out.begin(), out.end(),
                     [](const ChequeAlertRow& a, const ChequeAlertRow& b) { return a.daysUntilDue < b.daysUntilDue; });
    return out;
}

// Builds the query from the filters that are set, then applies the virtual status to the rows
// read. Each condition and its bound value are appended together, since the placeholders are
// filled by position.
std::vector<ChequeRow> BankingService::queryCheques(const ChequeQueryFilter& filter) {
    const AppUserSession s = _context.requireSession();
    QString where = QStringLiteral("organizationId = ? AND branchId = ?");
    QVariantList binds{s.organizationId, s.branchId};
    // Matches the value exactly as given, without trimming; none and empty text both mean no
    // condition. The column names come from the literals below, never from the filter.
    auto equals = [&](const std::optional<QString>& v, const char* column) {
        if (v && !v->isEmpty()) {
            where += QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
            binds << *v;
        }
    };
    auto contains = [&](const std::optional<QString>& v, const char* column) {
        if (v && !v->trimmed().isEmpty()) {
            where += QStringLiteral(" AND %1 LIKE ?").arg(QLatin1String(column));
            binds << QStringLiteral("%") + v->trimmed() + QStringLiteral("%");
        }
    };
    equals(filter.direction, "direction");
    equals(filter.status, "status");
    contains(filter.chequeNumber, "chequeNumber");
    contains(filter.drawerName, "drawerName");
    contains(filter.bankName, "bankName");
    contains(filter.partnerName, "partnerName");
    if (filter.dueFrom && filter.dueFrom->isValid()) {
        where += QStringLiteral(" AND dueDate >= ?");
        binds << midnightText(*filter.dueFrom);
    }
    // The last day is included whole: a dueTo of 31 March becomes "before the start of 1 April",
    // which also keeps due dates stored with a time on the 31st.
    if (filter.dueTo && filter.dueTo->isValid()) {
        where += QStringLiteral(" AND dueDate < ?");
        binds << midnightText(filter.dueTo->addDays(1));
    }
    QSqlDatabase db = _db();
    // Read straight into rows: the register can hold years of cheques.
    std::vector<ChequeRow> rows;
    {
        // The reader takes values by position, so the select list has to be ChequeRow::columns()
        // in its exact order; SELECT * would tie it to the table's layout.
        DirectStatement q(db, QStringLiteral("SELECT %1 FROM cheques WHERE %2 ORDER BY dueDate ASC, createdAt DESC")
                                  .arg(ChequeRow::columns(), where));
        q.bind(binds);
        ChequeRow::Reader reader;
        while (q.next()) {
            // Read in place, sharing the texts of the rows before.
            rows.emplace_back();
            // The pointer to the previous row is taken after emplace_back, because growing the
            // vector may move its rows. The first row has none before it and passes null.
            reader.read(q, rows.size() > 1 ? &rows[rows.size() - 2] : nullptr, rows.back());
        }
    }
    const QString virtualStatus = filter.virtualStatus ? *filter.virtualStatus : QString();
    // The virtual status narrows what the SQL already kept, so "cleared" together with the status
    // "pending" gives an empty list.
    if (virtualStatus.isEmpty()) {
        return rows;
    }
    // Read once, so that every row is judged against the same day even if midnight passes during
    // the loop.
    const QDate today = LocalTimestamp::currentDateTime().date();
    std::vector<ChequeRow> out;
    for (const ChequeRow& c : rows) {
        const auto days = daysUntilDue(c.dueDate, today);
        const bool pending = c.status == QLatin1String("pending");
        // An unknown virtual status filters nothing out. The three date-based ones need a pending
        // cheque with a readable due date; "cleared" looks at the status alone.
        bool keep = true;
        if (virtualStatus == QLatin1String("today")) {
            keep = pending && days && *days == 0;
        } else if (virtualStatus == QLatin1String("upcoming")) {
            keep = pending && days && *days > 0;
        } else if (virtualStatus == QLatin1String("overdue")) {
            keep = pending && days && *days < 0;
        } else if (virtualStatus == QLatin1String("cleared")) {
            keep = c.status == QLatin1String("collected") || c.status == QLatin1String("cashed");
        }
        if (keep) {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<ChequeRow> BankingService::chequeById(const QString& id) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    return chequeInScope(db, s, id);
}

// Newest first. Collecting an unposted cheque lists status_change above bank_posted, because the
// posting is recorded before the status change.
std::vector<ChequeEventRow> BankingService::chequeEvents(const QString& chequeId) {
    QSqlDatabase db = _db();
    // rowid keeps the write order of events stamped in the same millisecond.
    return RowColumns::all<ChequeEventRow>(Sql::rows(
        db, QStringLiteral("SELECT * FROM cheque_events WHERE chequeId = ? ORDER BY createdAt DESC, rowid DESC"),
        {chequeId}));
}

// The 120 newest cheques by creation, not by due date; voided ones are left out before the limit,
// so they use up none of the places.
std::vector<ChequeRow> BankingService::recentCheques() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    return RowColumns::all<ChequeRow>(
        Sql::rows(db,
                  QStringLiteral("SELECT * FROM cheques WHERE organizationId = ? AND branchId = ? AND status != ? "
                                 "ORDER BY createdAt DESC LIMIT 120"),
                  {s.organizationId, s.branchId, QStringLiteral("voided")}));
}

// Compares trimmed numbers, so "123" matches a stored " 123 ". Voiding a cheque frees its number,
// while a bounced one still holds it. Direction is not compared, so an incoming and an outgoing
// cheque with the same number count as a clash.
bool BankingService::chequeNumberTaken(const QString& chequeNumber) {
    const QString number = chequeNumber.trimmed();
    // A blank number is never taken; the answer comes before the session is asked for.
    if (number.isEmpty()) {
        return false;
    }
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    return Sql::row(db,
                    QStringLiteral("SELECT id FROM cheques WHERE organizationId = ? AND branchId = ? AND "
                                   "TRIM(chequeNumber) = ? AND status != ? LIMIT 1"),
                    {s.organizationId, s.branchId, number, QStringLiteral("voided")})
        .has_value();
}

// Replaces only the image path. Passing none stores null and so removes the picture from the
// cheque, and the history records an image_change either way.
void BankingService::updateChequeDetails(const QString& id, const std::optional<QString>& imagePath) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    {
        SqlTransaction tx(db);
        // The scope check guards the UPDATE below, which matches by id alone.
        if (!chequeInScope(db, s, id)) {
            throw ServiceException(M::chequeNotFound());
        }
        Sql::exec(db, QStringLiteral("UPDATE cheques SET imagePath = ?, updatedAt = ? WHERE id = ?"),
                  {BankingText::nullable(imagePath), LocalTimestamp::now(), id});
        _addChequeEvent(s, id, QStringLiteral("image_change"), QStringLiteral("تحديث صورة الشيك"));
        tx.commit();
    }
    _notify();
}

// A plain sum without regard to direction or status: an incoming 300 and an outgoing 200 give 500,
// not 100. An empty list gives 0.
double BankingService::sumAmounts(const std::vector<ChequeRow>& cheques) {
    double total = 0;
    for (const ChequeRow& c : cheques) {
        total += c.amount;
    }
    return total;
}
