/*
 * Shows the cheque register as a filterable list of cards with a count, a total and a PDF. Each
 * change of chip, day or search goes through reload(), which takes a ticket from _gate and queues
 * _runReload(); that turns the filter into a query and reads the rows on a worker. The result, a
 * failure or a cancel comes back to the interface with its ticket, and an outdated ticket is
 * ignored. _show() then clears the old cards and has the new ones made in batches over several
 * event loop turns, under a second set of tickets in _cardSteps. Code that changes _filter must
 * call reload() afterwards, so that rows and filter stay in step.
 */
#include "banking/ui/cheques_screen.h"

#include "banking/banking_service.h"
#include "ui_kit/interface_calendar.h"
#include "banking/ui/cheque_detail_dialog.h"
#include "banking/ui/finance_empty_state.h"
#include "banking/ui/finance_filter_chip.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "banking/ui/finance_notice_dialog.h"
#include "banking/ui/finance_report_rows.h"
#include "banking/ui/finance_soft_card.h"
#include "domain/accounting_service.h"
#include "domain/session_read_copy.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/worker_read.h"
#include "core/domain_context.h"
#include "platform/process_memory_policy.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

using L = AppLocalizations;
using Chip = ChequeRegisterFilter::Chip;

namespace {
QString chequeDay(const QDate& d) { return UiDateTimeFormat::formatCalendarDate(d.startOfDay()); }
QColor statusColor(const QString& status) { return ChequeDetailDialog::statusColor(status); }
} // namespace

namespace {

// The finance calendar dialog, not yet opened.
QDialog* calendarDialog(QWidget* parent, const std::optional<QDate>& current, QCalendarWidget*& calendar) {
    // Hands the calendar back through the reference parameter, because the caller needs it to read
    // the chosen day. The calendar is a child of the dialog and lives no longer than it.
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("financeDatePicker"));
    dialog->setLayoutDirection(InterfaceCalendar::direction());
    auto* layout = new QVBoxLayout(dialog);
    calendar = new QCalendarWidget(dialog);
    InterfaceCalendar::dress(calendar);
    // Set before the selected day, which the calendar holds within this range: a current day of
    // 1999-12-31 would open on 2000-01-01. With no current day the dialog opens on today.
    calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    calendar->setSelectedDate(current.value_or(QDate::currentDate()));
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Double-clicking a day, or pressing Enter on it, accepts the dialog just as OK does.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return dialog;
}

} // namespace

void ChequesScreen::pickDate(QWidget* parent, const std::optional<QDate>& current,
                             std::function<void(const QDate& day)> picked) {
    QCalendarWidget* calendar = nullptr;
    // Built before the handler captures the calendar: the order a call's
    // arguments are made in is not fixed.
    QDialog* dialog = calendarDialog(parent, current, calendar);
    // The handler asks the calendar for its day at the moment it runs, so the dialog that owns the
    // calendar must still exist then. An empty callback is tolerated and the choice is dropped.
    WindowModal::ask(dialog, [calendar, picked = std::move(picked)] {
        if (picked) {
            picked(calendar->selectedDate());
        }
    });
}

// Builds every widget first and asks for the first read last: reload() switches the pages of
// _state at once, and the _runReload() it queues reads the four search fields. That read starts on
// a later event loop turn, after the constructor has returned. An embedded screen has no title bar
// of its own.
ChequesScreen::ChequesScreen(AccountingService& service, bool embedded, QWidget* parent)
    : QWidget(parent), _service(service) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("chequesScreen"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    setLayoutDirection(Qt::RightToLeft);
    // The default handlers for notices, the PDF, the cheque's details and the day picker. Callers
    // of these members test them first, so an empty handler turns its action off instead of
    // crashing.
    _notice = [this](const QString& m) { FinanceNoticeDialog::show(this, m, FinanceNoticeDialog::Kind::Error); };
    _pdf = [this](QWidget* parent, const FinanceTablePdf::Document& d) {
        FinanceTablePdf::preview(parent, d, _service.context().storeSettings().storeDisplayName());
    };
    _detail = [this](QWidget* parent, const QString& id) { ChequeDetailDialog::showChequeDetailDialog(_service, id, parent); };
    _pickDate = &ChequesScreen::pickDate;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    if (!embedded) {
        auto* bar = new QLabel(L::chsTitle(), this);
        bar->setObjectName(QStringLiteral("chequesTitleBar"));
        bar->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: bold; font-size: 18px; padding: 14px 16px;")
                               .arg(AppDesign::css(FinanceHubUi::headerBlue()))
                               .arg(AppDesign::css(colors.onAccent)));
        root->addWidget(bar);
    }
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("chequesBox"));
    // The rule selects by object name, so the background stays on this box and is not inherited by
    // the fields and labels inside. Renaming the box means changing the selector too.
    box->setStyleSheet(QStringLiteral("#chequesBox { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 0);
    col->setSpacing(10);
    root->addWidget(box, 1);

    auto* chips = new QWidget(box);
    auto* flow = new KitFlowLayout(8, Qt::AlignLeading, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    const QColor gold = colors.financeCheque, slate = colors.financeChequeOut, blue = colors.financeFocus,
                 amber = colors.financeAttention;
    // In the order of the Chip values, since the loop below casts the index to a Chip. A chip
    // added or moved in one place must be moved in the other, or a label would switch another
    // chip's filter.
    const std::array<std::pair<QString, QColor>, ChequeRegisterFilter::kChipCount> chipLooks{{
        {L::chsAll(), gold},
        {L::chsIncoming(), FinanceHubUi::incomingColor()},
        {L::chsOutgoing(), slate},
        {L::chsToday(), blue},
        {L::chsUpcoming(), amber},
        {L::chsOverdue(), FinanceHubUi::outgoingColor()},
        {L::chsCleared(), FinanceHubUi::incomingColor()},
        {L::chsBounced(), FinanceHubUi::outgoingColor()},
    }};
    for (int i = 0; i < ChequeRegisterFilter::kChipCount; ++i) {
        const Chip which = Chip(i);
        auto* chip = new FinanceFilterChip(chipLooks[size_t(i)].first, false, chipLooks[size_t(i)].second,
                                           [this, which] { tapChip(which); }, chips);
        chip->setObjectName(QStringLiteral("chequeChip%1").arg(i));
        flow->addWidget(chip);
        _chips[size_t(i)] = chip;
    }
    col->addWidget(chips);

    auto* searchRow = new QWidget(box);
    auto* sflow = new KitFlowLayout(8, Qt::AlignLeading, searchRow);
    sflow->setContentsMargins(0, 0, 0, 0);
    // The order matters: _runReload() and the cancel handler address the fields by index, 0 for
    // the number, 1 for the drawer, 2 for the bank and 3 for the partner.
    const std::array<QString, 4> hints{L::finDetChequeNumber(), L::finDetDrawer(), L::chqBank(), L::chsPartner()};
    for (size_t i = 0; i < hints.size(); ++i) {
        auto* f = new QLineEdit(searchRow);
        f->setObjectName(QStringLiteral("chequeSearch%1").arg(i));
        FinanceHubUi::searchDecoration(f, hints[i]);
        f->setFixedWidth(170);
        // Typing alone starts no read; Enter does. This also lets the cancel handler put old texts
        // back with setText() without setting off another reload.
        connect(f, &QLineEdit::returnPressed, this, [this] { reload(); });
        sflow->addWidget(f);
        _fields[i] = f;
    }
    _from = new QPushButton(L::chsFrom(), searchRow);
    _from->setObjectName(QStringLiteral("chequeFrom"));
    _from->setStyleSheet(FinanceHubUi::outlinedButtonStyle());
    connect(_from, &QPushButton::clicked, this, [this] { pickFrom(); });
    _to = new QPushButton(L::chsTo(), searchRow);
    _to->setObjectName(QStringLiteral("chequeTo"));
    _to->setStyleSheet(FinanceHubUi::outlinedButtonStyle());
    connect(_to, &QPushButton::clicked, this, [this] { pickTo(); });
    auto* search = new QPushButton(L::chsSearch(), searchRow);
    search->setObjectName(QStringLiteral("chequeSearchButton"));
    search->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                         " padding: 7px 16px; font-weight: bold; }")
                              .arg(AppDesign::css(FinanceHubUi::focusBlue()))
                              .arg(AppDesign::css(colors.onAccent)));
    connect(search, &QPushButton::clicked, this, [this] { reload(); });
    _pdfButton = new QPushButton(L::hubPdf(), searchRow);
    _pdfButton->setObjectName(QStringLiteral("chequePdf"));
    _pdfButton->setStyleSheet(FinanceHubUi::outlinedButtonStyle());
    // Stays off until _show() has rows to print.
    _pdfButton->setEnabled(false);
    connect(_pdfButton, &QPushButton::clicked, this, [this] { printPdf(); });
    for (QWidget* w : std::initializer_list<QWidget*>{_from, _to, search, _pdfButton}) {
        sflow->addWidget(w);
    }
    col->addWidget(searchRow);

    _summary = new QLabel(box);
    _summary->setObjectName(QStringLiteral("chequeSummary"));
    _summary->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(AppDesign::css(FinanceHubUi::strongText())));
    col->addWidget(new FinanceSoftCard(_summary));

    // The pages are added in a fixed order: 0 is the progress ring, 1 the empty state, 2 the list.
    // reload() and _show() switch to 0 and 2 by number, so a new page belongs at the end.
    _state = new QStackedWidget(box);
    auto* loading = new QWidget;
    auto* ll = new QVBoxLayout(loading);
    auto* ring = new ProgressRing(loading);
    ring->setColor(FinanceHubUi::focusBlue());
    ll->addWidget(ring, 0, Qt::AlignCenter);
    _state->addWidget(loading);
    _empty = new FinanceEmptyState(QStringLiteral("content_copy"), L::chsEmptyTitle(), L::chsEmptyText(),
                                   colors.financeCheque);
    _empty->setObjectName(QStringLiteral("chequeEmpty"));
    _state->addWidget(_empty);
    QVBoxLayout* listCol = nullptr;
    _listScroll = FinanceHubUi::pageColumn(nullptr, QStringLiteral("chequeList"), QMargins(0, 0, 0, 16), listCol);
    _state->addWidget(_listScroll);
    _list = listCol;
    // Asks for the next batch when the view is within 400 pixels of the end, so cards are usually
    // there before the user reaches it. With a maximum of 2000, that begins at 1600. The signal
    // can fire many times in that zone; _showMoreCards() ignores it while a batch is unfinished.
    connect(_listScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= _listScroll->verticalScrollBar()->maximum() - 400) {
            _showMoreCards();
        }
    });
    col->addWidget(_state, 1);
    _syncChips();
    reload();
}

// Outdates the ticket of a read still running, so its result is not taken for a current one while
// the screen goes away.
ChequesScreen::~ChequesScreen() { _gate.invalidate(); }

void ChequesScreen::_syncChips() {
    for (int i = 0; i < ChequeRegisterFilter::kChipCount; ++i) {
        // Reads every chip's state from the filter, which alone decides what is selected; the
        // chips hold no state that counts. This is why it runs after a tap and after a cancel has
        // put an older filter back.
        _chips[size_t(i)]->setSelected(_filter.isSelected(Chip(i)));
    }
}

void ChequesScreen::tapChip(Chip chip) {
    _filter.tap(chip);
    _syncChips();
    reload();
}

void ChequesScreen::pickFrom() {
    if (_pickDate) {
        // The picker may return before a day is chosen, and the screen may be gone by the time one
        // is. The guarded pointer turns the late answer into nothing.
        _pickDate(this, _filter.from, [self = QPointer<ChequesScreen>(this)](const QDate& d) {
            if (self) {
                self->setFromDate(d);
            }
        });
    }
}

void ChequesScreen::pickTo() {
    if (_pickDate) {
        _pickDate(this, _filter.to, [self = QPointer<ChequesScreen>(this)](const QDate& d) {
            if (self) {
                self->setToDate(d);
            }
        });
    }
}

void ChequesScreen::setFromDate(const QDate& d) {
    // The button's text doubles as the display of the chosen day, so filter and text are set
    // together; a cancelled read puts both back.
    _filter.from = d;
    _from->setText(chequeDay(d));
    reload();
}

void ChequesScreen::setToDate(const QDate& d) {
    _filter.to = d;
    _to->setText(chequeDay(d));
    reload();
}

QString ChequesScreen::summaryText() const { return _summary->text(); }

QString ChequesScreen::emptyTitle() const {
    // Empty while the ring or the list is showing, so a non-empty answer means a finished load
    // without rows.
    return _state->currentWidget() == _empty ? L::chsEmptyTitle() : QString();
}

void ChequesScreen::reload() {
    _loading = true;
    _state->setCurrentIndex(0);
    // The new ticket is taken before the old read is dropped. Should dropping it run one of its
    // callbacks, that callback finds its ticket outdated and leaves the filter and the page alone.
    const qint64 ticket = _gate.begin();
    // The read this one replaces is no longer waited for: its progress
    // window goes now, not when that read ends.
    if (_readTask) {
        _readTask->drop();
    }
    // Deferred to the next turn so that several reloads in one turn cost one read: each begin()
    // outdates the ticket before it, and the earlier calls return at their first check. As the
    // timer's context is this screen, nothing runs once it is destroyed.
    QTimer::singleShot(0, this, [this, ticket] { _runReload(ticket); });
}

void ChequesScreen::_runReload(qint64 ticket) {
    if (!_gate.isLatest(ticket)) {
        return;
    }
    // The typed texts enter the filter here and nowhere else, so whatever triggers a reload, be it
    // a chip, a day or Enter in any field, also applies text typed in the other fields.
    _filter.chequeNumber = _fields[0]->text();
    _filter.drawerName = _fields[1]->text();
    _filter.bankName = _fields[2]->text();
    _filter.partnerName = _fields[3]->text();
    // The register is read on a worker, on a connection of its own, behind
    // a progress window with a cancel once it takes a while: a branch with
    // thousands of cheques does not hold the window while it is read.
    QPointer<ChequesScreen> self(this);
    SessionReadCopy::Taken taken;
    QSqlDatabase db;
    ChequeQueryFilter query;
    // Everything that needs this thread's service and connection is gathered before the worker
    // starts: the currency format, the query and the session copy. An exception here ends the
    // reload as a failed read would, so the ring does not stay on screen.
    try {
        _money = FinanceMoneyFormat::fromStore(_service.context().storeSettings().bundle());
        query = _filter.query();
        taken = SessionReadCopy::take(_service);
        db = _service.context().database();
    } catch (const std::exception& e) {
        _failReload(ticket, UserErrorText::of(e));
        return;
    }
    struct Read {
        std::vector<ChequeRow> rows;
        double total = 0;
    };
    BackgroundTask::Window window = BackgroundTask::Window::reading(progressWindowName());
    AccountingService* here = &_service;
    // A Qt SQL connection may be used only in the thread that opened it, so the worker is given
    // this one's name, and does its reading on the connection passed to it as `on`.
    const QString hereConnection = db.connectionName();
    _readTask = WorkerRead::startShown<Read>(
        this, window, db,
        [taken, here, hereConnection, query](QSqlDatabase& on) {
            return SessionReadCopy::readThrough(taken, *here, hereConnection, on, [&](AccountingService& service) {
                Read read;
                read.rows = service.banking().queryCheques(query);
                // Summed on the worker from the very rows returned, so the total and the list
                // cannot differ and the interface does not walk a long register.
                read.total = BankingService::sumAmounts(read.rows);
                return read;
            });
        },
        [self, ticket](Read& read) {
            if (!self || !self->_gate.isLatest(ticket)) {
                return;
            }
            self->_rows = std::move(read.rows);
            self->_total = read.total;
            // Remembers the filter these rows answer, for a later cancel to return to. _filter
            // still is that filter: each change to it in this class is followed by reload(), which
            // would have outdated the ticket checked above.
            self->_shownFilter = self->_filter;
            self->_loading = false;
            self->_show();
        },
        [self, ticket](const QString& failure) {
            if (self) {
                // No ticket check is needed at this point because _failReload() makes its own.
                self->_failReload(ticket, failure);
            }
        },
        [self, ticket] {
            if (!self || !self->_gate.isLatest(ticket)) {
                return;
            }
            // Nothing of a cancelled read is shown: the register goes back
            // to the filter of the rows on screen.
            self->_gate.invalidate();
            self->_filter = self->_shownFilter;
            self->_fields[0]->setText(self->_filter.chequeNumber);
            self->_fields[1]->setText(self->_filter.drawerName);
            self->_fields[2]->setText(self->_filter.bankName);
            self->_fields[3]->setText(self->_filter.partnerName);
            self->_from->setText(self->_filter.from ? chequeDay(*self->_filter.from) : L::chsFrom());
            self->_to->setText(self->_filter.to ? chequeDay(*self->_filter.to) : L::chsTo());
            self->_syncChips();
            self->_loading = false;
            self->_show();
        });
}

void ChequesScreen::_failReload(qint64 ticket, const QString& failure) {
    if (!_gate.isLatest(ticket)) {
        return;
    }
    // _rows and _total are not touched by a failed read, so _show() brings back the last good
    // list, or the empty state if there was none. The list is restored before the notice, which
    // then appears over a settled screen.
    _loading = false;
    _show();
    if (_notice) {
        _notice(failure);
    }
}

void ChequesScreen::_show() {
    // takeAt() hands over the layout item but not its widget, so both are released. The card is
    // hidden at once because deleteLater() leaves it alive until the event loop gets to it, and it
    // would be painted until then. The closing stretch has no widget and only its item is deleted.
    while (QLayoutItem* item = _list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cards still to come of rows shown before are not made.
    _cardsShown = 0;
    _cardsWanted = 0;
    _lastCard = nullptr;
    // Opens a new series of steps, so a step still queued for the previous rows stops at its
    // check. It must come before _showMoreCards(), which passes on the latest ticket.
    _cardSteps.begin();
    // With _lastCard just cleared this sets the reserved height to zero; otherwise a short or
    // empty list would keep the height held for the old one.
    _reserveCardsToCome();
    _summary->setText(L::chsSummary(qint64(_rows.size()), _money.format(_total)));
    _pdfButton->setEnabled(!_rows.empty());
    if (_rows.empty()) {
        _state->setCurrentWidget(_empty);
        return;
    }
    // Goes in before any card, since _addCards() inserts each one in front of the last item. It
    // keeps a short list at the top.
    _list->addStretch(1);
    _showMoreCards();
    _state->setCurrentIndex(2);
}

void ChequesScreen::_showMoreCards() {
    if (_cardsShown < _cardsWanted) {
        return; // the last batch is still being made
    }
    // The target grows by one batch and stops at the number of rows. If a batch were 30, 70 rows
    // would be reached as 30, 60 and 70. Once all are shown the target equals _cardsShown, and the
    // queued step adds nothing.
    _cardsWanted = std::min(int(_rows.size()), _cardsShown + kCardBatch);
    // The first cards come on the next turn: the turn that shows the rows
    // (or the scroll that asked for more) lays out and paints without them.
    _nextCardStep(_cardSteps.latest());
}

void ChequesScreen::_addCards(qint64 step) {
    if (!_cardSteps.isLatest(step)) {
        return; // the rows were shown anew meanwhile
    }
    // A batch of cards is made over a few turns of the event loop, each
    // short enough that the window never misses a frame.
    QElapsedTimer spent;
    spent.start();
    const int first = _cardsShown;
    // At least one card is made per step, however slow, so the batch always moves on; after that
    // the time is checked before each further card. With a limit of 8 ms and cards taking 3 ms, a
    // step makes three and stops at 9 ms.
    for (; _cardsShown < _cardsWanted && (_cardsShown == first || spent.elapsed() < kCardTurnMs); ++_cardsShown) {
        // Before the closing stretch.
        QWidget* card = _rowCard(_rows[size_t(_cardsShown)]);
        _list->insertWidget(_list->count() - 1, card);
        // Shown (polished, styled) within this step, not in a queued show
        // of its own after it.
        card->show();
        _lastCard = card;
    }
    // Recomputed after the cards are in, because both the list's height and the number still to
    // come have changed. After the last card of a batch it drops the reserve.
    _reserveCardsToCome();
    if (_cardsShown < _cardsWanted) {
        _nextCardStep(step);
    }
}

void ChequesScreen::_nextCardStep(qint64 step) {
    // Due a millisecond on: the turn that lays out and paints what a step
    // added is not also the next step's.
    QPointer<ChequesScreen> self(this);
    QTimer::singleShot(1, Qt::PreciseTimer, this, [self, step] {
        if (self) {
            self->_addCards(step);
        }
    });
}

void ChequesScreen::_reserveCardsToCome() {
    // The list keeps the height of the batch's cards still to come (they
    // are as high as the last one made): it does not grow at each step,
    // which would paint every card in view and the scroll bar again.
    QWidget* host = _listScroll->widget();
    int reserved = 0;
    if (_lastCard && _cardsShown < _cardsWanted) {
        const int toCome = _cardsWanted - _cardsShown;
        // The height of what is there plus one card and one gap for each card to come. For
        // example, 600 pixels present and 4 cards to come, 60 high with a gap of 10, reserve 600 +
        // 4 × 70 = 880.
        reserved = host->layout()->sizeHint().height() + toCome * (_lastCard->sizeHint().height() + _list->spacing());
    }
    if (host->minimumHeight() != reserved) {
        host->setMinimumHeight(reserved);
    }
}

QWidget* ChequesScreen::_rowCard(const ChequeRow& r) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor color = statusColor(r.status);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(FinanceHubUi::iconWell(color, FinanceHubUi::directionIcon(r.isIncoming()), 40, 20, content));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* first = new FinanceLineLabel(r.chequeNumber + QStringLiteral(" · ") + r.drawerName, content);
    first->setObjectName(QStringLiteral("chequeRowTitle"));
    first->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(AppDesign::css(FinanceHubUi::strongText())));
    // The second line starts with the direction and takes the bank, partner and due day that are
    // not blank, so a cheque without a bank gives "direction · partner · due day" with no doubled
    // separator.
    QStringList parts{FinanceHubUi::directionWord(r.isIncoming())};
    for (const QString& p : {r.bankName.value_or(QString()), r.partnerName.value_or(QString()),
                             FinanceReportRows::calendarDate(r.dueDate)}) {
        if (!p.trimmed().isEmpty()) {
            parts << p.trimmed();
        }
    }
    auto* second = new FinanceLineLabel(parts.join(QStringLiteral(" · ")), content);
    second->setObjectName(QStringLiteral("chequeRowMeta"));
    second->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
    // The two lines take at most 420 pixels and are cut with an ellipsis.
    for (QLabel* l : {static_cast<QLabel*>(first), static_cast<QLabel*>(second)}) {
        l->setMaximumWidth(420);
    }
    lines->addWidget(first);
    lines->addWidget(second);
    row->addLayout(lines, 1);
    row->addStretch(1);
    auto* end = new QVBoxLayout;
    auto* amount = new QLabel(_money.format(r.amount), content);
    amount->setObjectName(QStringLiteral("chequeRowAmount"));
    amount->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(AppDesign::css(color)));
    auto* status = new QLabel(FinanceReportRows::chequeStatusLabel(r.status), content);
    status->setObjectName(QStringLiteral("chequeRowStatus"));
    status->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(color)));
    end->addWidget(amount, 0, Qt::AlignLeft);
    end->addWidget(status, 0, Qt::AlignLeft);
    row->addLayout(end);
    // Copied, as a card outlives this call and the row it was made from is replaced when a later
    // read arrives.
    const QString id = r.id;
    auto* card = new FinanceSoftCard(content, colors.surfaceCard, 12, [this, id] { openCheque(id); });
    card->setObjectName(QStringLiteral("chequeRow"));
    return card;
}

void ChequesScreen::openCheque(const QString& id) {
    // The handler is the caller's code and may run long enough for this screen to be closed and
    // deleted inside it, so the pointer is checked before the members are used again.
    QPointer<ChequesScreen> self(this);
    if (_detail) {
        _detail(this, id);
    }
    if (self) {
        reload();
    }
}

void ChequesScreen::printPdf() {
    // The button is disabled without rows, but a direct call can still come here and should not
    // produce an empty report.
    if (_rows.empty()) {
        return;
    }
    // Covers both building the document and the handler that previews it, so a failure in either
    // reaches the user as a notice and does not escape into the event loop.
    try {
        FinanceTablePdf::Document d;
        d.title = L::chsPdfTitle();
        d.subtitle = _filter.reportSubtitle(int(_rows.size()), _money.format(_total));
        d.rows = FinanceReportRows::chequeRows(_rows, _money);
        d.summaryRows = {FinanceReportRows::summaryRow(8, L::hubTotal(), _money.format(_total))};
        if (_pdf) {
            _pdf(this, d);
        }
    } catch (const std::exception& e) {
        if (_notice) {
            _notice(UserErrorText::of(e));
        }
    }
}

QDialog* showChequesScreen(AccountingService& service, QWidget* parent, std::function<void()> onClosed) {
    auto* page = new QDialog(parent);
    page->setObjectName(QStringLiteral("chequesScreenPage"));
    page->setWindowTitle(L::chsTitle());
    page->setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ChequesScreen(service, false, page));
    const QWidget* host = parent ? parent->window() : nullptr;
    // Sized after the window that holds the parent. Without a parent, or when that window has no
    // width yet, 1280 by 800 stands in for it.
    DialogFit::fit(page, host && host->width() > 0 ? host->size() : QSize(1280, 800));
    // The dialog's result code is ignored: onClosed runs however the page was closed.
    return WindowModal::open(page, [onClosed = std::move(onClosed)](int) {
        if (onClosed) {
            onClosed();
        }
    });
}
