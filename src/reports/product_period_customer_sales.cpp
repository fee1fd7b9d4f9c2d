#include "reports/product_period_sales.h"

#include "reports/catalogue_costs.h"
#include "reports/customer_sales_reader.h"
#include "reports/period_figures_reader.h"
#include "reports/product_sum_reads.h"
#include "reports/report_day_runs.h"
#include "reports/sold_products.h"
#include "storage/binary_text_order.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"

#include <QByteArray>
#include <QHash>
#include <QVariantList>
#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

// The products one customer bought in a period, summed from the lines of
// its invoices.

namespace {
using Sum = ProductSumList::Sum;

// Lines summed per product as they are met: each id copied once, when
// first met; then the sums in product id order.
class ProductSumming {
public:
    void add(QByteArrayView id, double quantity, double revenue) {
        const QByteArray key = QByteArray::fromRawData(id.data(), id.size());
        auto found = _at.constFind(key);
        if (found == _at.cend()) {
            QByteArray owned(id.data(), id.size());
            found = _at.insert(owned, qsizetype(_sums.size()));
            _sums.push_back({std::move(owned), Sum{}});
        }
        Sum& s = _sums[std::size_t(found.value())].second;
        s.lines += 1;
        s.quantity += quantity;
        s.revenue += revenue;
    }

    ProductSumList sorted() {
        std::sort(_sums.begin(), _sums.end(), [](const auto& a, const auto& b) { return BinaryTextOrder::compareStored(a.first, b.first) < 0; });
        ProductSumList out;
        out.sums.reserve(_sums.size());
        out.ids.reserve(_sums.size() * ProductSumList::kUuidSize);
        for (const auto& [id, s] : _sums) {
            out.add(id, s.lines, s.quantity, s.revenue);
        }
        return out;
    }

private:
    QHash<QByteArray, qsizetype> _at;
    std::vector<std::pair<QByteArray, Sum>> _sums;
};

// The FROM and WHERE of the customer's counted invoices of the days,
// bound by `binds`.
QString customerInvoices(const QString& org, const QString& branch, const ReportDayRuns::Run& days,
                         const QString& customerId, QVariantList& binds) {
    binds = {org, branch};
    binds += days.binds();
    binds << customerId;
    return QStringLiteral(" FROM salesInvoices i WHERE i.organizationId = ? AND i.branchId = ? AND ") +
           days.condition(QStringLiteral("i.invoiceDate")) + QStringLiteral(" AND i.customerId = ? AND ") +
           PeriodFiguresReader::reportableSale(QStringLiteral("i"));
}

// A customer's lines of the period summed per product, in product id
// order, on one statement. The invoices come from the customer's own index
// and are walked in id order, so their lines are met in the order the items
// index keeps them: each page of that index is read once, not once for
// every invoice on it.
ProductSumList customerSums(QSqlDatabase& db, const QString& org, const QString& branch, const ReportDayRuns::Run& days,
                     const QString& customerId) {
    QVariantList binds;
    const QString candidates = customerInvoices(org, branch, days, customerId, binds);
    DirectStatement q(db, QStringLiteral("WITH ids AS MATERIALIZED (SELECT i.id AS id") + candidates +
                              QStringLiteral(" ORDER BY i.id) SELECT it.productId, COALESCE(it.quantity, 0), "
                                             "COALESCE(it.lineTotal, 0) FROM ids CROSS JOIN salesInvoiceItems it "
                                             "ON it.invoiceId = ids.id"));
    q.bind(binds);
    ProductSumming summing;
    while (q.next()) {
        summing.add(q.utf8(0), q.real(1), q.real(2));
    }
    return summing.sorted();
}

// A customer's invoice ids of a run of days, end to end in one buffer.
struct InvoiceIds {
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> at;
    // Whether an id was stored as something other than text: matched to
    // the lines as text in parts, such a customer is left to the one
    // statement.
    bool notText = false;

    QByteArrayView id(std::size_t i) const {
        return QByteArrayView(bytes.data() + at[i].first, qsizetype(at[i].second));
    }

    void read(QSqlDatabase& db, const QString& org, const QString& branch, const ReportDayRuns::Run& days,
              const QString& customerId) {
        QVariantList binds;
        const QString candidates = customerInvoices(org, branch, days, customerId, binds);
        DirectStatement q(db, QStringLiteral("SELECT i.id, typeof(i.id) = 'text'") + candidates);
        q.bind(binds);
        while (q.next()) {
            // A null id matches no line.
            if (q.isNull(0)) {
                continue;
            }
            if (q.whole(1) == 0) {
                notText = true;
                return;
            }
            const QByteArrayView id = q.utf8(0);
            at.push_back({bytes.size(), std::size_t(id.size())});
            bytes.append(id.data(), std::size_t(id.size()));
        }
        // In id order here, on the part's own thread: the runs are then
        // only merged.
        std::sort(at.begin(), at.end(), [this](const auto& a, const auto& b) {
            return BinaryTextOrder::compareStored(QByteArrayView(bytes.data() + a.first, qsizetype(a.second)),
                           QByteArrayView(bytes.data() + b.first, qsizetype(b.second))) < 0;
        });
    }
};

// The lines of the invoices [begin, end) of `ids` (in id order) summed per
// product: a seek of the items index per invoice, all in one read
// transaction, so the part takes its lock on the file once, not once per
// invoice.
ProductSumList customerSumsOf(QSqlDatabase& db, const std::vector<QByteArrayView>& ids, std::size_t begin,
                       std::size_t end) {
    DirectStatement::exec(db, QStringLiteral("BEGIN"));
    ProductSumming summing;
    {
        DirectStatement q(db, QStringLiteral("SELECT productId, COALESCE(quantity, 0), COALESCE(lineTotal, 0) FROM "
                                             "salesInvoiceItems WHERE invoiceId = ?"));
        for (std::size_t i = begin; i < end; ++i) {
            q.bindText(ids[i]);
            while (q.next()) {
                summing.add(q.utf8(0), q.real(1), q.real(2));
            }
        }
    }
    DirectStatement::exec(db, QStringLiteral("COMMIT"));
    return summing.sorted();
}

// A customer's lines of the period in parts, or false when they could not
// be read so (an id that is not text, a commit of another connection while
// they ran). First its invoice ids in runs of days at once, each part a
// stretch of the customer's index; then, the ids in id order, an equal run
// of them for each part at once, beside the catalogue's pass: in id order
// each part reads its own stretch of the items index. Every part scanning
// the customer's whole index for the ids of its range cost more than the
// lines.
bool customerSumsInParts(QSqlDatabase& db, const QString& org, const QString& branch, const ReportPeriod& period,
                         const QString& customerId, int parts, std::size_t products, CatalogueCosts& catalogue,
                         ProductSumList& list) {
    const qint64 before = ConcurrentReads::dataVersion(db);
    if (before < 0) {
        return false;
    }
    const std::vector<ReportDayRuns::Run> days = ReportDayRuns::newestFirst(period, parts);
    std::vector<InvoiceIds> ofDays(days.size());
    std::vector<ConcurrentReads::Work> reads;
    for (std::size_t i = 0; i < days.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& part) { ofDays[i].read(part, org, branch, days[i], customerId); });
    }
    if (!ConcurrentReads::run(db, reads)) {
        return false;
    }
    std::vector<QByteArrayView> ids;
    const auto byId = [](QByteArrayView a, QByteArrayView b) { return BinaryTextOrder::compareStored(a, b) < 0; };
    for (const InvoiceIds& run : ofDays) {
        if (run.notText) {
            return false;
        }
        const auto middle = std::ptrdiff_t(ids.size());
        for (std::size_t i = 0; i < run.at.size(); ++i) {
            ids.push_back(run.id(i));
        }
        std::inplace_merge(ids.begin(), ids.begin() + middle, ids.end(), byId);
    }
    const ProductSumReads::PartSums inRun = [&](QSqlDatabase& part, std::size_t i, std::size_t of) {
        return customerSumsOf(part, ids, ids.size() * i / of, ids.size() * (i + 1) / of);
    };
    const ProductSumReads::SidePass names = [&](QSqlDatabase& part, const std::atomic<bool>& wanted) {
        catalogue.read(part, org, branch, CatalogueCosts::Order::byName, wanted, products);
    };
    std::vector<ProductSumList> inParts;
    if (!ProductSumReads::readInParts(db, parts, products, inRun, inParts, names) || ConcurrentReads::dataVersion(db) != before) {
        return false;
    }
    // The parts' invoices hold the same products: merged, not joined, two
    // by two.
    while (inParts.size() > 1) {
        std::vector<ProductSumList> next;
        for (std::size_t i = 0; i + 1 < inParts.size(); i += 2) {
            next.push_back(ProductSumList::merged(std::move(inParts[i]), std::move(inParts[i + 1])));
        }
        if (inParts.size() % 2 == 1) {
            next.push_back(std::move(inParts.back()));
        }
        inParts = std::move(next);
    }
    list = inParts.empty() ? ProductSumList{} : std::move(inParts.front());
    return true;
}

} // namespace

std::vector<ProductPeriodSales::Line> ProductPeriodSales::readForCustomer(QSqlDatabase& db, const QString& org,
                                                                          const QString& branch,
                                                                          const ReportPeriod& period,
                                                                          const QString& customerId, int parts) {
    const std::size_t products = ProductSumReads::branchProducts(db, org, branch);
    if (parts <= 0) {
        // The customer's kept invoice count says whether the lines are
        // many enough to be worth connections of their own.
        const qint64 invoices = CustomerSalesReader::invoiceTotals(db, org, branch, period, customerId).count;
        parts = invoices >= kCustomerInvoicesInPartsFrom ? ConcurrentReads::usefulParts() : 1;
    }
    ProductSumList list;
    CatalogueCosts catalogue;
    if (parts < 2 || !ConcurrentReads::possible(db) ||
        !customerSumsInParts(db, org, branch, period, customerId, parts, products, catalogue, list)) {
        list = customerSums(db, org, branch, ReportDayRuns::Run{period.start(), period.end(), true}, customerId);
        catalogue = CatalogueCosts{};
    }
    std::vector<SoldProducts::Sold> sold = SoldProducts::of(db, org, branch, list, &catalogue, products, true);
    std::vector<Line> out;
    out.reserve(sold.size());
    for (SoldProducts::Sold& s : sold) {
        out.push_back({std::move(s.name), s.sum->quantity, s.sum->revenue, s.costPrice});
    }
    return out;
}
