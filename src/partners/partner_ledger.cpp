// The partner ledger: its rows for the session (through the table's one
// writer, PartnerLedgerWriter), the balance summed from it, and the
// voucher numbers that opening balances, receipts and payments share per
// partner kind.
#include "partners/partner_ledger.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "partners/ledger/partner_ledger_writer.h"
#include "storage/sql.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
// Both the numbers handed out and the recognition of existing ones use this prefix.
const QString kVoucherPrefix = QStringLiteral("Zorv");
// Sequence numbers above this are not counted: the next one must still be
// a number the program can store and compare.
constexpr qint64 kLargestSequence = 999'999'999'999'999LL;

// A blank voucher becomes none, so the ledger row does not carry an empty text as its number.
std::optional<QString> trimmedVoucher(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    const QString t = text->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

PartnerLedger::PartnerLedger(DomainContext& context) : _context(context) {}

// The sum covers the session's organization and branch only. A partner without ledger rows gives
// 0, because SUM over no rows is NULL and IFNULL replaces it.
double PartnerLedger::partnerBalance(PartnerKind kind, const QString& partnerId) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT IFNULL(SUM(amountSigned), 0) FROM partnerLedger WHERE organizationId = ? "
                                              "AND branchId = ? AND partnerKind = ? AND partnerId = ?"),
                               {session.organizationId, session.branchId, info(kind).ledgerKind, partnerId});
    return v ? v->toDouble() : 0.0;
}

// Writes on the connection handed in, so the row belongs to the transaction the caller has open
// there. The amount is stored with the sign given, and partnerBalance adds it up unchanged. That
// sum looks rows up by PartnerKindInfo's ledgerKind, so partnerKind must be the same text for the
// row to count.
void PartnerLedger::insertPartnerLedger(QSqlDatabase& transaction, const QString& entryType, const QString& notes,
                                         const QString& partnerId, const QString& partnerKind, double amountSigned,
                                         const QString& referenceId, const QString& referenceType,
                                         const std::optional<QDateTime>& entryDate,
                                         const std::optional<QString>& voucherNumber,
                                         const std::optional<QString>& paymentMethod) {
    const AppUserSession session = _context.requireSession();
    PartnerLedgerRow row;
    row.id = UuidText::v4();
    // The scope and the creator come from the session, not from the caller, which keeps the row
    // within what partnerBalance reads for that session.
    row.organizationId = session.organizationId;
    row.branchId = session.branchId;
    row.partnerKind = partnerKind;
    row.partnerId = partnerId;
    row.entryType = entryType;
    row.referenceType = referenceType;
    row.referenceId = referenceId;
    row.amountSigned = amountSigned;
    if (!notes.isEmpty()) {
        row.notes = notes;
    }
    row.voucherNumber = trimmedVoucher(voucherNumber);
    // Without a date from the caller the entry is dated at the moment of writing.
    row.entryDate = entryDate ? LocalTimestamp::format(*entryDate) : LocalTimestamp::now();
    row.createdBy = session.userId;
    row.paymentMethod = paymentMethod;
    PartnerLedgerWriter::write(transaction, row);
}

QString PartnerLedger::normalizeCustomerOpeningVoucherPrefix(const QString& text) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString t = text.trimmed();
    t.remove(spaces);
    // Hyphens are removed because one separates the prefix from the number in a voucher. "AB - 12"
    // becomes "AB12", and a text with nothing left falls back on the default prefix.
    t.remove(QLatin1Char('-'));
    return t.isEmpty() ? kVoucherPrefix : t;
}

// Three outcomes: none when the text is not this prefix, a hyphen and digits; 0 when the digits
// exceed the largest sequence; otherwise the number. With prefix "AB", "AB-0012" gives 12 and
// "AB-12x" gives none.
std::optional<qint64> PartnerLedger::voucherSequenceNumber(const QString& prefix, const QString& value) {
    // The prefix is escaped so that characters such as a dot or a plus in it are matched
    // literally.
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(prefix) + QStringLiteral("-([0-9]+)$"));
    const auto m = pattern.match(value.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    if (!ok || n > kLargestSequence) {
        return qint64(0);
    }
    return n;
}

// Without reserve this is only a preview: the counter stays as it is and the next call can return
// the same number. With reserve the number is recorded as used on the given connection. A counter
// at 41 gives a number ending in -42, and a branch without a counter starts at 1.
QString PartnerLedger::nextVoucherNumber(QSqlDatabase& db, PartnerKind kind, bool reserve) {
    const AppUserSession session = _context.requireSession();
    const PartnerKindInfo& k = info(kind);
    const QString prefix = normalizeCustomerOpeningVoucherPrefix(kVoucherPrefix);
    // The counter holds the highest number ever handed out or stored in the
    // branch (the schema's triggers raise it for every numbered ledger and
    // payment row), so a cancelled voucher's number is not handed out again.
    const auto counter = Sql::scalar(db,
                                     QStringLiteral("SELECT lastNumber FROM partnerVoucherSequences WHERE organizationId = ? "
                                                    "AND branchId = ? AND partnerKind = ?"),
                                     {session.organizationId, session.branchId, k.ledgerKind});
    // Clamped so that a negative stored value cannot lead to a number below 1.
    const qint64 highest = counter ? std::clamp(counter->toLongLong(), qint64(0), kLargestSequence) : 0;
    const qint64 next = highest + 1;
    if (reserve) {
        // The first reservation creates the counter row and later ones update it. MAX means the
        // stored number can rise but not fall, whichever value arrives last.
        Sql::run(db,
                 QStringLiteral("INSERT INTO partnerVoucherSequences (organizationId, branchId, partnerKind, lastNumber) "
                                "VALUES (?, ?, ?, ?) ON CONFLICT(organizationId, branchId, partnerKind) "
                                "DO UPDATE SET lastNumber = MAX(lastNumber, excluded.lastNumber)"),
                 {session.organizationId, session.branchId, k.ledgerKind, next});
    }
    return prefix + QLatin1Char('-') + QString::number(next);
}

// Raises the counter to a voucher number that did not come from nextVoucherNumber, so later
// numbers continue above it. With the counter at 10, number 25 moves it to 25 and number 3 leaves
// it at 10.
void PartnerLedger::noteVoucherNumber(QSqlDatabase& db, PartnerKind kind, const QString& number) {
    const auto n = voucherSequenceNumber(normalizeCustomerOpeningVoucherPrefix(kVoucherPrefix), number);
    // Numbers with another prefix or form, zero, and those beyond the largest sequence, which are
    // read as 0, leave the counter alone.
    if (!n || *n <= 0) {
        return;
    }
    const AppUserSession session = _context.requireSession();
    Sql::run(db,
             QStringLiteral("INSERT INTO partnerVoucherSequences (organizationId, branchId, partnerKind, lastNumber) "
                            "VALUES (?, ?, ?, ?) ON CONFLICT(organizationId, branchId, partnerKind) "
                            "DO UPDATE SET lastNumber = MAX(lastNumber, excluded.lastNumber)"),
             {session.organizationId, session.branchId, info(kind).ledgerKind, *n});
}
