#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <stdexcept>

// One prepared statement run alone on the benchmark's connection: the bare
// SQLite work a program call is compared with. Every row is stepped through
// and its first `columns` columns read, once: forward only, so QtSql keeps
// no copy of the rows read (which held a whole report's values until the
// next run, and left the heap to the program's call in that state). A
// negative `columns` reads every column.
class BareStatement {
public:
    BareStatement(const QSqlDatabase& db, const QString& sql, int columns = 1) : _q(db), _columns(columns) {
        _q.setForwardOnly(true);
        if (!_q.prepare(sql)) {
            throw std::runtime_error(_q.lastError().text().toStdString() + " in " + sql.toStdString());
        }
    }
    void run(const QVariantList& binds) {
        for (int i = 0; i < binds.size(); ++i) {
            _q.bindValue(i, binds.at(i));
        }
        if (!_q.exec()) {
            throw std::runtime_error(_q.lastError().text().toStdString());
        }
        const int columns = _columns < 0 ? _q.record().count() : _columns;
        while (_q.isSelect() && _q.next()) {
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(_q.value(c));
            }
        }
    }

private:
    QSqlQuery _q;
    int _columns;
};
