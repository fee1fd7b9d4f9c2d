#pragma once

#include "support/bare_statement.h"
#include "support/kept_product_sums.h"

#include "core/app_user_session.h"
#include "reports/report_period.h"
#include "reports/store_movement_summary_reader.h"
#include "storage/concurrent_reads.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

// A period's figures apart from its products' sales: each statement and
// the columns read of it, bound to the scope and the period's bounds.
using SummaryFigures = std::vector<std::pair<QString, int>>;

// The figures' statements prepared once on db, in their order.
inline std::vector<std::unique_ptr<BareStatement>> preparedFigures(QSqlDatabase db, const SummaryFigures& figures) {
    std::vector<std::unique_ptr<BareStatement>> out;
    for (const auto& [sql, columns] : figures) {
        out.push_back(std::make_unique<BareStatement>(db, sql, columns));
    }
    return out;
}

// The prepared figures of every period, one after the other.
inline void readFigures(std::vector<std::unique_ptr<BareStatement>>& prepared, const AppUserSession& session,
                        const QList<ReportPeriod>& periods) {
    for (const ReportPeriod& p : periods) {
        const QVariantList binds{session.organizationId, session.branchId, p.start(), p.end()};
        for (const auto& statement : prepared) {
            statement->run(binds);
        }
    }
}

// The store-movement summary's bare reads in the parts the summary reads at
// once: each period's products' sales (the kept sums) and each period's
// other figures (`figures`: statement and columns read, bound to the scope
// and the period's bounds), every part on a read-only connection of its own,
// kept between calls with the page cache the summary's kept parts have
// (the summary reads on connections it keeps: a fresh one per call would
// make the floor read every page from the file again).
inline void readSummaryParts(QSqlDatabase db, const AppUserSession& session, const QList<ReportPeriod>& periods,
                             const SummaryFigures& figures) {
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
    ConcurrentReads::runKept(db, QStringLiteral("bench: summary floor"), StoreMovementSummaryReader::kPartCacheKiB,
                             works);
}
