#pragma once

#include "foundation/latest_request_gate.h"
#include "foundation/report_id.h"

#include <QDate>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <functional>

// The body of a screen that shows a report in place of its own content,
// without a dialog: the host keeps its bars and menus, and only this body
// switches between the host's content, a spinner while a report is being
// prepared, and the report. The report views come from a builder the
// screen's opener hands in (the report catalogue's); each request is
// numbered, and a view that arrives after a newer request, after the panel
// was cleared or after the host was closed is dropped.
class InlineQueryReportHost : public QStackedWidget {
    Q_OBJECT
public:
    // What a host asks for: a catalogue report, its period, and the customer
    // or supplier the report is about when the host knows it.
    struct Ask {
        ReportId report = ReportId::Sales;
        QDate from;
        QDate to;
        QString supplierId;
        QString customerId;
        // Whether the report carries a back control that clears the panel.
        bool withBack = false;
        // Set by the host: the back control's action.
        std::function<void()> onBack;
        // Set by the host: where a report's own detail table is shown (the
        // same place).
        std::function<void(QWidget* view)> showInline;
    };
    // Builds the view of a request for the calling screen and hands it to
    // `done` (at once or later), or none when nothing came of it (a picker
    // was cancelled, a notice or a refusal was shown).
    using Done = std::function<void(QWidget* view)>;
    using Builder = std::function<void(QWidget* caller, const Ask& ask, const Done& done)>;

    explicit InlineQueryReportHost(QWidget* parent = nullptr);

    void setBuilder(Builder builder) { _builder = std::move(builder); }
    bool hasBuilder() const { return bool(_builder); }

    // buildInlineQueryOr: the host's own content, shown when no report is.
    void buildInlineQueryOr(QWidget* body);
    // Prepares the asked report and shows it in place of the body; the
    // spinner shows meanwhile. When nothing comes of it, the previous report
    // stays, else the body shows again.
    void openInlineQueryReport(const Ask& ask);
    // Shows a ready view at once (openInlineReportSpec's view).
    void openInlineReportView(QWidget* view);
    // Back to the host's own content; nothing when no report is shown.
    void clearInlineQueryPanel();

    bool hasInlineQueryPanel() const { return _panel != nullptr || _loading; }
    bool inlineQueryLoading() const { return _loading; }
    QWidget* inlineQueryPanel() const { return _panel; }
    QWidget* body() const { return _body; }

signals:
    // After every change of what the body shows.
    void inlinePanelChanged();

private:
    QWidget* spinner();
    void finish(qint64 ticket, QWidget* view);
    void showPanel(QWidget* view);

    Builder _builder;
    LatestRequestGate _requests;
    QPointer<QWidget> _body;
    QWidget* _spinner = nullptr;
    QPointer<QWidget> _panel;
    bool _loading = false;
};
