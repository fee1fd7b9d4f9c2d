#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QVariantList>

// Periods the report benchmarks time on a seeded store.
class BenchPeriods {
public:
    // The last day of the latest calendar month of full trading (at least
    // half as many sales as the busiest month) in scope (organization,
    // branch): a month that stops short, such as the seeding day's, would
    // time a nearly empty period. Invalid when the store holds no sales.
    static QDate lastFullMonthEnd(QSqlDatabase db, const QVariantList& scope);
};
