#include "reports/period_product_figures.h"

#include "reports/product_period_sales.h"
#include "storage/direct_statement.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Texts as stored, byte by byte: SQLite's BINARY order.
int storedTextOrder(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n <= 0 ? 0 : std::memcmp(a.data(), b.data(), std::size_t(n));
    if (c != 0) {
        return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The products sold in the period (their lines not all gone again), in id
// order, the ids end to end in one buffer.
struct SoldProducts {
    struct Sold {
        qsizetype idAt = 0;
        qsizetype idSize = 0;
        double quantity = 0;
        double revenue = 0;
    };
    std::string ids;
    std::vector<Sold> sold;

    QByteArrayView idOf(const Sold& s) const { return QByteArrayView(ids.data() + s.idAt, s.idSize); }
};

// The figures summed product by product, and the best `top` of the
// products not frozen by revenue, then name.
class ProductFigureSums {
public:
    explicit ProductFigureSums(int top) : _top(std::max(top, 0)) {}

    void add(const SoldProducts::Sold& s, bool frozen, double costPrice, QByteArrayView name) {
        _result.lines += s.revenue;
        if (frozen) {
            return;
        }
        _result.grossProfit += s.revenue - s.quantity * costPrice;
        if (_top == 0) {
            return;
        }
        const auto before = [&](const Ranked& r) {
            return s.revenue != r.revenue ? s.revenue > r.revenue : storedTextOrder(name, r.name) < 0;
        };
        if (int(_best.size()) == _top && !before(_best.back())) {
            return;
        }
        const auto at = std::find_if(_best.begin(), _best.end(), before);
        _best.insert(at, Ranked{s.revenue, s.quantity, QByteArray(name.data(), name.size())});
        if (int(_best.size()) > _top) {
            _best.pop_back();
        }
    }

    PeriodProductFigures::Result result() {
        for (const Ranked& r : _best) {
            _result.topProducts.append({QString::fromUtf8(r.name), r.revenue, qRound64(r.quantity)});
        }
        return _result;
    }

private:
    struct Ranked {
        double revenue = 0;
        double quantity = 0;
        QByteArray name;
    };
    int _top;
    std::vector<Ranked> _best;
    PeriodProductFigures::Result _result;
};

const QByteArrayView kGoneProductName("?");

// Each sold product looked up by id.
void figuresLookedUp(QSqlDatabase& db, const QString& org, const QString& branch, const SoldProducts& list, ProductFigureSums& figures) {
    DirectStatement q(db, QStringLiteral("SELECT COALESCE(isFrozen, 0), COALESCE(costPrice, 0), COALESCE(name, '?') "
                                         "FROM products WHERE id = ? AND organizationId = ? AND branchId = ?"));
    for (const SoldProducts::Sold& s : list.sold) {
        q.bind({QString::fromUtf8(list.idOf(s)), org, branch});
        if (q.next()) {
            figures.add(s, q.whole(0) != 0, q.real(1), q.utf8(2));
        } else {
            figures.add(s, false, 0.0, kGoneProductName);
        }
    }
}

// One pass over the branch's catalogue in id order beside the sold list.
void figuresOverCatalogue(QSqlDatabase& db, const QString& org, const QString& branch, const SoldProducts& list, ProductFigureSums& figures) {
    // The unary plus walks the id index, already in id order, rather than
    // the branch's index and a sort.
    DirectStatement q(db, QStringLiteral("SELECT id, COALESCE(isFrozen, 0), COALESCE(costPrice, 0), COALESCE(name, "
                                         "'?') FROM products WHERE +organizationId = ? AND +branchId = ? ORDER BY id"));
    q.bind({org, branch});
    bool more = q.next();
    for (const SoldProducts::Sold& s : list.sold) {
        const QByteArrayView id = list.idOf(s);
        int c = -1;
        while (more && (c = storedTextOrder(q.utf8(0), id)) < 0) {
            more = q.next();
        }
        if (more && c == 0) {
            figures.add(s, q.whole(1) != 0, q.real(2), q.utf8(3));
        } else {
            figures.add(s, false, 0.0, kGoneProductName);
        }
    }
}
} // namespace

PeriodProductFigures::Result PeriodProductFigures::read(QSqlDatabase& db, const QString& org, const QString& branch,
                                                        const ReportPeriod& period, int top) {
    SoldProducts list;
    const std::size_t products = ProductPeriodSales::eachProductSum(
        db, org, branch, period, [&list](QByteArrayView id, qint64 lines, double quantity, double revenue) {
            if (lines > 0) {
                list.sold.push_back({qsizetype(list.ids.size()), id.size(), quantity, revenue});
                list.ids.append(id.data(), std::size_t(id.size()));
            }
        });
    ProductFigureSums figures(top);
    if (list.sold.size() <= ProductPeriodSales::lookedUpAtMost(products)) {
        figuresLookedUp(db, org, branch, list, figures);
    } else {
        figuresOverCatalogue(db, org, branch, list, figures);
    }
    return figures.result();
}
