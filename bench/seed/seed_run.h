#pragma once

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class AccountingService;

// What one seeding run shares between the kinds it builds: the signed-in
// domain, a random source started from the seed number (so the same seed
// gives the same names, barcodes, quantities and choices), the ids of what
// earlier kinds made, and progress lines on standard error.
class SeedRun {
public:
    SeedRun(AccountingService& service, quint32 seed);

    AccountingService& service() { return _service; }
    QRandomGenerator& random() { return _random; }
    quint32 seed() const { return _seed; }

    // A stable id for the index-th thing of a kind ("product", 17).
    QString stableId(const QString& kind, qint64 index) const;
    // A uniformly chosen element; the list must not be empty.
    const QString& pick(const QStringList& list);
    int between(int lowest, int highest); // both included

    // Counts done items and prints "<label> done/total (rate/s)" about once
    // a second and at the end, and at every 10,000 done (and at the end) the
    // rate of those last ones, per second and per second of the process's
    // processor time (which other work on the machine barely moves), so a
    // kind that slows as the tables grow shows it.
    void progress(const QString& label, qint64 done, qint64 total);

    // What the kinds made, for the kinds after them.
    QStringList warehouseIds;
    QStringList categoryIds;
    QStringList stockProductIds;
    QStringList customerIds;
    QStringList supplierIds;

private:
    AccountingService& _service;
    QRandomGenerator _random;
    quint32 _seed;
    QElapsedTimer _clock;
    qint64 _lastReportMs = -1;
    QString _label;
    qint64 _labelStartMs = 0;
    // Where the last stretch of 10,000 began: items done, wall and
    // processor clocks.
    qint64 _stretchDone = 0;
    qint64 _stretchMs = 0;
    double _stretchCpuSeconds = 0;
};
