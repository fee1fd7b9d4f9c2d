#pragma once

#include "partners/partner_directory_row.h"
#include "partners/partner_kind.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Which partners a directory shows (the view) and in which order (the
// sort). The order of the values is the order of their chips.
enum class PartnerDirectoryView { all, debit, credit, settled, overLimit, delayed, withInvoices, withoutInvoices };
enum class PartnerDirectorySort {
    serialAsc,
    serialDesc,
    nameAsc,
    nameDesc,
    newest,
    oldest,
    debitHigh,
    creditHigh,
    netHigh,
    netLow,
    lastActivityNew,
    lastActivityOld
};

struct PartnerDirectoryQuery {
    PartnerDirectoryView view = PartnerDirectoryView::all;
    PartnerDirectorySort sort = PartnerDirectorySort::serialAsc;

    PartnerDirectoryQuery copyWith(PartnerDirectoryView newView) const { return {newView, sort}; }
    bool isDefault() const { return view == PartnerDirectoryView::all && sort == PartnerDirectorySort::serialAsc; }
    bool operator==(const PartnerDirectoryQuery& other) const = default;

    static const std::vector<PartnerDirectoryView>& views();
    static const std::vector<PartnerDirectorySort>& sorts();
};

// One of a row's three amounts: what the partner owes the store, what the
// store owes the partner, and the net (positive: the side named first).
using PartnerDirectoryAmount = std::function<double(const PartnerDirectoryRow&)>;

// The rows the view keeps, sorted by the sort; the input is not changed.
// `now` is the moment the overdue test counts days to.
std::vector<PartnerDirectoryRow> applyPartnerDirectoryQuery(const PartnerDirectoryAmount& weOwe,
                                                            const PartnerDirectoryAmount& owesUs,
                                                            const PartnerDirectoryAmount& net,
                                                            const PartnerDirectoryQuery& query,
                                                            const std::vector<PartnerDirectoryRow>& rows,
                                                            const QDateTime& now);

// The labels of the chips in the interface language.
QString partnerDirectorySortLabel(PartnerDirectorySort sort);
QString partnerDirectoryViewLabel(PartnerKind kind, PartnerDirectoryView view);

// The trimmed text read as an ISO-8601 date or date-time (local without a
// zone); none when empty or unreadable.
std::optional<QDateTime> partnerDirectoryDate(const QString& value);
// Trimmed and lower-cased, without a leading Arabic article "ال" when more
// follows it.
QString partnerDirectoryNameSortKey(const QString& name);
// The posted count when delivered, else the list's own count, else whether
// there is a last invoice date.
bool partnerDirectoryHasInvoices(const PartnerDirectoryRow& row);
// Alert days of at least 1 and more whole days than that since the last
// invoice.
bool partnerDirectoryDelayed(const PartnerDirectoryRow& row, const QDateTime& now);
// A credit limit above 0 and a balance due above it.
bool partnerDirectoryOverLimit(const PartnerDirectoryRow& row);
// The number as an integer; 2^29 for a number that is not one, 2^30 for
// none, so unnumbered partners come last in ascending order.
qint64 partnerSerialSortKey(const QString& number);
// Whole days (truncated) from the date to now; none without a date.
std::optional<qint64> partnerDirectoryDaysSince(const QString& value, const QDateTime& now);
