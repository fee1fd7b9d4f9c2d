#include "reports/product_period_sales.h"

#include "reports/kept_sales_pieces.h"
#include "reports/period_figures_reader.h"
#include "reports/product_sales_period_plan.h"
#include "storage/binary_text_order.h"
#include "storage/direct_statement.h"
#include "storage/schema/product_sales_totals_schema.h"

#include <QHash>
#include <QVariantList>
#include <algorithm>
#include <cstring>

namespace {
using Piece = ProductSalesPeriodPlan::Piece;

// Ids as stored, byte by byte: SQLite's BINARY order, the order the pieces
// and the catalogue are read in.
int idOrder(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), size_t(n));
    if (c != 0) {
        return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// One product's share of the period: its item lines, quantity and line
// totals; its id as stored lies in the list's bytes.
struct Sum {
    qsizetype idAt = 0;
    qsizetype idSize = 0;
    qint64 lines = 0;
    double quantity = 0;
    double revenue = 0;
};

// Sums per product in id order, the ids kept end to end in one buffer
// rather than one allocation each: a year of a large store holds a hundred
// thousand products.
struct SumList {
    QByteArray ids;
    std::vector<Sum> sums;

    QByteArrayView idOf(const Sum& s) const { return QByteArrayView(ids.constData() + s.idAt, s.idSize); }
    // Adds to the last product when it has this id, else appends it.
    void add(QByteArrayView id, qint64 lines, double quantity, double revenue) {
        if (sums.empty() || idOf(sums.back()) != id) {
            sums.push_back({ids.size(), id.size(), 0, 0.0, 0.0});
            ids.append(id);
        }
        Sum& s = sums.back();
        s.lines += lines;
        s.quantity += quantity;
        s.revenue += revenue;
    }
};

// A piece's sums per product in id order, its sign applied: a kept year or
// month is read in the order of its key (the rows of a product's
// warehouses follow each other), a stretch of stamps grouped by product.
SumList pieceSums(QSqlDatabase& db, const QString& org, const QString& branch, const Piece& p,
                  const std::optional<QString>& warehouse) {
    QString sql;
    QVariantList binds{org, branch};
    if (p.kind == Piece::Kind::stamps) {
        // A stamp that names no calendar month is in no kept period, so in
        // no stretch.
        sql = QStringLiteral("SELECT it.productId, COUNT(*), SUM(COALESCE(it.quantity, 0)), "
                             "SUM(COALESCE(it.lineTotal, 0)) FROM salesInvoices i JOIN salesInvoiceItems it ON "
                             "it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND %1 AND %2 IS NOT "
                             "NULL AND ")
                  .arg(KeptSalesPieces::stampRange(p, QStringLiteral("i.invoiceDate")),
                       ProductSalesTotalsSchema::monthOf(QStringLiteral("i.invoiceDate"))) +
              PeriodFiguresReader::reportableSale(QStringLiteral("i"));
        binds << p.from << p.to;
        if (warehouse) {
            sql += QStringLiteral(" AND i.warehouseId = ?");
            binds << *warehouse;
        }
        sql += QStringLiteral(" GROUP BY it.productId ORDER BY it.productId");
    } else {
        sql = QStringLiteral("SELECT productId, lines, quantity, revenue FROM productSalesTotals WHERE organizationId = "
                             "? AND branchId = ? AND period = ?");
        binds << p.period;
        if (warehouse) {
            sql += QStringLiteral(" AND warehouseId = ?");
            binds << *warehouse;
        }
        sql += QStringLiteral(" ORDER BY productId");
    }
    DirectStatement q(db, sql);
    q.bind(binds);
    SumList out;
    while (q.next()) {
        out.add(q.utf8(0), q.whole(1), q.real(2), q.real(3));
    }
    if (p.sign < 0) {
        for (Sum& s : out.sums) {
            s.lines = -s.lines;
            s.quantity = -s.quantity;
            s.revenue = -s.revenue;
        }
    }
    return out;
}

// Two lists in id order as one, a product in both summed.
SumList merged(SumList&& a, SumList&& b) {
    if (a.sums.empty()) {
        return std::move(b);
    }
    if (b.sums.empty()) {
        return std::move(a);
    }
    SumList out;
    out.ids.reserve(std::max(a.ids.size(), b.ids.size()));
    out.sums.reserve(std::max(a.sums.size(), b.sums.size()));
    auto x = a.sums.cbegin();
    auto y = b.sums.cbegin();
    while (x != a.sums.cend() || y != b.sums.cend()) {
        const int c = x == a.sums.cend()   ? 1
                      : y == b.sums.cend() ? -1
                                           : idOrder(a.idOf(*x), b.idOf(*y));
        if (c <= 0) {
            out.add(a.idOf(*x), x->lines, x->quantity, x->revenue);
            ++x;
        }
        if (c >= 0) {
            out.add(b.idOf(*y), y->lines, y->quantity, y->revenue);
            ++y;
        }
    }
    return out;
}

// A product sold with its catalogue figures: "?" at cost 0 when it is gone.
struct Sold {
    const Sum* sum = nullptr;
    QString name;
    double costPrice = 0;
};

Sold goneSold(const Sum& s) { return {&s, QStringLiteral("?"), 0.0}; }

// The sold products of the list looked up one at a time by id.
std::vector<Sold> lookedUp(QSqlDatabase& db, const QString& org, const QString& branch, const SumList& list) {
    DirectStatement q(db, QStringLiteral("SELECT COALESCE(name, '?'), COALESCE(costPrice, 0), COALESCE(isFrozen, 0) = 0 FROM "
                                         "products WHERE id = ? AND organizationId = ? AND branchId = ?"));
    std::vector<Sold> out;
    for (const Sum& s : list.sums) {
        if (s.lines <= 0) {
            continue;
        }
        q.bind({QString::fromUtf8(list.idOf(s)), org, branch});
        if (!q.next()) {
            out.push_back(goneSold(s));
        } else if (q.whole(2) != 0) {
            out.push_back({&s, QString::fromUtf8(q.utf8(0)), q.real(1)});
        }
    }
    return out;
}

// Where each sold product of the list sits in it, found by id. The keys
// are views of the list's own id buffer, which outlives the index.
class SoldIndex {
public:
    explicit SoldIndex(const SumList& list) {
        _at.reserve(qsizetype(list.sums.size()));
        for (const Sum& s : list.sums) {
            if (s.lines > 0) {
                _at.insert(list.idOf(s), &s);
            }
        }
    }
    std::size_t count() const { return std::size_t(_at.size()); }
    // The product's place in the list, or none.
    const Sum* find(QByteArrayView id) const { return _at.value(id, nullptr); }

private:
    QHash<QByteArrayView, const Sum*> _at;
};

bool byNameThenId(const SumList& list, const Sold& a, const Sold& b) {
    const int c = BinaryTextOrder::compare(a.name, b.name);
    return c != 0 ? c < 0 : idOrder(list.idOf(*a.sum), list.idOf(*b.sum)) < 0;
}

// The sold products of the list from one pass over the branch's catalogue
// in the order of the rows (name, then id), each found in the list by its
// id; the products gone since, not in the catalogue, go in at "?" in id
// order.
std::vector<Sold> passedOver(QSqlDatabase& db, const QString& org, const QString& branch, const SumList& list) {
    const SoldIndex index(list);
    std::vector<bool> listed(list.sums.size(), false);
    DirectStatement q(db, QStringLiteral("SELECT id, name, COALESCE(costPrice, 0), COALESCE(isFrozen, 0) = 0 FROM "
                                         "products WHERE organizationId = ? AND branchId = ? ORDER BY name, id"));
    q.bind({org, branch});
    std::vector<Sold> found;
    found.reserve(index.count());
    for (std::size_t left = index.count(); left > 0 && q.next();) {
        const Sum* s = index.find(q.utf8(0));
        if (s == nullptr) {
            continue;
        }
        listed[std::size_t(s - list.sums.data())] = true;
        --left;
        if (q.whole(3) != 0) {
            found.push_back({s, QString::fromUtf8(q.utf8(1)), q.real(2)});
        }
    }
    std::vector<Sold> gone;
    for (std::size_t i = 0; i < list.sums.size(); ++i) {
        if (!listed[i] && list.sums[i].lines > 0) {
            gone.push_back(goneSold(list.sums[i]));
        }
    }
    if (gone.empty()) {
        return found;
    }
    std::vector<Sold> out;
    out.reserve(found.size() + gone.size());
    std::merge(std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()),
               std::make_move_iterator(gone.begin()), std::make_move_iterator(gone.end()), std::back_inserter(out),
               [&list](const Sold& a, const Sold& b) { return byNameThenId(list, a, b); });
    return out;
}
} // namespace

std::vector<ProductPeriodSales::Line> ProductPeriodSales::read(QSqlDatabase& db, const QString& org,
                                                               const QString& branch, const ReportPeriod& period,
                                                               const std::optional<QString>& warehouseId) {
    std::optional<QString> warehouse;
    if (warehouseId && !warehouseId->trimmed().isEmpty()) {
        warehouse = warehouseId->trimmed();
    }
    SumList list;
    for (const Piece& p : KeptSalesPieces::of(db, org, branch, period)) {
        list = merged(std::move(list), pieceSums(db, org, branch, p, warehouse));
    }
    // A product whose lines in the period all went again (voided, moved,
    // deleted) is not listed, as a grouped read of the lines would not.
    const auto soldCount = std::size_t(std::count_if(list.sums.cbegin(), list.sums.cend(),
                                                     [](const Sum& s) { return s.lines > 0; }));
    std::vector<Sold> sold;
    if (soldCount <= kLookedUpOneByOne) {
        sold = lookedUp(db, org, branch, list);
        std::sort(sold.begin(), sold.end(), [&list](const Sold& a, const Sold& b) { return byNameThenId(list, a, b); });
    } else {
        sold = passedOver(db, org, branch, list);
    }
    std::vector<Line> out;
    out.reserve(sold.size());
    for (Sold& s : sold) {
        out.push_back({std::move(s.name), s.sum->quantity, s.sum->revenue, s.costPrice});
    }
    return out;
}
