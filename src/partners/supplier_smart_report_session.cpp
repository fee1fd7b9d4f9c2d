/*
 * Moves the session through its loads: beginLoad hands out a ticket, and finishLoad or failLoad
 * brings it back with the outcome. A failed load leaves the earlier content and its period in
 * place, so canPrint compares the period bounds as well as the flags.
 */
#include "partners/supplier_smart_report_session.h"

// The content period starts with null dates, which cannot equal the bounds of a real month.
SupplierSmartReportSession::SupplierSmartReportSession(SupplierSmartReport::Kind kind, const QDate& today)
    : _kind(kind), _period(PartnerReportPeriod::thisMonth(today)),
      _contentPeriod(PartnerReportPeriod::Preset::custom, QDate(), QDate()) {}

qint64 SupplierSmartReportSession::beginLoad(const PartnerReportPeriod& period) {
    _period = period;
    _loading = true;
    _error.clear();
    return _gate.begin();
}

bool SupplierSmartReportSession::finishLoad(qint64 ticket, const SupplierSmartReport::Content& content) {
    if (!_gate.isLatest(ticket)) return false;
    _content = content;
    _contentPeriod = _period;
    _loading = false;
    _error.clear();
    return true;
}

bool SupplierSmartReportSession::failLoad(qint64 ticket, const QString& message) {
    if (!_gate.isLatest(ticket)) return false;
    _loading = false;
    // An empty message becomes "?", because canPrint takes an empty _error as no failure.
    _error = message.isEmpty() ? QStringLiteral("?") : message;
    return true;
}

bool SupplierSmartReportSession::canPrint() const {
    return !_loading && _error.isEmpty() && _contentPeriod.from() == _period.from() &&
           _contentPeriod.to() == _period.to();
}

QList<QStringList> SupplierSmartReportSession::printRows() const {
    QList<QStringList> rows;
    for (const SupplierSmartReport::Line& l : _content.lines) rows << l.cells;
    return rows;
}
