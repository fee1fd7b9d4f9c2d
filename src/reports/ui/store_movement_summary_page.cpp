#include "reports/ui/store_movement_summary_page.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "reports/reports_service.h"
#include "reports/ui/store_movement_summary_rules.h"
#include "reports/ui/store_movement_tap_tile.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/worker_read.h"
#include "platform/process_memory_policy.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;
using Rules = StoreMovementSummaryRules;

namespace {
// The part of this load's content an earlier step made, or a named widget
// inside it.
QWidget* part(QWidget* content, const QString& name, const QString& inner = {}) {
    QWidget* made = content->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    return made && !inner.isEmpty() ? made->findChild<QWidget*>(inner) : made;
}
} // namespace

StoreMovementSummaryPage::StoreMovementSummaryPage(AccountingService& service, Config config, QWidget* parent)
    : QWidget(parent), _service(service), _config(std::move(config)) {
    setObjectName(QStringLiteral("storeMovementSummaryPage"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    // The dashboard's own texts are Arabic whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_StyledBackground, true);
    const AppStyleColors& c = AppTheme::instance().colors();
    setStyleSheet(QStringLiteral("#storeMovementSummaryPage{background:%1;}").arg(AppDesign::css(c.smdPage)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    col->addWidget(_stack);

    _busy = new QWidget(_stack);
    auto* busyCol = new QVBoxLayout(_busy);
    busyCol->addStretch(1);
    busyCol->addWidget(new ProgressRing(_busy), 0, Qt::AlignCenter);
    busyCol->addStretch(1);
    _stack->addWidget(_busy);

    _failed = new QWidget(_stack);
    auto* failedCol = new QVBoxLayout(_failed);
    failedCol->addStretch(1);
    _errorLabel = new QLabel(_failed);
    _errorLabel->setObjectName(QStringLiteral("storeMovementError"));
    _errorLabel->setAlignment(Qt::AlignCenter);
    _errorLabel->setWordWrap(true);
    _errorLabel->setStyleSheet(QStringLiteral("color:%1;font-weight:600;").arg(AppDesign::css(c.smdNormal)));
    failedCol->addWidget(_errorLabel);
    _retry = new QPushButton(L::smdRetry(), _failed);
    _retry->setObjectName(QStringLiteral("storeMovementRetry"));
    connect(_retry, &QPushButton::clicked, this, &StoreMovementSummaryPage::load);
    failedCol->addWidget(_retry, 0, Qt::AlignCenter);
    failedCol->addStretch(1);
    _stack->addWidget(_failed);

    _scroll = new QScrollArea(_stack);
    _scroll->setObjectName(QStringLiteral("storeMovementScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    // Each load's figures are made inside this holder, which stays in the
    // scroll area: handing the scroll area a finished page would move, and
    // so style again, every part of it.
    _host = new QWidget;
    // The figures grow downwards a card at a time: a taller holder repaints
    // only what it newly shows, not every card above.
    _host->setAttribute(Qt::WA_StaticContents, true);
    _hostColumn = new QVBoxLayout(_host);
    _hostColumn->setContentsMargins(0, 0, 0, 0);
    _hostColumn->setSpacing(0);
    _scroll->setWidget(_host);
    _stack->addWidget(_scroll);
    // The content is built and the last one deleted in steps. Each step is
    // due a millisecond after the last one ended, so the turn of the event
    // loop that lays out and paints what a step added (already due when the
    // step ends) is not also the turn of the next step.
    _steps = new QTimer(this);
    _steps->setObjectName(QStringLiteral("storeMovementSteps"));
    _steps->setSingleShot(true);
    _steps->setTimerType(Qt::PreciseTimer);
    _steps->setInterval(1);
    connect(_steps, &QTimer::timeout, this, &StoreMovementSummaryPage::nextStep);
    load();
}

void StoreMovementSummaryPage::setConfig(Config config) {
    const bool reload = config.from.date() != _config.from.date() || config.to.date() != _config.to.date() ||
                        config.taxPercent != _config.taxPercent;
    const bool currencyChanged = config.currencyCode.trimmed() != _config.currencyCode.trimmed();
    _config = std::move(config);
    if (reload) {
        load();
    } else if (currencyChanged && _dashboard && !_loading && !_error) {
        rebuildContent();
    }
}

void StoreMovementSummaryPage::load() {
    _loading = true;
    _error.reset();
    ++_loadsStarted;
    const qint64 ticket = _loads.begin();
    showState();
    // The spinner covers the figures of the last load: they go while the
    // new ones are read.
    retireContent();
    // The spinner shows at once; the figures come from a worker.
    QPointer<StoreMovementSummaryPage> self(this);
    QTimer::singleShot(0, this, [self, ticket] {
        if (self) {
            self->runLoad(ticket);
        }
    });
}

void StoreMovementSummaryPage::runLoad(qint64 ticket) {
    if (!_loads.isLatest(ticket)) {
        return; // a newer load replaced this one before it ran
    }
    ReportsService& reports = _service.reports();
    StoreMovementSummaryReader::Request request;
    try {
        if (std::optional<StoreMovementDashboard> kept = reports.keptStoreMovementSummary(from(), to(), _config.taxPercent)) {
            finishLoad(ticket, std::move(*kept), std::nullopt);
            return;
        }
        // The right is checked and the partners' kept figures read here; the
        // period's figures on a worker's own connection, the window free.
        request = reports.storeMovementSummaryRequest(from(), to(), _config.taxPercent);
    } catch (const std::exception& e) {
        finishLoad(ticket, std::nullopt, UserErrorText::of(e));
        return;
    }
    QPointer<StoreMovementSummaryPage> self(this);
    WorkerRead::start<StoreMovementDashboard>(
        this, _service.context().database(),
        [request](QSqlDatabase& on) { return StoreMovementSummaryReader::readOn(on, request); },
        [self, ticket, request](StoreMovementDashboard& dashboard) {
            if (self && self->_loads.isLatest(ticket)) {
                self->_service.reports().keepStoreMovementSummary(request, dashboard);
                self->finishLoad(ticket, std::move(dashboard), std::nullopt);
            }
        },
        [self, ticket](const QString& failure) {
            if (self) {
                self->finishLoad(ticket, std::nullopt, failure);
            }
        });
}

void StoreMovementSummaryPage::finishLoad(qint64 ticket, std::optional<StoreMovementDashboard> dashboard,
                                          std::optional<QString> failure) {
    if (!_loads.isLatest(ticket)) {
        return; // superseded while it ran: its figures are of another period
    }
    _loading = false;
    if (dashboard) {
        _dashboard = std::move(dashboard);
        rebuildContent();
    } else {
        _error = failure.value_or(QString());
    }
    showState();
}

void StoreMovementSummaryPage::showState() {
    if (_loading) {
        _stack->setCurrentWidget(_busy);
    } else if (_error) {
        _errorLabel->setText(L::smdLoadFailed(*_error));
        _stack->setCurrentWidget(_failed);
    } else {
        _stack->setCurrentWidget(_scroll);
    }
}

void StoreMovementSummaryPage::rebuildContent() {
    retireContent();
    auto* content = new QWidget(_host);
    content->setObjectName(QStringLiteral("storeMovementContent"));
    content->setLayoutDirection(Qt::RightToLeft);
    content->setAttribute(Qt::WA_StaticContents, true);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 12, 12, 16);
    col->setSpacing(12);
    _spark = nullptr;
    // Every part a step of its own (the larger ones two or three), so the
    // window never waits for several of them together.
    col->addStretch(1);
    _cards.clear();
    _cards.push_back([this](QWidget* parent) { return headerBar(parent); });
    _cards.push_back([this](QWidget* parent) { return heroStrip(parent); });
    for (qsizetype first = kHeroTilesPerStep; first < heroes().size(); first += kHeroTilesPerStep) {
        _cards.push_back([this, first](QWidget* built) {
            if (QWidget* strip = part(built, QStringLiteral("storeMovementHero"))) {
                addHeroTiles(strip, first, first + kHeroTilesPerStep);
            }
            return nullptr;
        });
    }
    _cards.push_back([this](QWidget* parent) { return insightChips(parent); });
    _cards.push_back([this](QWidget* parent) { return comparisonChips(parent); });
    if (_dashboard && !_dashboard->alerts.isEmpty()) {
        _cards.push_back([this](QWidget* parent) { return alertsSection(parent); });
    }
    _cards.push_back([this](QWidget* parent) { return dailyChartCard(parent); });
    _cards.push_back([this](QWidget* parent) { return salesCard(parent); });
    _cards.push_back([this](QWidget* built) {
        if (QWidget* body = part(built, QStringLiteral("sectionSales"), QStringLiteral("sectionSalesBody"))) {
            addSalesTiles(body);
        }
        return nullptr;
    });
    _cards.push_back([this](QWidget* parent) { return partnersCard(parent); });
    _cards.push_back([this](QWidget* parent) { return purchasesCard(parent); });
    _cards.push_back([this](QWidget* built) {
        if (QWidget* body = part(built, QStringLiteral("sectionPurchases"), QStringLiteral("sectionPurchasesBody"))) {
            addPurchasesTiles(body);
        }
        return nullptr;
    });
    _cards.push_back([this](QWidget* parent) { return rankingsRow(parent); });
    _cards.push_back([this](QWidget* built) {
        if (QWidget* rankings = part(built, QStringLiteral("storeMovementRankings"))) {
            addTopCustomers(rankings);
        }
        return nullptr;
    });
    _cards.push_back([this](QWidget* parent) { return expensesCard(parent); });
    _cardsLeft = _cards.size();
    _hostColumn->addWidget(content);
    content->show();
    _content = content;
    // While the cards come, the scroll bar keeps its room: the card that
    // first overflows the view would otherwise narrow it, and so lay out
    // and paint again every card above. Once the last card is in, the bar
    // shows only when needed again, as it already does when they overflow.
    // Meanwhile it is not painted: its handle changes with every card, and
    // painting the bar again each step cost more than the step's own cards.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _scroll->verticalScrollBar()->setUpdatesEnabled(false);
    _steps->start();
}

void StoreMovementSummaryPage::retireContent() {
    if (QWidget* old = _content) {
        // Hidden where it is (moving it out would style it again) and
        // deleted a part a step.
        _hostColumn->removeWidget(old);
        old->hide();
        _retired.push_back(old);
        _content = nullptr;
        _spark = nullptr;
        _cards.clear();
        _cardsLeft = 0;
        _steps->start();
    }
}

void StoreMovementSummaryPage::nextStep() {
    if (_cardsLeft > 0 && _content) {
        auto* col = static_cast<QVBoxLayout*>(_content->layout());
        const std::size_t next = _cards.size() - _cardsLeft;
        // Before the closing stretch; styled and shown in this step, so the
        // next turn only lays it out and paints it.
        if (QWidget* card = _cards[next](_content)) {
            col->insertWidget(col->count() - 1, card);
            card->ensurePolished();
            card->show();
        }
        if (--_cardsLeft == 0) {
            _cards.clear();
            _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            _scroll->verticalScrollBar()->setUpdatesEnabled(true);
        }
    } else {
        deleteRetiredPart();
    }
    if (_cardsLeft > 0 || !_retired.empty()) {
        _steps->start();
    }
}

void StoreMovementSummaryPage::deleteRetiredPart() {
    while (!_retired.empty() && !_retired.back()) {
        _retired.pop_back();
    }
    if (_retired.empty()) {
        return;
    }
    QWidget* old = _retired.back();
    const QList<QWidget*> parts = old->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (parts.isEmpty()) {
        _retired.pop_back();
        delete old;
    } else {
        delete parts.last();
    }
}

void StoreMovementSummaryPage::openRelated(ReportId report, const std::optional<QString>& paymentType) {
    if (!_config.openRelated) {
        return;
    }
    QPointer<StoreMovementSummaryPage> self(this);
    try {
        _config.openRelated(report, from(), to(), paymentType);
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(self, UserErrorText::of(e));
        }
    }
}

QList<StoreMovementTapTile*> StoreMovementSummaryPage::tapTiles() const {
    return _content ? _content->findChildren<StoreMovementTapTile*>() : QList<StoreMovementTapTile*>{};
}

double StoreMovementSummaryPage::n(const QString& key) const { return _dashboard ? _dashboard->amount(key) : 0.0; }

qint64 StoreMovementSummaryPage::cnt(const QString& key) const { return _dashboard ? _dashboard->count(key) : 0; }

QString StoreMovementSummaryPage::fmt(const QString& key) const { return Rules::moneyText(n(key), currency()); }

QString StoreMovementSummaryPage::fmtWithCount(const QString& amountKey, const QString& countKey,
                                               Rules::Counted counted) const {
    return Rules::withCount(n(amountKey), cnt(countKey), currency(), counted);
}

std::optional<double> StoreMovementSummaryPage::change(const QString& key) const {
    return _dashboard ? _dashboard->pctChange(key) : std::nullopt;
}
