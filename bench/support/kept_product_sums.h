#pragma once

#include "support/bare_statement.h"

#include "core/app_user_session.h"
#include "reports/product_profit_reader.h"
#include "reports/report_period.h"

#include <QList>
#include <QVariantList>
#include <memory>
#include <vector>

// The per-product sales of some periods as the summary reads them, each a
// bare statement summing them with their products' cost prices: the kept
// years and months and the invoices of the days around them, as the
// period's plan splits it (built once, before the timing).
class KeptProductSums {
public:
    KeptProductSums(QSqlDatabase db, const AppUserSession& session, const QList<ReportPeriod>& periods) {
        for (const ReportPeriod& p : periods) {
            ProductProfitReader::ProductSums sums =
                ProductProfitReader::productSums(db, session.organizationId, session.branchId, p, std::nullopt);
            if (sums.sql.isEmpty()) {
                continue;
            }
            sums.binds << session.organizationId << session.branchId;
            _binds << sums.binds;
            _statements.push_back(std::make_unique<BareStatement>(
                db,
                "SELECT COUNT(*), SUM(g.r), SUM(CASE WHEN COALESCE(p.isFrozen, 0) = 0 THEN g.r - g.q * "
                "COALESCE(p.costPrice, 0) ELSE 0 END) FROM (" +
                    sums.sql +
                    ") g LEFT JOIN products p ON p.id = g.pid AND p.organizationId = ? AND p.branchId = ? WHERE g.n > 0",
                3));
        }
    }
    void run() {
        for (std::size_t i = 0; i < _statements.size(); ++i) {
            _statements[i]->run(_binds[qsizetype(i)]);
        }
    }

private:
    std::vector<std::unique_ptr<BareStatement>> _statements;
    QList<QVariantList> _binds;
};
