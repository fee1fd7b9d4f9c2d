#pragma once

#include "foundation/report_id.h"
#include "partners/partner_report_period.h"
#include "ui_kit/inline_query_report_host.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class PartnerDirectoryPage;
class QToolButton;
class QWidget;

// The query reports of the customer or supplier screen: a toolbar menu of
// the catalogue's reports for that screen; a report asks for its period
// (kept for the next one; it starts at the current month), then, for a
// report about one customer or supplier, for that partner, and is shown in the
// directory's body under its header, in an inline report host, until the
// list comes back.
class PartnerQueryReports : public QObject {
    Q_OBJECT
public:
    // Asks for the partner of a per-partner report and returns; `chosen`
    // gets its id (nothing when the choice was dismissed). With no chooser
    // the report's own picker asks.
    using Chooser = std::function<void(ReportId report, const QString& partnerId,
                                       std::function<void(const QString& id)> chosen)>;
    // Asks for the period under the report's shown title and returns;
    // `confirmed` gets it (nothing on a cancel).
    using PeriodAsk = std::function<void(const QString& title, const QDate& from, const QDate& to,
                                         std::function<void(const PartnerReportPeriod&)> confirmed)>;

    PartnerQueryReports(PartnerDirectoryPage& directory, QWidget& screen, QList<ReportId> reports,
                        bool customers, InlineQueryReportHost::Builder builder, const QDate& today = {});

    void setChooser(Chooser chooser) { _chooser = std::move(chooser); }
    // Runs before a report is shown (the supplier screen brings its list
    // back from another panel).
    void setBeforeOpen(std::function<void()> before) { _beforeOpen = std::move(before); }
    void setPeriodAskForTesting(PeriodAsk ask) { _askPeriod = std::move(ask); }

    // The toolbar button with the menu of reports.
    QToolButton* button() const { return _button; }
    const QList<ReportId>& reports() const { return _reports; }
    // A menu report, with the row's partner when known.
    void run(ReportId report, const QString& partnerId = {});
    // Shows the report for the kept period at once.
    void open(ReportId report, const QString& partnerId);
    // Back to the list.
    void clear();

    InlineQueryReportHost* host() const { return _host; }
    const QDate& from() const { return _from; }
    const QDate& to() const { return _to; }

private:
    void periodConfirmed(ReportId report, const QString& partnerId, const PartnerReportPeriod& period);
    void panelChanged();

    PartnerDirectoryPage& _directory;
    QWidget& _screen;
    QList<ReportId> _reports;
    bool _customers;
    QPointer<InlineQueryReportHost> _host;
    QPointer<QToolButton> _button;
    Chooser _chooser;
    std::function<void()> _beforeOpen;
    PeriodAsk _askPeriod;
    QDate _from;
    QDate _to;
};
