/*
 * Switches a stacked widget between the screen's own body, a spinner and a report view. A request
 * takes a ticket, shows the spinner and calls the builder on a later event loop turn; the view
 * comes back through finish(), which shows it only while its ticket is the latest. Showing a ready
 * view or clearing the panel invalidates the ticket, so a late view is deleted.
 */
#include "ui_kit/inline_query_report_host.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/progress_ring.h"

#include <QTimer>
#include <QVBoxLayout>

InlineQueryReportHost::InlineQueryReportHost(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("inlineQueryReportHost"));
}

QWidget* InlineQueryReportHost::spinner() {
    // Made with the first report asked for: a host opens on its own content.
    if (!_spinner) {
        _spinner = new QWidget(this);
        _spinner->setObjectName(QStringLiteral("inlineQueryLoading"));
        _spinner->setAutoFillBackground(true);
        _spinner->setStyleSheet(QStringLiteral("QWidget#inlineQueryLoading { background: %1; }")
                                    .arg(AppDesign::css(AppTheme::instance().colors().surfaceSubtle)));
        auto* column = new QVBoxLayout(_spinner);
        column->addWidget(new ProgressRing(_spinner), 0, Qt::AlignCenter);
        addWidget(_spinner);
    }
    return _spinner;
}

void InlineQueryReportHost::buildInlineQueryOr(QWidget* body) {
    // The old body only leaves the stack; removeWidget() does not delete it.
    if (_body) {
        removeWidget(_body);
    }
    _body = body;
    insertWidget(0, body);
    // While a report or the spinner shows, the new body waits behind it.
    if (!hasInlineQueryPanel()) {
        setCurrentWidget(body);
    }
}

void InlineQueryReportHost::openInlineQueryReport(const Ask& ask) {
    if (!_builder || !isVisible()) {
        return;
    }
    const qint64 ticket = _requests.begin();
    _loading = true;
    setCurrentWidget(spinner());
    emit inlinePanelChanged();
    Ask request = ask;
    QPointer<InlineQueryReportHost> self(this);
    if (request.withBack) {
        // The report may call back after the host is gone, hence the guarded pointer.
        request.onBack = [self] {
            if (self) {
                self->clearInlineQueryPanel();
            }
        };
    }
    request.showInline = [self](QWidget* view) {
        if (self) {
            self->openInlineReportView(view);
        } else {
            delete view;
        }
    };
    // The spinner paints first; the report is prepared on the next turn of
    // the event loop.
    QTimer::singleShot(0, this, [this, ticket, request] {
        // Of several requests made in one turn, only the last reaches the builder.
        if (!_requests.isLatest(ticket) || !isVisible()) {
            return;
        }
        QPointer<InlineQueryReportHost> guard(this);
        _builder(this, request, [guard, ticket](QWidget* view) {
            if (!guard) {
                delete view;
                return;
            }
            guard->finish(ticket, view);
        });
    });
}

void InlineQueryReportHost::finish(qint64 ticket, QWidget* view) {
    if (!_requests.isLatest(ticket) || !isVisible()) {
        // A newer request, a clear or a closed host came first.
        delete view;
        return;
    }
    _loading = false;
    if (view) {
        showPanel(view);
        return;
    }
    // The builder made nothing: a report that was open before the request is still in the stack
    // and returns.
    setCurrentWidget(_panel ? _panel.data() : _body.data());
    emit inlinePanelChanged();
}

void InlineQueryReportHost::openInlineReportView(QWidget* view) {
    if (!view) {
        return;
    }
    if (!isVisible()) {
        delete view;
        return;
    }
    // A request still being prepared must not replace this view when it finishes.
    _requests.invalidate();
    _loading = false;
    showPanel(view);
}

void InlineQueryReportHost::showPanel(QWidget* view) {
    QWidget* old = _panel;
    _panel = view;
    addWidget(view);
    setCurrentWidget(view);
    // Deletion is deferred because the old report's own callback may have led here and still be
    // running.
    if (old && old != view) {
        removeWidget(old);
        old->deleteLater();
    }
    emit inlinePanelChanged();
}

void InlineQueryReportHost::clearInlineQueryPanel() {
    if (!hasInlineQueryPanel()) {
        return;
    }
    // Clearing while loading drops both the pending request and any earlier report behind the
    // spinner.
    _requests.invalidate();
    _loading = false;
    if (QWidget* old = _panel) {
        _panel = nullptr;
        removeWidget(old);
        old->deleteLater();
    }
    if (_body) {
        setCurrentWidget(_body);
    }
    emit inlinePanelChanged();
}
