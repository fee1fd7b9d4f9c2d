#pragma once

#include "foundation/latest_request_gate.h"
#include "partners/partner_report_period.h"
#include "partners/supplier_smart_report.h"

#include <QString>

// What the supplier report dialog shows: the chosen period, the content of
// the last load that succeeded and the period it belongs to, and the state of
// the load in progress. Each load takes a ticket; only the answer of the
// newest is taken, so an older load finishing late cannot overwrite it. While
// a load runs or after one failed, nothing may be printed: the lines on show
// do not belong to the chosen period.
class SupplierSmartReportSession {
public:
    SupplierSmartReportSession(SupplierSmartReport::Kind kind, const QDate& today);

    SupplierSmartReport::Kind kind() const { return _kind; }
    const PartnerReportPeriod& period() const { return _period; }
    // The period of the content on show (invalid bounds before the first load).
    const PartnerReportPeriod& contentPeriod() const { return _contentPeriod; }
    const SupplierSmartReport::Content& content() const { return _content; }
    bool loading() const { return _loading; }
    const QString& error() const { return _error; }

    // Makes the period current and starts a load for it.
    qint64 beginLoad(const PartnerReportPeriod& period);
    // Takes the answer of a load; false (and nothing changes) when a newer
    // load was started since.
    bool finishLoad(qint64 ticket, const SupplierSmartReport::Content& content);
    bool failLoad(qint64 ticket, const QString& message);
    // Whether a load is still the newest one (a stale load need not run).
    bool isCurrent(qint64 ticket) const { return _gate.isLatest(ticket); }
    // The dialog is closing: answers still on their way are dropped.
    void dropPending() { _gate.invalidate(); }

    // Print only shows lines that belong to the chosen period.
    bool canPrint() const;
    // Every line's cells, whatever the search.
    QList<QStringList> printRows() const;

private:
    SupplierSmartReport::Kind _kind;
    PartnerReportPeriod _period;
    PartnerReportPeriod _contentPeriod;
    SupplierSmartReport::Content _content;
    LatestRequestGate _gate;
    bool _loading = true;
    QString _error;
};
