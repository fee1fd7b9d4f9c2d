#pragma once

#include "support/bare_statement.h"
#include "support/kept_product_sums.h"

#include "core/app_user_session.h"
#include "reports/report_period.h"
#include "storage/concurrent_reads.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <utility>
#include <vector>

// The store-movement summary's bare reads in the parts the summary reads at
// once: each period's products' sales (the kept sums) and each period's
// other figures (`figures`: statement and columns read, bound to the scope
// and the period's bounds), every part on a read-only connection of its own.
inline void readSummaryParts(QSqlDatabase db, const AppUserSession& session, const QList<ReportPeriod>& periods,
                             const std::vector<std::pair<QString, int>>& figures) {
    std::vector<ConcurrentReads::Work> works;
    for (const ReportPeriod& p : periods) {
        works.push_back([&session, p](QSqlDatabase& on) { KeptProductSums(on, session, {p}).run(); });
        works.push_back([&session, &figures, p](QSqlDatabase& on) {
            const QVariantList binds{session.organizationId, session.branchId, p.start(), p.end()};
            for (const auto& [sql, columns] : figures) {
                BareStatement(on, sql, columns).run(binds);
            }
        });
    }
    ConcurrentReads::run(db, works);
}
