/*
 * Filters and orders partner rows for a directory and supplies the labels of its views and sorts.
 * A query first drops the rows its view rejects, then sorts the copies left with a three-way
 * comparison whose keys come from the serial, name and date helpers below. The three amounts are
 * passed in as functions, so the same code serves both partner kinds. Nothing is kept between
 * calls and the current time is an argument, so the overdue test gives the same answer for the
 * same input.
 */
#include "partners/partner_directory_query.h"

#include "l10n/app_localizations.h"
#include "partners/partner_service.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 kNoNumber = qint64(1) << 30;
constexpr qint64 kNotANumber = qint64(1) << 29;
// Compared with milliseconds since 1970, where 2^30 is only about twelve days into that year, so
// it ranks below present-day dates.
constexpr qint64 kUndated = qint64(1) << 30;

// Doubles in a total order: NaN above everything, so the comparator stays
// a strict weak ordering whatever the data.
int cmpNum(double a, double b) {
    // NaN compares false with everything, so a plain less-than would make it equal to every number
    // and break the ordering std::stable_sort requires. Two NaNs are equal here; against a number
    // NaN is the larger, so it comes first in the high-to-low sorts and last in the low-to-high
    // one.
    const bool na = std::isnan(a);
    const bool nb = std::isnan(b);
    if (na || nb) {
        return na == nb ? 0 : (na ? 1 : -1);
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Compares rather than subtracts, since a difference of two qint64 values could overflow.
int cmpInt(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

int cmpText(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Gives undated rows a rank at the low end for either direction: under newest they follow
// present-day dates, under oldest they precede them.
qint64 dateRank(const QString& value, bool newestFirst) {
    const std::optional<QDateTime> d = partnerDirectoryDate(value);
    if (!d) {
        return newestFirst ? kUndated : -kUndated;
    }
    return d->toMSecsSinceEpoch();
}

// Also the tie-breaker of the serial, amount and last-activity sorts. Names that differ only in
// case or in a leading article have equal keys and are then ordered by serial.
int cmpName(const PartnerDirectoryRow& a, const PartnerDirectoryRow& b) {
    const int c = cmpText(partnerDirectoryNameSortKey(a.name), partnerDirectoryNameSortKey(b.name));
    if (c != 0) {
        return c;
    }
    return cmpInt(partnerSerialSortKey(a.partnerNumber), partnerSerialSortKey(b.partnerNumber));
}

// The amount tests use a tolerance so that rounding residue does not count as a debt: a row within
// it on either side of zero is settled, not debit or credit, when the three amounts agree. A NaN
// amount fails all three tests.
bool keeps(PartnerDirectoryView view, const PartnerDirectoryRow& row, const PartnerDirectoryAmount& weOwe,
           const PartnerDirectoryAmount& owesUs, const PartnerDirectoryAmount& net, const QDateTime& now) {
    const double tol = PartnerService::kZeroTolerance;
    switch (view) {
    case PartnerDirectoryView::all:
        return true;
    case PartnerDirectoryView::debit:
        return owesUs(row) > tol;
    case PartnerDirectoryView::credit:
        return weOwe(row) > tol;
    case PartnerDirectoryView::settled:
        return std::fabs(net(row)) <= tol;
    case PartnerDirectoryView::overLimit:
        return partnerDirectoryOverLimit(row);
    case PartnerDirectoryView::delayed:
        return partnerDirectoryDelayed(row, now);
    case PartnerDirectoryView::withInvoices:
        return partnerDirectoryHasInvoices(row);
    case PartnerDirectoryView::withoutInvoices:
        return !partnerDirectoryHasInvoices(row);
    }
    // Reached only by a value outside the enumeration; such a view filters nothing.
    return true;
}
} // namespace

// Built once on first use and returned by reference, so callers can keep the reference. A new view
// must be added here as well as to the enumeration, or it will not be listed; the same holds for
// the sorts below.
const std::vector<PartnerDirectoryView>& PartnerDirectoryQuery::views() {
    static const std::vector<PartnerDirectoryView> all{
        PartnerDirectoryView::all,       PartnerDirectoryView::debit,   PartnerDirectoryView::credit,
        PartnerDirectoryView::settled,   PartnerDirectoryView::overLimit, PartnerDirectoryView::delayed,
        PartnerDirectoryView::withInvoices, PartnerDirectoryView::withoutInvoices};
    return all;
}

const std::vector<PartnerDirectorySort>& PartnerDirectoryQuery::sorts() {
    static const std::vector<PartnerDirectorySort> all{
        PartnerDirectorySort::serialAsc,  PartnerDirectorySort::serialDesc,     PartnerDirectorySort::nameAsc,
        PartnerDirectorySort::nameDesc,   PartnerDirectorySort::newest,         PartnerDirectorySort::oldest,
        PartnerDirectorySort::debitHigh,  PartnerDirectorySort::creditHigh,     PartnerDirectorySort::netHigh,
        PartnerDirectorySort::netLow,     PartnerDirectorySort::lastActivityNew, PartnerDirectorySort::lastActivityOld};
    return all;
}

// The amount functions are called again and again during the sort, so they must return the same
// value for the same row throughout the call.
std::vector<PartnerDirectoryRow> applyPartnerDirectoryQuery(const PartnerDirectoryAmount& weOwe,
                                                            const PartnerDirectoryAmount& owesUs,
                                                            const PartnerDirectoryAmount& net,
                                                            const PartnerDirectoryQuery& query,
                                                            const std::vector<PartnerDirectoryRow>& rows,
                                                            const QDateTime& now) {
    std::vector<PartnerDirectoryRow> out;
    out.reserve(rows.size());
    for (const PartnerDirectoryRow& row : rows) {
        if (keeps(query.view, row, weOwe, owesUs, net, now)) {
            out.push_back(row);
        }
    }
    // Negative when a goes before b. Descending orders swap the two arguments instead of negating
    // the result, and most ties then fall back on the ascending name order.
    const auto compare = [&](const PartnerDirectoryRow& a, const PartnerDirectoryRow& b) -> int {
        const auto serial = [](const PartnerDirectoryRow& r) { return partnerSerialSortKey(r.partnerNumber); };
        int c = 0;
        switch (query.sort) {
        case PartnerDirectorySort::serialAsc:
            c = cmpInt(serial(a), serial(b));
            return c != 0 ? c : cmpName(a, b);
        case PartnerDirectorySort::serialDesc:
            c = cmpInt(serial(b), serial(a));
            return c != 0 ? c : cmpName(a, b);
        case PartnerDirectorySort::nameAsc:
            return cmpName(a, b);
        case PartnerDirectorySort::nameDesc:
            // Swapping the whole name comparison also reverses its tie-breaker, so equal names run
            // from the higher serial to the lower.
            return cmpName(b, a);
        case PartnerDirectorySort::newest:
            c = cmpInt(dateRank(b.createdAt, true), dateRank(a.createdAt, true));
            // Rows created at the same moment go by serial in the same direction as the dates:
            // higher first here, lower first under oldest.
            return c != 0 ? c : cmpInt(serial(b), serial(a));
        case PartnerDirectorySort::oldest:
            c = cmpInt(dateRank(a.createdAt, false), dateRank(b.createdAt, false));
            return c != 0 ? c : cmpInt(serial(a), serial(b));
        case PartnerDirectorySort::debitHigh:
            c = cmpNum(owesUs(b), owesUs(a));
            return c != 0 ? c : cmpName(a, b);
        case PartnerDirectorySort::creditHigh:
            c = cmpNum(weOwe(b), weOwe(a));
            return c != 0 ? c : cmpName(a, b);
        case PartnerDirectorySort::netHigh:
            c = cmpNum(net(b), net(a));
            return c != 0 ? c : cmpName(a, b);
        case PartnerDirectorySort::netLow:
            c = cmpNum(net(a), net(b));
            return c != 0 ? c : cmpName(a, b);
        case PartnerDirectorySort::lastActivityNew:
            c = cmpInt(dateRank(b.lastInvoiceDate, true), dateRank(a.lastInvoiceDate, true));
            return c != 0 ? c : cmpName(a, b);
        case PartnerDirectorySort::lastActivityOld:
            c = cmpInt(dateRank(a.lastInvoiceDate, false), dateRank(b.lastInvoiceDate, false));
            return c != 0 ? c : cmpName(a, b);
        }
        return 0;
    };
    // Stable, so rows that tie on every key keep the order they had in the input.
    std::stable_sort(out.begin(), out.end(),
                     [&](const PartnerDirectoryRow& a, const PartnerDirectoryRow& b) { return compare(a, b) < 0; });
    return out;
}

QString partnerDirectorySortLabel(PartnerDirectorySort sort) {
    using L = AppLocalizations;
    switch (sort) {
    case PartnerDirectorySort::serialAsc: return L::partnerDirectorySortSerialAsc();
    case PartnerDirectorySort::serialDesc: return L::partnerDirectorySortSerialDesc();
    case PartnerDirectorySort::nameAsc: return L::partnerDirectorySortNameAsc();
    case PartnerDirectorySort::nameDesc: return L::partnerDirectorySortNameDesc();
    case PartnerDirectorySort::newest: return L::partnerDirectorySortNewest();
    case PartnerDirectorySort::oldest: return L::partnerDirectorySortOldest();
    case PartnerDirectorySort::debitHigh: return L::partnerDirectorySortDebitHigh();
    case PartnerDirectorySort::creditHigh: return L::partnerDirectorySortCreditHigh();
    case PartnerDirectorySort::netHigh: return L::partnerDirectorySortNetHigh();
    case PartnerDirectorySort::netLow: return L::partnerDirectorySortNetLow();
    case PartnerDirectorySort::lastActivityNew: return L::partnerDirectorySortLastActivityNew();
    case PartnerDirectorySort::lastActivityOld: return L::partnerDirectorySortLastActivityOld();
    }
    return {};
}

// Only the debit and credit labels depend on the partner kind.
QString partnerDirectoryViewLabel(PartnerKind kind, PartnerDirectoryView view) {
    using L = AppLocalizations;
    const bool customer = kind == PartnerKind::Customer;
    switch (view) {
    case PartnerDirectoryView::all: return L::partnerDirectoryViewAll();
    case PartnerDirectoryView::debit:
        return customer ? L::partnerDirectoryViewDebitCustomer() : L::partnerDirectoryViewDebitSupplier();
    case PartnerDirectoryView::credit:
        return customer ? L::partnerDirectoryViewCreditCustomer() : L::partnerDirectoryViewCreditSupplier();
    case PartnerDirectoryView::settled: return L::partnerDirectoryViewSettled();
    case PartnerDirectoryView::overLimit: return L::partnerDirectoryViewOverLimit();
    case PartnerDirectoryView::delayed: return L::partnerDirectoryViewDelayed();
    case PartnerDirectoryView::withInvoices: return L::partnerDirectoryViewWithInvoices();
    case PartnerDirectoryView::withoutInvoices: return L::partnerDirectoryViewWithoutInvoices();
    }
    return {};
}

std::optional<QDateTime> partnerDirectoryDate(const QString& value) {
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    // The forms are tried from the most detailed to the plainest, and a bare day becomes its first
    // moment in local time, so it can be compared with full date-times.
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) {
        d = QDateTime::fromString(t, Qt::ISODate);
    }
    if (!d.isValid()) {
        const QDate day = QDate::fromString(t, Qt::ISODate);
        if (day.isValid()) {
            d = day.startOfDay();
        }
    }
    if (!d.isValid()) {
        return std::nullopt;
    }
    return d;
}

QString partnerDirectoryNameSortKey(const QString& name) {
    QString key = name.trimmed().toLower();
    static const QString article = QStringLiteral("ال");
    // The article is two characters long, so a name made of nothing else keeps it and does not end
    // up with an empty key. For example, "السلام" sorts as "سلام".
    if (key.startsWith(article) && key.size() > 2) {
        key = key.mid(2).trimmed();
    }
    return key;
}

bool partnerDirectoryHasInvoices(const PartnerDirectoryRow& row) {
    // A delivered posted count wins even when it is 0: with 0 posted and 5 in the list's own count
    // the row has no invoices, and the last invoice date is not looked at.
    const std::optional<qint64> count = row.postedInvoicesCount ? row.postedInvoicesCount : row.invoicesCount;
    if (count) {
        return *count > 0;
    }
    return !row.lastInvoiceDate.trimmed().isEmpty();
}

std::optional<qint64> partnerDirectoryDaysSince(const QString& value, const QDateTime& now) {
    const std::optional<QDateTime> d = partnerDirectoryDate(value);
    if (!d) {
        return std::nullopt;
    }
    // Integer division drops the part day towards zero: 47 hours give 1, and a date 12 hours in
    // the future gives 0, not -1.
    return d->msecsTo(now) / (qint64(24) * 3600 * 1000);
}

bool partnerDirectoryDelayed(const PartnerDirectoryRow& row, const QDateTime& now) {
    if (!row.overdueAlertDays || *row.overdueAlertDays <= 0) {
        return false;
    }
    const std::optional<qint64> days = partnerDirectoryDaysSince(row.lastInvoiceDate, now);
    // Strictly more than the alert days: with 30, an invoice 30 days and 23 hours old is not yet
    // late, one 31 days old is. Without a readable last invoice date the partner is never delayed.
    return days && *days > *row.overdueAlertDays;
}

bool partnerDirectoryOverLimit(const PartnerDirectoryRow& row) {
    // A limit of 0 switches the test off, and reaching the limit is still allowed: 500 due on a
    // limit of 500 is not over.
    return row.creditLimit > 0 && row.balanceDue > row.creditLimit;
}

qint64 partnerSerialSortKey(const QString& number) {
    const QString t = number.trimmed();
    if (t.isEmpty()) {
        return kNoNumber;
    }
    bool ok = false;
    // Leading zeros do not matter, so "007" gives 7. Digits too many for 64 bits fail to convert
    // and are ranked with the texts that are not numbers.
    const qint64 v = t.toLongLong(&ok);
    return ok ? v : kNotANumber;
}
