/*
 * Runs the report dialog as a cycle of fields, worker read and repaint. A new period, day or
 * account is first written to _kind, _account, _period, _from and _to; reload() then copies them
 * into a numbered read on a worker, and finishLoad() or cancelLoad() takes the answer back on the
 * window's side. render() paints from the fields alone and ends in renderLines(), which builds the
 * cards in timed steps under a second gate, _cardSteps. A search goes straight to renderLines(),
 * since it filters lines already in memory. The constructor reads no expenses: nothing loads until
 * start() runs.
 */
#include "cash/ui/expense_smart_report_dialog.h"

#include "cash/cash_service.h"
#include "cash/expense_service.h"
#include "cash/ui/cash_ui_label.h"
#include "cash/ui/expense_account_pick_dialog.h"
#include "domain/accounting_service.h"
#include "domain/session_read_copy.h"
#include "l10n/app_locale_state.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_report_date_picker.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/report_export_helper.h"
#include "storage/user_error_text.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/worker_read.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

using L = AppLocalizations;

namespace {
QString reportDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

ExpenseSmartReportDialog::ExpenseSmartReportDialog(AccountingService& service, Kind kind,
                                                   const FinanceMoneyFormat& money, QWidget* parent)
    : QDialog(parent), _service(service), _kind(kind), _money(money) {
    // The day is taken once, so _from and _to belong to the same month even when midnight passes
    // between the two lines.
    const QDate t = today();
    _from = QDate(t.year(), t.month(), 1);
    _to = t;
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(ExpenseSmartReport::title(_kind));
    // Both pickers are held as functions, so the setters for tests can put others in their place;
    // the rest of the dialog calls only the members.
    _accountPicker = [this](QWidget* parent, const std::vector<ExpenseAccountTotal>& accounts, const QString& current,
                            std::function<void(const std::optional<QString>&)> chosen) {
        ExpenseAccountPickDialog::pick(parent, accounts, _money, current, std::move(chosen));
    };
    _dayPicker = [](QWidget* parent, const QDate& initial, std::function<void(const QDate&)> picked) {
        pickPartnerReportDate(parent, QString(), initial, QDate(2000, 1, 1), QDate(2100, 1, 1), std::move(picked));
    };
    build();
    const QSize room = DialogFit::room(parent);
    // The inner clamp gives the wished size and the outer min keeps it within the room there is. A
    // room 1000 wide gives 940, clamped to 820; a room 400 wide gives 376, raised to 440 and then
    // cut back to 400.
    resize(std::min(std::clamp(int(room.width() * 0.94), 440, 820), room.width()),
           std::min(std::clamp(int(room.height() * 0.90), 480, 760), room.height()));
    // _loading starts as true, so this first painting shows the loading page with the current
    // month's days.
    render();
}

ExpenseSmartReportDialog* ExpenseSmartReportDialog::open(AccountingService& service, QWidget* parent, Kind kind,
                                                         const FinanceMoneyFormat& money) {
    auto* dialog = new ExpenseSmartReportDialog(service, kind, money, parent);
    // Queued for a turn of the event loop, so that an account picker or notice from start() comes
    // up after the dialog itself. The dialog is the timer's context: if it is deleted first, the
    // call is dropped.
    QTimer::singleShot(0, dialog, [dialog] { dialog->start(); });
    WindowModal::open(dialog);
    return dialog;
}

QDate ExpenseSmartReportDialog::today() const { return LocalTimestamp::currentDateTime().date(); }

// A failed read counts as having no first day. periodDays() then uses its own fallback start, and
// the error, if it lasts, is met by the read that follows.
std::optional<QDate> ExpenseSmartReportDialog::firstDay() {
    try {
        return _service.cash().expenses().expenseFirstEntryDay();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Makes the widgets once and leaves the changing texts empty; render() fills them in. It must run
// before the first render(), which uses these pointers unchecked.
void ExpenseSmartReportDialog::build() {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* band = DialogTitleBand::make(this, QStringLiteral("expenseReportBand"));
    auto* bandRow = new QHBoxLayout(band);
    auto* titles = new QVBoxLayout;
    _title = CashUiLabel::make({}, band, true, 1.25);
    _subtitle = CashUiLabel::make({}, band);
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    bandRow->addLayout(titles, 1);
    DialogTitleBand::addCloseButton(bandRow, band, L::expenseReportClose(), this);
    outer->addWidget(band);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 8, 12, 8);
    auto* chipsHost = new QWidget(this);
    auto* chips = new KitFlowLayout(6, Qt::AlignLeading, chipsHost);
    // The order is that of the Period enum: chip i stands for Period(i), here and in render().
    // Moving a name or an enum value alone would make a chip load another period than it names.
    const QString names[4] = {L::expenseReportChipMonth(), L::expenseReportChipLastMonth(), L::expenseReportChipYear(),
                              L::expenseReportChipAll()};
    for (int i = 0; i < 4; ++i) {
        _chips[i] = new QPushButton(names[i], chipsHost);
        _chips[i]->setCheckable(true);
        _chips[i]->setObjectName(QStringLiteral("expenseReportChip%1").arg(i));
        connect(_chips[i], &QPushButton::clicked, this, [this, i] { applyPeriod(Period(i)); });
        chips->addWidget(_chips[i]);
    }
    _fromChip = new QPushButton(chipsHost);
    connect(_fromChip, &QPushButton::clicked, this, &ExpenseSmartReportDialog::pickFromDay);
    chips->addWidget(_fromChip);
    _toChip = new QPushButton(chipsHost);
    connect(_toChip, &QPushButton::clicked, this, &ExpenseSmartReportDialog::pickToDay);
    chips->addWidget(_toChip);
    _changeAccount = new QPushButton(L::expenseReportChangeAccount(), chipsHost);
    _changeAccount->setIcon(KitIcons::icon(QStringLiteral("refresh"), theme.scheme.primary, 18));
    _changeAccount->setObjectName(QStringLiteral("expenseReportChangeAccount"));
    // The clicked signal carries a bool, which a direct connection would hand to `required`. The
    // lambda fixes it to false, so giving up the pick leaves the report open.
    connect(_changeAccount, &QPushButton::clicked, this, [this] { pickAccount(false); });
    chips->addWidget(_changeAccount);
    content->addWidget(chipsHost);

    _summaryRow = new QWidget(this);
    // render() casts this layout back to QHBoxLayout to add its stretch, so the type here and the
    // cast there must change together.
    new QHBoxLayout(_summaryRow);
    _summaryRow->layout()->setContentsMargins(0, 0, 0, 0);
    content->addWidget(_summaryRow);

    _searchField = new QLineEdit(this);
    _searchField->setObjectName(QStringLiteral("expenseReportSearch"));
    _searchField->setPlaceholderText(L::expenseReportSearch());
    _searchField->setClearButtonEnabled(true);
    // Only the list is made anew: nothing is read, and the summary figures stay those of the whole
    // report, not of the lines found.
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString& t) {
        _search = t;
        renderLines();
    });
    content->addWidget(_searchField);

    // renderLines() picks the pages by number, so they must be added in just this order: 0
    // loading, 1 error, 2 empty, 3 lines.
    _body = new QStackedWidget(this);
    _body->addWidget(CashUiLabel::make(L::expenseLoadingLine(), _body)); // 0: loading
    auto* errorPage = new QWidget(_body);
    auto* ev = new QVBoxLayout(errorPage);
    _errorLabel = CashUiLabel::make({}, errorPage);
    _errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.error.name()));
    ev->addWidget(_errorLabel);
    auto* retry = new QPushButton(L::expenseRetry(), errorPage);
    retry->setObjectName(QStringLiteral("expenseReportRetry"));
    connect(retry, &QPushButton::clicked, this, &ExpenseSmartReportDialog::reload);
    ev->addWidget(retry, 0, Qt::AlignCenter);
    ev->addStretch();
    _body->addWidget(errorPage); // 1: error
    _emptyLabel = CashUiLabel::make(L::expenseReportNoData(), _body);
    _emptyLabel->setAlignment(Qt::AlignCenter);
    _body->addWidget(_emptyLabel); // 2: empty
    auto* scroll = new QScrollArea(_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* linesHost = new QWidget(scroll);
    _linesBox = new QVBoxLayout(linesHost);
    _linesBox->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(linesHost);
    _body->addWidget(scroll); // 3: lines
    // A long list's further cards are made as it scrolls near its end.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        // With a maximum of 1000 and kMoreCardsWithin at 400, values from 600 on ask for more. The
        // signal comes many times within that stretch; showMoreCards() itself ignores the calls it
        // has no use for.
        if (value >= scroll->verticalScrollBar()->maximum() - kMoreCardsWithin) {
            showMoreCards();
        }
    });
    content->addWidget(_body, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    _pdf = new QPushButton(L::expenseReportPdf(), this);
    _pdf->setObjectName(QStringLiteral("expenseReportPdf"));
    connect(_pdf, &QPushButton::clicked, this, &ExpenseSmartReportDialog::print);
    auto* closeButton = new QPushButton(L::expenseReportClose(), this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(_pdf);
    footer->addWidget(closeButton);
    content->addLayout(footer);
    outer->addLayout(content, 1);
}

void ExpenseSmartReportDialog::start() {
    // The opening step runs once, so a second call can neither load again nor bring up a second
    // account picker.
    if (_started) {
        return;
    }
    _started = true;
    if (_kind != Kind::ForAccount) {
        reload();
        return;
    }
    // One account's report starts over the whole history.
    const auto [from, to] = ExpenseSmartReport::periodDays(Period::All, today(), firstDay());
    _period = Period::All;
    _from = from;
    _to = to;
    // Shows the whole-history days behind the picker. Nothing is read yet: the list stays on the
    // loading page until an account is chosen and reload() runs.
    render();
    pickAccount(true);
}

// Custom has no days to work out and loads _from and _to as they stand. The presets replace both
// days, counted from today at the time of the call, so pressing the same chip on a later day can
// give another range.
void ExpenseSmartReportDialog::applyPeriod(Period period) {
    if (period != Period::Custom) {
        const auto [from, to] = ExpenseSmartReport::periodDays(period, today(), firstDay());
        _from = from;
        _to = to;
    }
    _period = period;
    reload();
}

void ExpenseSmartReportDialog::pickFromDay() {
    // The answer may come after the dialog is gone, so it goes through a guarded pointer. Without
    // an answer nothing is changed or loaded.
    _dayPicker(this, _from, [self = QPointer<ExpenseSmartReportDialog>(this)](const QDate& day) {
        if (self) {
            self->setCustomFrom(day);
        }
    });
}

void ExpenseSmartReportDialog::setCustomFrom(const QDate& day) {
    _period = Period::Custom;
    _from = day;
    // The day just picked wins and the other end follows it, so the range is never reversed. With
    // the range on the 1st to the 10th, picking the 20th as the start gives the 20th to the 20th,
    // a single day.
    if (_from > _to) {
        _to = _from;
    }
    reload();
}

void ExpenseSmartReportDialog::pickToDay() {
    _dayPicker(this, _to, [self = QPointer<ExpenseSmartReportDialog>(this)](const QDate& day) {
        if (self) {
            self->setCustomTo(day);
        }
    });
}

void ExpenseSmartReportDialog::setCustomTo(const QDate& day) {
    _period = Period::Custom;
    _to = day;
    // The mirror of setCustomFrom(): an end before the start pulls the start back to it. With the
    // 10th to the 20th, picking the 5th as the end gives the 5th to the 5th.
    if (_to < _from) {
        _from = _to;
    }
    reload();
}

// With `required` set, each way of ending without an account closes the dialog: a failed read, an
// empty list, or a cancelled picker. Without it, the report on show is left as it was, fields
// included.
void ExpenseSmartReportDialog::pickAccount(bool required) {
    std::vector<ExpenseAccountTotal> accounts;
    try {
        // The choice is offered from the whole history, not from the days on show, so an account
        // without expenses in the current period can still be picked.
        const auto [from, to] = ExpenseSmartReport::periodDays(Period::All, today(), firstDay());
        accounts = _service.cash().expenses().expensesGroupedByTitleBetween(from, to);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
        if (required) {
            reject();
        }
        return;
    }
    QPointer<ExpenseSmartReportDialog> self(this);
    if (accounts.empty()) {
        if (required) {
            if (_notice) {
                _notice(L::expenseReportNoAccountsTitle(), L::expenseReportNoAccountsBody());
                reject();
                return;
            }
            // The report closes once the notice has.
            auto* box = new QMessageBox(QMessageBox::Information, L::expenseReportNoAccountsTitle(),
                                        L::expenseReportNoAccountsBody(), QMessageBox::NoButton, this);
            box->setObjectName(QStringLiteral("expenseReportNoAccounts"));
            box->setLayoutDirection(layoutDirection());
            box->addButton(L::expenseReportOk(), QMessageBox::AcceptRole);
            WindowModal::open(box, [self](int) {
                if (self) {
                    self->reject();
                }
            });
        }
        return;
    }
    _accountPicker(this, accounts, _account, [self, required](const std::optional<QString>& picked) {
        if (!self) {
            return;
        }
        if (!picked) {
            if (required) {
                self->reject();
            }
            return;
        }
        // The fields are set before the read has succeeded; if the user cancels it, cancelLoad()
        // puts the former ones back from _shown.
        self->_kind = Kind::ForAccount;
        self->_account = *picked;
        self->reload();
    });
}

void ExpenseSmartReportDialog::setSearchText(const QString& text) { _searchField->setText(text); }

// Filters anew on each call. Its indexes match the cards' because each change of search or content
// also runs renderLines(), which takes its cards from this same list.
QList<ExpenseSmartReport::Line> ExpenseSmartReportDialog::shownLines() const {
    return ExpenseSmartReport::filtered(_content.lines, _search);
}

void ExpenseSmartReportDialog::openLine(int shownIndex) {
    if (_kind != Kind::ByAccount) {
        return;
    }
    const auto lines = shownLines();
    if (shownIndex < 0 || shownIndex >= lines.size() || lines[shownIndex].accountKey.isEmpty()) {
        return;
    }
    _kind = Kind::ForAccount;
    _account = lines[shownIndex].accountKey;
    reload();
}

void ExpenseSmartReportDialog::reload() {
    // The number is taken before the older load is dropped, so whatever that load may still report
    // already carries an outdated number and is turned away in finishLoad() or cancelLoad().
    const qint64 number = _loads.begin();
    // The load this one replaces is no longer waited for: its progress
    // window goes now, not when that load ends.
    if (_loadTask) {
        _loadTask->drop();
    }
    _loading = true;
    _error.clear();
    render();
    // The period's expenses are read and made into lines on a worker, on a
    // connection of its own, behind a progress window with a cancel once it
    // takes a while: the window answers meanwhile and shows them when read.
    QPointer<ExpenseSmartReportDialog> self(this);
    SessionReadCopy::Taken taken;
    QSqlDatabase db;
    try {
        taken = SessionReadCopy::take(_service);
        db = _service.context().database();
    } catch (const std::exception& e) {
        // The failure is delivered on a later turn, so finishLoad() does not run inside reload()
        // or the click that led to it. The text is made in the capture, while the exception still
        // exists.
        QTimer::singleShot(0, this, [self, number, failure = UserErrorText::of(e)] {
            if (self) {
                self->finishLoad(number, std::nullopt, failure);
            }
        });
        return;
    }
    BackgroundTask::Window window = BackgroundTask::Window::reading(progressWindowName());
    // What the worker needs is copied here, because the fields may change or the dialog may go
    // while it reads; the reading lambda therefore uses neither `this` nor `self`. Of the window's
    // connection it takes only the name: Qt allows a connection to be used only in its own thread,
    // and the worker gets its own as `on`.
    const AppLocaleState::Language language = AppLocaleState::instance().language();
    AccountingService* here = &_service;
    const QString hereConnection = db.connectionName();
    const Kind kind = _kind;
    const QString account = _account;
    const QDate from = _from;
    const QDate to = _to;
    const FinanceMoneyFormat money = _money;
    _loadTask = WorkerRead::startShown<ExpenseSmartReport::Content>(
        this, window, db,
        [taken, here, hereConnection, language, kind, account, from, to, money](QSqlDatabase& on) {
            // The lines and captions are made on the worker, so the language is pinned there to
            // the one in use when the load began.
            const AppLocaleState::PinnedLanguage pinned(language);
            return SessionReadCopy::readThrough(taken, *here, hereConnection, on, [&](AccountingService& service) {
                ExpenseService& expenses = service.cash().expenses();
                if (kind == Kind::ByAccount) {
                    return ExpenseSmartReport::fromGroups(expenses.expensesGroupedByTitleBetween(from, to), money);
                }
                if (kind == Kind::ForAccount) {
                    return ExpenseSmartReport::fromRows(expenses.expensesForTitleBetween(account, from, to), money);
                }
                return ExpenseSmartReport::fromRows(expenses.expensesBetween(from, to), money);
            });
        },
        [self, number](ExpenseSmartReport::Content& content) {
            if (self) {
                self->finishLoad(number, std::move(content), QString());
            }
        },
        [self, number](const QString& failure) {
            if (self) {
                self->finishLoad(number, std::nullopt, failure);
            }
        },
        [self, number] {
            if (self) {
                self->cancelLoad(number);
            }
        });
}

void ExpenseSmartReportDialog::finishLoad(qint64 number, std::optional<ExpenseSmartReport::Content> content,
                                          const QString& error) {
    // The hook may run any code, such as starting a newer load or deleting the dialog. Both checks
    // therefore come after it, and `self` is tested first because _loads is a member.
    QPointer<ExpenseSmartReportDialog> self(this);
    if (_afterReadHook) {
        _afterReadHook();
    }
    if (!self || !_loads.isLatest(number)) {
        return; // superseded while it read: it may be of another period
    }
    ++_appliedLoads;
    _loading = false;
    _error = error;
    // _content and _shown change together, and only here, so _shown tells what _content was read
    // for. A failed load leaves both alone; if its retry is then cancelled, cancelLoad() can still
    // return to the last report that was read.
    if (error.isEmpty() && content) {
        _content = std::move(*content);
        _shown = Shown{_kind, _account, _period, _from, _to};
    }
    render();
}

// A cancel from a load already replaced does nothing, or it would undo the newer choice. For the
// latest one, its number is made invalid first, so that a result still on its way is not applied
// after the fields have gone back.
void ExpenseSmartReportDialog::cancelLoad(qint64 number) {
    if (!_loads.isLatest(number)) {
        return;
    }
    // Nothing read is shown: a report cancelled before it was first read
    // closes; a cancelled change goes back to what was shown before it.
    _loads.invalidate();
    _loading = false;
    if (!_shown) {
        reject();
        return;
    }
    // _content needs no restoring, as a load in progress never touches it. The search text is not
    // part of _shown and stays as typed.
    _kind = _shown->kind;
    _account = _shown->account;
    _period = _shown->period;
    _from = _shown->from;
    _to = _shown->to;
    render();
}

QString ExpenseSmartReportDialog::headerText() const {
    // The days are marked as left to right because the digits and dashes of a date can be
    // reordered inside a right-to-left line.
    const QString period = L::expenseReportPeriodLine(BidiText::leftToRight(reportDay(_from)),
                                                      BidiText::leftToRight(reportDay(_to)));
    return _account.isEmpty() ? period : _account + QStringLiteral(" · ") + period;
}

void ExpenseSmartReportDialog::render() {
    const AppThemeData theme = AppTheme::instance().themeData();
    const AppStyleColors& c = AppTheme::instance().colors();
    setWindowTitle(ExpenseSmartReport::title(_kind));
    _title->setText(ExpenseSmartReport::title(_kind));
    _subtitle->setText(headerText());
    for (int i = 0; i < 4; ++i) {
        // A checkable button toggles itself when clicked, so pressing the active chip would switch
        // it off; setting the state from _period puts it right. Custom is 4, which matches no
        // chip, so a free range leaves all four off.
        const bool on = _period == Period(i);
        _chips[i]->setChecked(on);
        _chips[i]->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 14px; "
                                                     "padding: 6px 12px; }")
                                          .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name())
                                    : QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; "
                                                     "padding: 6px 12px; }")
                                          .arg(theme.scheme.outlineVariant.name()));
    }
    _fromChip->setText(L::expenseReportFromChip(_from.toString(QStringLiteral("MM/dd"))));
    _toChip->setText(L::expenseReportToChip(_to.toString(QStringLiteral("MM/dd"))));
    _changeAccount->setVisible(_kind == Kind::ForAccount);
    LayoutItems::clear(_summaryRow->layout());
    for (const ExpenseSmartReport::Summary& s : _content.summaries) {
        auto* card = new QFrame(_summaryRow);
        card->setObjectName(QStringLiteral("expenseReportSummary"));
        // At least 150 wide, wider for a figure that needs it: a figure is
        // never cut.
        card->setMinimumWidth(150);
        // The card's ground is its own colour at 24 of 255 opacity, about 9%. It has to be written
        // with HexArgb below, since the plain name() leaves the alpha out and would give a solid
        // fill under text of the same colour.
        QColor soft = s.color;
        soft.setAlpha(24);
        card->setStyleSheet(QStringLiteral("QFrame#expenseReportSummary { background: %1; border: 1px solid %2; "
                                           "border-radius: 12px; } QLabel { color: %2; }")
                                .arg(soft.name(QColor::HexArgb), s.color.name()));
        auto* v = new QVBoxLayout(card);
        v->addWidget(CashUiLabel::make(s.caption, card));
        // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize() is -1. In
        // whole numbers, 16 pixels give 18 for the figure and 13 as its lower size; 10 give 11,
        // and there three quarters would be 8, so the floor of 9 holds.
        const int pixels = QFontInfo(card->font()).pixelSize() * 115 / 100;
        auto* value = new FittedValueLabel(s.value, pixels, std::max(9, pixels * 3 / 4), QFont::Bold, card);
        value->setObjectName(QStringLiteral("expenseReportSummaryValue"));
        value->setBreakable(true);
        v->addWidget(value);
        _summaryRow->layout()->addWidget(card);
    }
    static_cast<QHBoxLayout*>(_summaryRow->layout())->addStretch();
    _summaryRow->setVisible(!_content.summaries.isEmpty());
    _pdf->setEnabled(!_loading);
    Q_UNUSED(c);
    renderLines();
}

void ExpenseSmartReportDialog::renderLines() {
    // Cards still to come of lines shown before are not built.
    _cardSteps.begin();
    // Emptied before the early returns below: with both counts at 0, linesShown() is true and
    // showMoreCards() has nothing to add on the loading, error and empty pages.
    _cardLines.clear();
    _cardsBuilt = 0;
    _cardsWanted = 0;
    // Loading comes before error, and error before empty. The old cards are left in the layout
    // behind the loading page, so the card whose click began this load is not removed during its
    // own click.
    if (_loading) {
        _body->setCurrentIndex(0);
        return;
    }
    if (!_error.isEmpty()) {
        _errorLabel->setText(_error);
        _body->setCurrentIndex(1);
        return;
    }
    const auto lines = shownLines();
    if (lines.isEmpty()) {
        _body->setCurrentIndex(2);
        return;
    }
    LayoutItems::clear(_linesBox);
    // The stretch goes in first and stays last: addCards() inserts each card just before it, so a
    // short list sits at the top.
    _linesBox->addStretch();
    _cardLines = lines;
    _cardsBuilt = 0;
    _cardsWanted = std::min<qsizetype>(kCardBatch, _cardLines.size());
    _body->setCurrentIndex(3);
    addCards(_cardSteps.begin());
}

void ExpenseSmartReportDialog::showMoreCards() {
    // Without the second test, each scroll signal during a batch would start another chain of
    // steps beside the one still running.
    if (_cardsWanted >= _cardLines.size() || _cardsBuilt < _cardsWanted) {
        return; // all asked for, or the last batch still being made
    }
    // For 100 lines the count wanted goes 40, 80, 100. The step number is reused through latest()
    // because these cards belong to the same showing; begin() would mark a new one.
    _cardsWanted = std::min<qsizetype>(_cardsWanted + kCardBatch, _cardLines.size());
    addCards(_cardSteps.latest());
}

void ExpenseSmartReportDialog::addCards(qint64 step) {
    if (!_cardSteps.isLatest(step)) {
        return; // the lines were shown anew meanwhile
    }
    // A long report's cards come a batch at a time as the list scrolls,
    // each batch over a few turns of the event loop, each short enough that
    // the window never misses a frame.
    QElapsedTimer spent;
    spent.start();
    const AppThemeData theme = AppTheme::instance().themeData();
    const AppStyleColors& c = AppTheme::instance().colors();
    const bool drill = _kind == Kind::ByAccount;
    const qsizetype first = _cardsBuilt;
    // At least one card is made on each turn, however slow, so the list always moves on; after
    // that the 3 ms limit decides. At 2 ms a card, the second ends at 4 ms and the loop stops with
    // two made.
    while (_cardsBuilt < _cardsWanted && (_cardsBuilt == first || spent.elapsed() < kCardTurnMs)) {
        // The position is captured by the click below and handed to openLine(), so it must remain
        // the index in the filtered list.
        const int i = int(_cardsBuilt++);
        const ExpenseSmartReport::Line& line = _cardLines[i];
        auto* card = new QPushButton(this);
        card->setObjectName(QStringLiteral("expenseReportLine"));
        card->setEnabled(true);
        card->setStyleSheet(QStringLiteral("QPushButton#expenseReportLine { background: %1; border: 1px solid %2; "
                                           "border-radius: 10px; text-align: left; }")
                                .arg(theme.scheme.surfaceContainerLowest.name(), theme.scheme.outlineVariant.name()));
        auto* h = new QHBoxLayout(card);
        if (drill) {
            h->addWidget(CashUiLabel::make(layoutDirection() == Qt::RightToLeft ? QStringLiteral("‹") : QStringLiteral("›"),
                                     card, true, 1.2));
        }
        auto* text = new QVBoxLayout;
        text->addWidget(CashUiLabel::make(line.title, card, true));
        if (!line.detail.isEmpty()) {
            auto* detail = CashUiLabel::make(line.detail, card);
            detail->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.onSurfaceVariant.name()));
            text->addWidget(detail);
        }
        h->addLayout(text, 1);
        auto* amount = CashUiLabel::make(line.amountText, card, true);
        amount->setWordWrap(false);
        amount->setStyleSheet(QStringLiteral("color: %1;").arg(c.reportToneRed.name()));
        h->addWidget(amount);
        // The labels cover the button, so they let the mouse through for clicks to reach the card
        // itself.
        for (QLabel* l : card->findChildren<QLabel*>()) {
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // A push button takes its size hint from its own text and icon, not from a layout placed
        // inside it, so without this minimum the labels would be squeezed. Polishing first lets
        // the style's fonts and padding count in the measure.
        card->ensurePolished();
        card->setMinimumHeight(h->totalSizeHint().height());
        if (drill) {
            connect(card, &QPushButton::clicked, this, [this, i] { openLine(i); });
        }
        // Before the closing stretch.
        _linesBox->insertWidget(_linesBox->count() - 1, card);
        // Shown (polished, styled) within this step, not in a queued show
        // of its own after it.
        card->show();
    }
    if (_cardsBuilt < _cardsWanted) {
        // Due a millisecond on: the turn that lays out and paints what
        // this step added is not also the next step's.
        QPointer<ExpenseSmartReportDialog> self(this);
        // The step number travels with the timer. If a search or load shows the lines anew before
        // it fires, addCards() sees an old number and this chain ends there.
        QTimer::singleShot(1, Qt::PreciseTimer, this, [self, step] {
            if (self) {
                self->addCards(step);
            }
        });
        return;
    }
}

// Prints all lines that match the search, whether or not their cards are made: with 100 lines
// read, 60 of them matching and 40 cards built, the table has 60 rows. The columns come from the
// cells of each line and the headers of the same content.
QByteArray ExpenseSmartReportDialog::pdfBytes() const {
    QString title = ExpenseSmartReport::title(_kind);
    if (!_account.isEmpty()) {
        title += QStringLiteral(" — ") + _account;
    }
    QList<QStringList> rows;
    for (const ExpenseSmartReport::Line& l : shownLines()) {
        rows << l.cells;
    }
    return ReportExportHelper::buildStructuredPdfBytes(L::expenseReportNoData(), _content.headers,
                                                       {L::expenseReportMeta(reportDay(_from), reportDay(_to))}, rows,
                                                       !L::isEnglish(), title);
}

void ExpenseSmartReportDialog::print() {
    // During a load the title and days are already those of the new choice while _content is still
    // the former one, so a document made now would mix the two. The button is disabled then, but
    // print() can also be called directly.
    if (_loading) {
        return;
    }
    try {
        const QString title = ExpenseSmartReport::title(_kind);
        PartnerVoucherPrinter::preview(this, pdfBytes(),
                                       ReportExportHelper::pdfSuggestedFileName(title, QStringLiteral("expenses")),
                                       title);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}
