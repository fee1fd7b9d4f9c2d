#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <stdexcept>

// One prepared statement run alone on the benchmark's connection: the bare
// SQLite work a program call is compared with. Every row is stepped through
// and its first column read.
class BareStatement {
public:
    BareStatement(const QSqlDatabase& db, const QString& sql) : _q(db) {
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
        while (_q.isSelect() && _q.next()) {
            benchmark::DoNotOptimize(_q.value(0));
        }
    }

private:
    QSqlQuery _q;
};
