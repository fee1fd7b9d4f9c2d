/*
 * Gives the seeding functions repeatable ids and choices, and reports how fast they go. Ids are
 * hashed from seed, kind and index and draw nothing from the random source, while pick and between
 * advance it, so what those two return depends on the order of calls. One clock, started in the
 * constructor, times the progress lines.
 */
#include "seed/seed_run.h"

#include "foundation/uuid_text.h"

#include <QUuid>

#include <cstdio>
#include <ctime>

namespace {
const QUuid kSeedNamespace(QStringLiteral("3b1f6d0e-2c4a-5e8b-9f71-0a6c2d4e8b13"));
constexpr qint64 kStretch = 10000;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
} // namespace

SeedRun::SeedRun(AccountingService& service, quint32 seed) : _service(service), _random(seed), _seed(seed) {
    _clock.start();
}

// Seed 1, kind "product" and index 17 hash the name "1:product:17". Changing this layout or the
// namespace changes the ids a seed gives.
QString SeedRun::stableId(const QString& kind, qint64 index) const {
    return UuidText::v5(kSeedNamespace, QString::number(_seed) + QLatin1Char(':') + kind + QLatin1Char(':') +
                                            QString::number(index));
}

const QString& SeedRun::pick(const QStringList& list) {
    return list.at(static_cast<qsizetype>(_random.bounded(static_cast<quint32>(list.size()))));
}

// The upper bound of bounded is exclusive, hence the + 1: between(1, 3) can give 3.
int SeedRun::between(int lowest, int highest) { return _random.bounded(lowest, highest + 1); }

void SeedRun::progress(const QString& label, qint64 done, qint64 total) {
    const qint64 now = _clock.elapsed();
    // A new label restarts both timings. Reporting 0 before the first item sets these starting
    // points and prints nothing.
    if (label != _label) {
        _label = label;
        _labelStartMs = now;
        _lastReportMs = now;
        _stretchDone = done;
        _stretchMs = now;
        _stretchCpuSeconds = processCpuSeconds();
    }
    // Integer division catches a boundary crossed in a batch: from 9,990 to 10,020 the quotient
    // goes from 0 to 1.
    if (done > _stretchDone && (done / kStretch > _stretchDone / kStretch || done == total)) {
        const double cpu = processCpuSeconds();
        const double items = double(done - _stretchDone);
        const double seconds = double(now - _stretchMs) / 1000.0;
        const QString line = QStringLiteral("%1 %2 to %3: %4/s, %5 per processor second\n")
                                 .arg(label)
                                 .arg(_stretchDone)
                                 .arg(done)
                                 .arg(seconds > 0 ? items / seconds : 0.0, 0, 'f', 0)
                                 .arg(cpu > _stretchCpuSeconds ? items / (cpu - _stretchCpuSeconds) : 0.0, 0, 'f', 0);
        std::fputs(line.toUtf8().constData(), stderr);
        _stretchDone = done;
        _stretchMs = now;
        _stretchCpuSeconds = cpu;
    }
    if (done == 0 || (done != total && now - _lastReportMs < 1000)) {
        return;
    }
    _lastReportMs = now;
    const double seconds = static_cast<double>(now - _labelStartMs) / 1000.0;
    QString line = QStringLiteral("%1 %2/%3").arg(label).arg(done).arg(total);
    if (seconds > 0) {
        line += QStringLiteral(" (%1/s)").arg(static_cast<double>(done) / seconds, 0, 'f', 0);
    }
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fputs(bytes.constData(), stderr);
    std::fflush(stderr);
}
