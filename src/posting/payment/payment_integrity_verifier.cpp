/*
 * Checks a payment's planned rows against the document and then against the database, throwing at
 * the first mismatch. The plan checks come first and need no query: amounts, cash direction,
 * absence of inventory and the ids. The database checks follow, counting the rows that reference
 * this payment. Nothing is written here, and a normal return means that the checks passed.
 */
#include "posting/payment/payment_integrity_verifier.h"

#include "foundation/double_text.h"
#include "posting/posting_context.h"
#include "posting/posting_integrity_exception.h"
#include "storage/sql.h"

#include <cmath>

namespace {
// noreturn tells the compiler that control stops here, so the checks below need no return after a
// finding.
[[noreturn]] void violation(const QString& message) { throw PostingIntegrityException(message); }

QString num(double v) { return DoubleText::toQString(v); }

// Rows are matched on type and id together, so another document type with the same id is not
// counted. The table name goes into the SQL text and must stay one of the literals passed below.
qint64 countFor(QSqlDatabase& db, const char* table, const QString& referenceType, const QString& id) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE referenceType = ? AND referenceId = ?")
                          .arg(QString::fromLatin1(table)),
                      {referenceType, id});
}
} // namespace

void PaymentIntegrityVerifier::verify(const PaymentAccountingEffectView& accounting,
                                      const std::optional<PaymentCashEffectView>& cash,
                                      const QString& expectedDirection, PostingContext& context,
                                      const DocumentLoader& loadDocument, const QString& referenceType,
                                      double headerAmount) {
    // Written as a negated comparison so that NaN fails too; "headerAmount <= 0.0" would let it
    // through.
    if (!(headerAmount > 0.0)) {
        violation(QStringLiteral("Payment amount must be > 0"));
    }
    if (cash) {
        // Exact equality works because planning copies the document's amount into the cash row
        // without any arithmetic.
        if (cash->amount != headerAmount) {
            violation(QStringLiteral("Cash amount mismatch: cash=") + num(cash->amount) + QStringLiteral(" header=") +
                      num(headerAmount));
        }
        if (cash->transactionType != expectedDirection) {
            violation(QStringLiteral("Cash direction mismatch: expected ") + expectedDirection + QStringLiteral(" got ") +
                      cash->transactionType);
        }
    }
    // The ledger carries the amount negated, so the sum should be zero: -150 + 150 passes, while
    // 150 + 150 gives 300 and fails. The negated test also catches NaN.
    if (!(std::fabs(accounting.amountSigned + headerAmount) <= 1e-9)) {
        violation(QStringLiteral("Ledger amount mismatch: ledger=") + num(accounting.amountSigned) +
                  QStringLiteral(" expected=") + num(-headerAmount));
    }
    if (context.scratch().contains(QStringLiteral("inventory"))) {
        violation(QStringLiteral("Payment post must not include inventory effects"));
    }
    if (cash && cash->id.isEmpty()) {
        violation(QStringLiteral("Cash transaction UUID is required"));
    }
    if (accounting.id.isEmpty()) {
        violation(QStringLiteral("Accounting entry UUID is required"));
    }
    // The two rows describe one payment but need separate identities. The kind derives them with
    // different suffixes, "ledger" and "cash".
    if (cash && accounting.id == cash->id) {
        violation(QStringLiteral("Duplicate accounting UUID ") + accounting.id);
    }
    QSqlDatabase& db = context.transaction();
    const QString documentId = context.aggregate().header.id;
    // In a replay the document may rightly be posted already, so this check is for first postings
    // only. A row that is not found is no finding here.
    if (!context.isReplay()) {
        const auto row = loadDocument(db, documentId);
        if (row && row->value(QStringLiteral("paymentStatus")).toString() == QLatin1String("posted")) {
            violation(QStringLiteral("Document is already posted"));
        }
    }
    const qint64 stock = countFor(db, "stockMovements", referenceType, documentId);
    if (stock > 0) {
        violation(QStringLiteral("Unexpected stock movements for payment: ") + QString::number(stock));
    }
    const qint64 cashRows = countFor(db, "cashTransactions", referenceType, documentId);
    // The limit depends on the plan: one row with a cash view, none without. A bank payment with a
    // cash row is therefore refused.
    if (cashRows > (cash ? 1 : 0)) {
        violation(QStringLiteral("Unexpected cash transactions in DB: ") + QString::number(cashRows));
    }
    const qint64 ledgerRows = countFor(db, "partnerLedger", referenceType, documentId);
    if (ledgerRows > 1) {
        violation(QStringLiteral("Unexpected ledger entries in DB: ") + QString::number(ledgerRows));
    }
}
