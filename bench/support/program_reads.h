#pragma once

#include "support/statement_profile.h"

#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <vector>

// The reads one call of the program made on a connection, recorded once
// and run again alone through SQLite's interface with the values it bound
// and as many rows as it read. Where the call answers from what it keeps
// (kept figures, a search index in memory), those reads are the least work
// that gives its answer. The call is recorded inside a read transaction of
// the connection (unless `inReadTransaction` is false, for a call that may
// write), so a report that reads in parts on connections of its own reads
// on this one alone and every statement it needs is seen.
class ProgramReads {
public:
    ProgramReads(QSqlDatabase db, const std::function<void()>& call, bool inReadTransaction = true) {
        const bool held = inReadTransaction && db.transaction();
        std::vector<StatementProfile::Ran> ran;
        try {
            ran = StatementProfile::statementsRun(db, call);
        } catch (...) {
            if (held) {
                db.rollback();
            }
            throw;
        }
        if (held) {
            db.rollback();
        }
        for (const StatementProfile::Ran& r : ran) {
            const QString head = r.sql.trimmed().left(6).toUpper();
            if (head == QLatin1String("SELECT") || head.startsWith(QLatin1String("WITH"))) {
                _ran.push_back(r);
                _statements.push_back(std::make_unique<RawStatement>(db, r.sql));
            }
        }
    }
    bool empty() const { return _statements.empty(); }
    void run() {
        for (std::size_t i = 0; i < _statements.size(); ++i) {
            _statements[i]->run(_ran[i].values, _ran[i].rowsToRead());
        }
    }

private:
    std::vector<StatementProfile::Ran> _ran;
    std::vector<std::unique_ptr<RawStatement>> _statements;
};
