#include "reports/ui/store_movement_chart_page.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "domain/session_read_copy.h"
#include "l10n/app_localizations.h"
#include "reports/reports_service.h"
#include "reports/store_movement_daily_activity.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_report_spec_builder.h"
#include "reports/ui/store_movement_chart_canvas.h"
#include "reports/ui/table_spec_reading.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/worker_read.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/background_task.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "platform/process_memory_policy.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Shared by the two failures reported here, the load and the opening of the table; each puts this
// text into a localized sentence of its own.
QString chartFailureText(const std::exception& e) { return UserErrorText::of(e); }
} // namespace

StoreMovementChartPage::StoreMovementChartPage(AccountingService& service, const QDate& from, const QDate& to,
                                               TableReceiver onTableInline, QWidget* parent)
    : QWidget(parent), _service(service), _from(from), _to(to), _onTableInline(std::move(onTableInline)) {
    setObjectName(QStringLiteral("storeMovementChartPage"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("storeMovementChartCard"));
    frame->setAttribute(Qt::WA_StyledBackground, true);
    frame->setStyleSheet(QStringLiteral("#storeMovementChartCard{background:%1;border:1px solid %2;border-radius:%3px;}")
                             .arg(AppDesign::css(c.smdCard), AppDesign::css(theme.scheme.outlineVariant))
                             .arg(AppDesign::borderRadiusMd));
    auto* frameCol = new QVBoxLayout(frame);
    frameCol->setContentsMargins(14, 14, 14, 14);
    _card = new QStackedWidget(frame);
    frameCol->addWidget(_card);

    _busy = new QWidget(_card);
    auto* busyCol = new QVBoxLayout(_busy);
    busyCol->addStretch(1);
    busyCol->addWidget(new ProgressRing(_busy), 0, Qt::AlignCenter);
    busyCol->addStretch(1);
    _card->addWidget(_busy);

    _failed = new QWidget(_card);
    auto* failedCol = new QVBoxLayout(_failed);
    failedCol->addStretch(1);
    _message = new QLabel(_failed);
    _message->setObjectName(QStringLiteral("storeMovementChartMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    failedCol->addWidget(_message);
    _retry = new QPushButton(L::stockChartRetry(), _failed);
    _retry->setObjectName(QStringLiteral("storeMovementChartRetry"));
    connect(_retry, &QPushButton::clicked, this, &StoreMovementChartPage::load);
    failedCol->addWidget(_retry, 0, Qt::AlignCenter);
    _empty = new QLabel(L::storeMovementChartEmptyRange(), _failed);
    _empty->setObjectName(QStringLiteral("storeMovementChartEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    failedCol->addWidget(_empty);
    failedCol->addStretch(1);
    _card->addWidget(_failed);

    _chart = new QWidget(_card);
    auto* chartCol = new QVBoxLayout(_chart);
    chartCol->setContentsMargins(0, 0, 0, 0);
    chartCol->setSpacing(12);
    _caption = new QLabel(L::storeMovementChartCaption(), _chart);
    _caption->setObjectName(QStringLiteral("storeMovementChartCaption"));
    _caption->setWordWrap(true);
    _caption->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(c.textSecondary)));
    chartCol->addWidget(_caption);
    _canvas = new StoreMovementChartCanvas(_chart);
    chartCol->addWidget(_canvas, 1);
    _card->addWidget(_chart);
    col->addWidget(frame, 1);

    // "text-align:center" keeps the icon and the text of this full-width
    // button together, the icon first in the reading direction: without it
    // Qt 6.4 draws the text at the far end of a wide right-to-left button.
    _tableButton = new QPushButton(KitIcons::icon(QStringLiteral("description"), c.onAccent, 18),
                                   L::storeMovementChartOpenTable(), this);
    _tableButton->setObjectName(QStringLiteral("storeMovementChartOpenTable"));
    _tableButton->setMinimumHeight(44);
    _tableButton->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:%3px;"
                                               "font-weight:700;padding:8px 16px;text-align:center;}")
                                    .arg(AppDesign::css(AppTheme::instance().seedColor()), AppDesign::css(c.onAccent))
                                    .arg(AppDesign::borderRadiusControl));
    connect(_tableButton, &QPushButton::clicked, this, &StoreMovementChartPage::openTableReport);
    col->addWidget(_tableButton);
    load();
}

// The days already shown start no new query, so a host may pass its period on again without cost.
void StoreMovementChartPage::setPeriod(const QDate& from, const QDate& to) {
    if (from == _from && to == _to) {
        return;
    }
    _from = from;
    _to = to;
    load();
}

QString StoreMovementChartPage::progressWindowName() { return QStringLiteral("storeMovementChartProgress"); }

void StoreMovementChartPage::load() {
    _loading = true;
    _cancelled = false;
    _error.reset();
    ++_loadsStarted;
    const qint64 ticket = _loads.begin();
    // The read this one replaces is no longer waited for: its progress
    // window goes now, not when that read ends.
    if (_loadTask) {
        _loadTask->drop();
    }
    showState();
    // The days are read on a worker, on a connection of its own and a copy
    // of the working session, behind a progress window with a cancel once
    // the read takes a while; the answer always comes on a later turn, and
    // only the newest load's is applied.
    SessionReadCopy::Taken taken;
    QSqlDatabase db;
    try {
        taken = SessionReadCopy::take(_service);
        db = _service.context().database();
    } catch (const std::exception& e) {
        QPointer<StoreMovementChartPage> self(this);
        const QString failure = chartFailureText(e);
        QTimer::singleShot(0, this, [self, ticket, failure] {
            if (self) {
                self->loadEnded(ticket, nullptr, failure, false);
            }
        });
        return;
    }
    BackgroundTask::Window window = BackgroundTask::Window::reading(progressWindowName());
    AccountingService* here = &_service;
    const QString hereConnection = db.connectionName();
    QPointer<StoreMovementChartPage> self(this);
    _loadTask = WorkerRead::startShown<StoreMovementDailyActivity>(
        this, window, db,
        [taken, here, hereConnection, from = _from, to = _to](QSqlDatabase& on) {
            return SessionReadCopy::readThrough(taken, *here, hereConnection, on, [&](AccountingService& service) {
                return StoreMovementDailyActivity::fromMovements(service.reports().stockActivityByDayBetween(from, to),
                                                                 from, to);
            });
        },
        [self, ticket](StoreMovementDailyActivity& activity) {
            if (self) {
                self->loadEnded(ticket, &activity, QString(), false);
            }
        },
        [self, ticket](const QString& failure) {
            if (self) {
                self->loadEnded(ticket, nullptr, failure, false);
            }
        },
        [self, ticket] {
            if (self) {
                self->loadEnded(ticket, nullptr, QString(), true);
            }
        });
}

void StoreMovementChartPage::loadEnded(qint64 ticket, StoreMovementDailyActivity* activity, const QString& failure,
                                       bool cancelled) {
    if (!_loads.isLatest(ticket)) {
        return; // a newer load replaced this one
    }
    _loading = false;
    if (activity) {
        _days = std::move(activity->days);
        _values = std::move(activity->values);
    } else {
        // A failed or cancelled read leaves no chart of an earlier period.
        _days.clear();
        _values.clear();
        _cancelled = cancelled;
        if (!cancelled) {
            _error = failure;
        }
    }
    showState();
}

void StoreMovementChartPage::showState() {
    if (_loading) {
        _card->setCurrentWidget(_busy);
        return;
    }
    if (_error || _cancelled) {
        _message->setText(_error ? L::storeMovementChartLoadError(*_error) : L::storeMovementChartLoadCancelled());
        _message->show();
        _retry->show();
        _empty->hide();
        _card->setCurrentWidget(_failed);
        return;
    }
    if (_days.isEmpty()) {
        _message->hide();
        _retry->hide();
        _empty->show();
        _card->setCurrentWidget(_failed);
        return;
    }
    _canvas->setData(_days, _values);
    _card->setCurrentWidget(_chart);
}

void StoreMovementChartPage::openTableReport() {
    if (_readingTable) {
        return;
    }
    QPointer<StoreMovementChartPage> self(this);
    const QDate from = _from;
    const QDate to = _to;
    const auto make = [from, to](AccountingService& service) {
        return QueryReportSpecBuilder::storeMovementTableSpec(service, from, to);
    };
    try {
        _readingTable = true;
        // The page answers only while it is there; a cancelled read says
        // nothing.
        TableSpecReading::start(this, _service, ReportId::StoreMovementChart, make,
                                [self](TableSpecReading::Read& read) {
                                    if (!self) {
                                        return;
                                    }
                                    self->_readingTable = false;
                                    if (read.spec) {
                                        self->showTable(std::move(*read.spec), std::move(read.measured));
                                        return;
                                    }
                                    SnackBar::show(self, L::smdChartOpenTableFailed(read.notice.value_or(read.failure)));
                                });
        for (BackgroundTask* task : BackgroundTask::runningOf(this)) {
            connect(task, &QObject::destroyed, this, [self] {
                if (self && BackgroundTask::runningOf(self).isEmpty()) {
                    self->_readingTable = false;
                }
            });
        }
    } catch (const std::exception& e) {
        _readingTable = false;
        SnackBar::show(this, L::smdChartOpenTableFailed(chartFailureText(e)));
    }
}

void StoreMovementChartPage::showTable(QueryReportSpec spec, std::optional<FigureColumns::Measured> measured) {
    if (_onTableInline) {
        _onTableInline(std::move(spec), std::move(measured));
        return;
    }
    auto* page = new QDialog(this);
    page->setObjectName(QStringLiteral("storeMovementTablePage"));
    page->setWindowTitle(spec.title);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    QueryReportResultScreen::Options options;
    options.embedded = false;
    options.measured = std::move(measured);
    col->addWidget(new QueryReportResultScreen(std::move(spec), _service, options, page));
    DialogFit::fit(page, QSize(1200, 860));
    WindowModal::open(page);
}
