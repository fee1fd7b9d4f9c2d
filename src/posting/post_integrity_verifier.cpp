/*
 * Checks a planned posting for consistency before its rows are relied on. One verify overload
 * turns the context's aggregate into a document view and hands it to the other, which does all the
 * checking. The checks run from the plan and the amounts, through the ids, to the database, so the
 * queries run only for a plan that is sound in itself. The first check that fails throws and ends
 * the run. The database is only read, through the connection held by the posting context.
 */
#include "posting/post_integrity_verifier.h"

#include "posting/post_amounts.h"
#include "posting/post_effect_writer.h"
#include "posting/posting_context.h"
#include "posting/posting_integrity_exception.h"
#include "foundation/double_text.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kTolerance = 1e-6;
// Slack for the sign checks on header amounts, so floating-point residue such as -1e-12 passes as
// zero.
constexpr double kZero = 1e-9;

bool differ(double a, double b) { return std::fabs(a - b) > kTolerance; }
QString num(double v) { return DoubleText::toQString(v); }
// Never returns, so code after a check can rely on that check having held.
[[noreturn]] void fail(const QString& message) { throw PostingIntegrityException(message); }
} // namespace

OrderedJson PostIntegrityVerifier::aggregateLineMaps(const MapTransactionAggregate& aggregate) {
    OrderedJson out = OrderedJson::array();
    for (const auto& line : aggregate.lines) {
        // A copy, so adding the id below leaves the aggregate's own line untouched.
        OrderedJson map = line.fields;
        if (!map.contains("line_id")) {
            map["line_id"] = line.lineId.toStdString();
        }
        out.push_back(std::move(map));
    }
    return out;
}

void PostIntegrityVerifier::verify(const std::vector<PostAccountingEffectView>& accounting, PostingContext& context,
                                   const std::vector<PostInventoryEffectView>& inventory, const RowLoader& loadRow,
                                   const QString& referenceType, const QString& statusColumn) {
    // Builds the view from the header's extra fields, with 0.0 as the fallback for each amount,
    // then delegates. Quantity, price and total come from the same line maps that
    // aggregateLineMaps gives to other callers.
    const auto& header = context.aggregate().header;
    PostDocumentAmountsView document;
    document.documentId = header.id;
    for (const auto& line : aggregateLineMaps(context.aggregate())) {
        document.lines.push_back({PostAmounts::lineQuantity(line), PostAmounts::linePrice(line), PostAmounts::lineTotal(line)});
    }
    document.lineSubtotal = PostAmounts::lineDouble(header.extra("line_subtotal"), 0.0);
    document.discountAmount = PostAmounts::lineDouble(header.extra("discount_amount"), 0.0);
    document.taxPercent = PostAmounts::lineDouble(header.extra("tax_percent"), 0.0);
    document.total = PostAmounts::lineDouble(header.extra("total"), 0.0);
    verify(accounting, context, inventory, document, loadRow, referenceType, statusColumn);
}

void PostIntegrityVerifier::verify(const std::vector<PostAccountingEffectView>& accounting, PostingContext& context,
                                   const std::vector<PostInventoryEffectView>& inventory,
                                   const PostDocumentAmountsView& document, const RowLoader& loadRow,
                                   const QString& referenceType, const QString& statusColumn) {
    const bool replay = context.isReplay();
    // Both plans must exist by now, which is why this runs after the inventory and accounting
    // stages; an empty one is refused rather than taken as nothing to check.
    if (inventory.empty() || accounting.empty()) {
        fail(QStringLiteral("Inventory and accounting effects must be planned before integrity"));
    }
    const std::vector<PostLineAmountView>& lines = document.lines;
    if (lines.empty()) {
        fail(QStringLiteral("At least one line is required"));
    }
    const double s = document.lineSubtotal;
    const double d = document.discountAmount;
    const double p = document.taxPercent;
    const double t = document.total;
    if (t < -kZero) {
        fail(QStringLiteral("Invoice total must not be negative"));
    }
    if (d < -kZero) {
        fail(QStringLiteral("Discount must not be negative"));
    }
    if (p < -kZero) {
        fail(QStringLiteral("Tax percent must not be negative"));
    }
    double l = 0.0;
    std::vector<double> totals;
    totals.reserve(lines.size());
    for (const auto& line : lines) {
        // Compared without the slack used for the header: a zero quantity is refused, while a zero
        // price is allowed.
        if (line.quantity <= 0) {
            fail(QStringLiteral("Line quantity must be > 0"));
        }
        if (line.price < 0) {
            fail(QStringLiteral("Line unit price must not be negative"));
        }
        l += line.total;
        totals.push_back(line.total);
    }
    // The header's subtotal must equal the sum of the line totals as stored; quantity times price
    // is not recomputed here.
    if (differ(l, s)) {
        fail(QStringLiteral("Line subtotal mismatch: lines=%1 header=%2").arg(num(l), num(s)));
    }
    // Two candidates for the total: the computed one, and the plain net plus tax. With lines of
    // 33.33, no discount and a rate of 15, the tax is 4.9995, so an unrounded total of 38.3295
    // matches the second.
    const PostAmounts computed = PostAmounts::fromLineTotals(totals, d, p);
    const double linesNet = std::max(0.0, l - d);
    const double linesTax = linesNet * p / 100.0;
    // A document written before amounts were rounded to cents holds the
    // unrounded total; it still verifies when replayed.
    if (differ(computed.total, t) && differ(linesNet + linesTax, t)) {
        fail(QStringLiteral("Header total mismatch: computed=%1 header=%2").arg(num(computed.total), num(t)));
    }
    // Clamped like linesNet so both sides treat an oversized discount alike: 120 off a subtotal of
    // 100 leaves a net of 0 and no tax.
    double net = s - d;
    if (net < 0) {
        net = 0.0;
    }
    // What the rate makes of the header's subtotal and of the lines' sum,
    // before either is rounded to cents: a subtotal off by less than the
    // tolerance still shows when the rate multiplies it.
    const double headerTax = net * p / 100.0;
    // With a rate of 200, a subtotal off by 0.0000009 passes the subtotal check, but the taxes
    // differ by 0.0000018 and fail here.
    if (differ(headerTax, linesTax)) {
        fail(QStringLiteral("Tax amount integrity failed"));
    }
    // One movement is expected per line, so a plan that skips or splits a line does not pass.
    if (inventory.size() != lines.size()) {
        fail(QStringLiteral("Stock movement count %1 != line count %2").arg(inventory.size()).arg(lines.size()));
    }
    // Amounts carry their sign, so a balanced plan sums to zero, for example 115, -100 and -15.
    double balance = 0.0;
    for (const auto& a : accounting) {
        balance += a.amountSigned;
    }
    if (differ(balance, 0.0)) {
        fail(QStringLiteral("Accounting not balanced: sum(amount_signed)=%1").arg(num(balance)));
    }
    // One set serves movements and accounting entries, so an id shared between the two kinds is
    // refused as well as a repeat within one kind.
    QSet<QString> ids;
    for (const auto& v : inventory) {
        if (v.id.isEmpty()) {
            fail(QStringLiteral("Movement UUID is required"));
        }
        if (ids.contains(v.id)) {
            fail(QStringLiteral("Duplicate movement UUID ") + v.id);
        }
        ids.insert(v.id);
    }
    for (const auto& v : accounting) {
        if (v.id.isEmpty()) {
            fail(QStringLiteral("Accounting entry UUID is required"));
        }
        if (ids.contains(v.id)) {
            fail(QStringLiteral("Duplicate accounting UUID ") + v.id);
        }
        ids.insert(v.id);
    }
    QSqlDatabase& db = context.transaction();
    // A replay may meet a row that is already posted, so the status is checked only on a first
    // run. Without a loader or a row the status is empty and the check passes.
    if (!replay) {
        const std::optional<QVariantMap> row = loadRow ? loadRow(db, document.documentId) : std::nullopt;
        const QString stored = row ? row->value(statusColumn).toString() : QString();
        if (stored == QLatin1String("posted")) {
            fail(QStringLiteral("Document is already posted"));
        }
    }
    // Only a surplus is an error, because rows from an earlier post of the same document may
    // already be there. With three planned movements, zero to three stored ones pass and a fourth
    // fails.
    const qint64 movements = PostEffectWriter::countStockMovementsFor(db, referenceType, document.documentId);
    if (movements > static_cast<qint64>(inventory.size())) {
        fail(QStringLiteral("Unexpected stock movements in DB: %1").arg(movements));
    }
    const qint64 entries = PostEffectWriter::countLedgerEntriesFor(db, referenceType, document.documentId);
    if (entries > static_cast<qint64>(accounting.size())) {
        fail(QStringLiteral("Unexpected ledger entries in DB: %1").arg(entries));
    }
}
