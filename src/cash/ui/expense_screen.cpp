/*
 * Runs the expense dialog: totals by period, the latest expenses, the cash-box rule of each
 * payment method, and the entry, correction and cancelling of expenses. build() creates the
 * lasting widgets once, render() fills them from the fields and makes the recent and rule tiles
 * anew, and reload() queues runLoad(), which reads the figures into those fields and renders
 * again. The form calls save(), which finishes a title correction itself; for a new expense it
 * checks the input, asks captureFor() for the instrument unless it is cash, and lets record()
 * store it.
 */
#include "cash/ui/cancel_question.h"
#include "cash/ui/expense_screen.h"

#include "banking/finance_movement_row.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/finance_movement_detail_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
#include "cash/cash_messages.h"
#include "cash/cash_service.h"
#include "cash/expense_payment_method.h"
#include "cash/expense_service.h"
#include "cash/ui/cash_ui_label.h"
#include "cash/ui/expense_method_style.h"
#include "cash/ui/expense_smart_report_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "partners/ui/partner_report_date_picker.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/language_followed_text.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"
#include "foundation/swallowed_failure.h"

#include <QCoreApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {
// Qt mirrors AlignRight inside a right-to-left widget, so without AlignAbsolute the text would
// land on the left.
QLabel* expenseLabel(const QString& text, QWidget* parent, bool bold = false, double scale = 1.0) {
    auto* l = CashUiLabel::make(text, parent, bold, scale);
    // The screen reads right to left in both languages, English texts too.
    l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    return l;
}
// The rule is bound to one object name so that the card's border and background do not spread to
// the labels and buttons inside it. The name passed must equal the widget's objectName, or nothing
// is styled.
QString expenseCardStyle(const QString& name, const QColor& bg, const QColor& border) {
    return QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
        .arg(name, bg.name(), border.name());
}
} // namespace

ExpenseScreen::ExpenseScreen(AccountingService& service, QWidget* parent)
    : QDialog(parent), _service(service), _money(QString(), 2) {
    // The screen opens even when the preferences cannot be read: the failure is logged, and the
    // rule tiles then show what the initial _prefs say.
    try {
        _prefs = _service.context().storeSettings().preferences();
    } catch (const std::exception& e) {
        SwallowedFailure::log("the expense screen's preferences", e);
    }
    const QDate today = LocalTimestamp::currentDateTime().date();
    // The custom range starts as the current month up to today: opened on 17 March, it runs from 1
    // to 17 March.
    _customFrom = QDate(today.year(), today.month(), 1);
    _customTo = today;
    setLayoutDirection(Qt::RightToLeft);
    LanguageFollowedText::windowTitle(this, &L::expenseScreenTitle);
    build();
    // What the loads show is shown again in the new language.
    LanguageFollowedText::onChange(this, [this] { render(); });
    DialogFit::fit(this, QSize(1100, 760));
    // This first pass fills the widgets from the initial fields without reading the book, and
    // reload() only queues the read, so the constructor does not wait for it.
    render();
    reload();
}

ExpenseScreen* ExpenseScreen::open(AccountingService& service, QWidget* parent, bool startNewExpense,
                                   std::function<void()> closed) {
    auto* screen = new ExpenseScreen(service, parent);
    // The screen deletes itself once closed, so a caller must not use the returned pointer after
    // that.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    if (closed) {
        connect(screen, &QDialog::finished, screen, [closed = std::move(closed)] { closed(); });
    }
    if (startNewExpense) {
        // Queued, so that the form opens after the screen itself was opened below and the caller
        // has its pointer. The screen is the timer's context, so nothing runs if it is already
        // gone.
        QTimer::singleShot(0, screen, [screen] { screen->openNewExpense(); });
    }
    // The base class must be named, because the static open() of this class hides QDialog::open().
    // The call makes the dialog window modal and returns at once.
    screen->QDialog::open();
    return screen;
}

std::pair<QDateTime, QDateTime> ExpenseScreen::periodRange(Period period, const QDate& today, const QDate& customFrom,
                                                           const QDate& customTo) {
    return CashScreenPeriod::range(period, today, customFrom, customTo);
}

// Called once, from the constructor. Fixed texts are tied to the language here, while texts that
// hold figures, dates or counts are left to render(), which also runs on a language change.
void ExpenseScreen::build() {
    const AppThemeData theme = AppTheme::instance().themeData();
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* band = DialogTitleBand::make(this, QStringLiteral("expenseBand"));
    auto* bandRow = new QHBoxLayout(band);
    QPushButton* back = DialogTitleBand::addBackButton(bandRow, band, L::close(), this);
    LanguageFollowedText::onChange(back, [back] { back->setToolTip(L::close()); });
    bandRow->addWidget(LanguageFollowedText::label(expenseLabel({}, band, true, 1.3), &L::expenseScreenTitle), 1);
    outer->addWidget(band);

    auto* toolbarHost = new QWidget(this);
    auto* toolbar = new KitFlowLayout(8, Qt::AlignHCenter, toolbarHost);
    toolbar->setContentsMargins(12, 8, 12, 0);
    auto* add = new QPushButton(toolbarHost);
    add->setObjectName(QStringLiteral("expenseNewChip"));
    LanguageFollowedText::button(add, [] { return QStringLiteral("＋ ") + L::expenseNewChip(); }, &L::expenseNewChip);
    connect(add, &QPushButton::clicked, this, &ExpenseScreen::openNewExpense);
    toolbar->addWidget(add);
    const std::pair<ExpenseSmartReport::Kind, QString (*)()> shortcuts[3] = {
        {ExpenseSmartReport::Kind::Log, &L::expenseShortcutLog},
        {ExpenseSmartReport::Kind::ByAccount, &L::expenseShortcutByAccount},
        {ExpenseSmartReport::Kind::ForAccount, &L::expenseShortcutForAccount}};
    int n = 0;
    for (const auto& [kind, label] : shortcuts) {
        auto* chip = new QPushButton(toolbarHost);
        chip->setObjectName(QStringLiteral("expenseReportShortcut%1").arg(n++));
        // The lambdas need a plain copy: a structured binding cannot be captured before C++20, and
        // the array it refers to ends with this method.
        const ExpenseSmartReport::Kind shown = kind;
        LanguageFollowedText::button(chip, label, [shown] { return ExpenseSmartReport::reportTitle(shown); });
        chip->setProperty("reportTitle", ExpenseSmartReport::reportTitle(kind));
        const ExpenseSmartReport::Kind k = kind;
        connect(chip, &QPushButton::clicked, this, [this, k] { openReport(k); });
        toolbar->addWidget(chip);
    }
    // This walks the buttons that exist by now, so a chip added to the toolbar below this loop
    // would go without the style.
    for (QPushButton* b : toolbarHost->findChildren<QPushButton*>()) {
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 16px; padding: 6px 14px; }")
                             .arg(theme.scheme.outlineVariant.name()));
    }
    outer->addWidget(toolbarHost);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 16);
    v->setSpacing(12);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Hidden until a load fails. It stands above the figures because the figures of the last good
    // load stay on screen beneath it.
    _errorLine = new QWidget(body);
    auto* err = new QHBoxLayout(_errorLine);
    _errorLabel = expenseLabel({}, _errorLine);
    _errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.error.name()));
    auto* retry = new QPushButton(_errorLine);
    retry->setObjectName(QStringLiteral("expenseRetry"));
    LanguageFollowedText::button(retry, &L::expenseRetry);
    connect(retry, &QPushButton::clicked, this, &ExpenseScreen::reload);
    err->addWidget(_errorLabel, 1);
    err->addWidget(retry);
    _errorLine->hide();
    v->addWidget(_errorLine);

    auto* figures = new QHBoxLayout;
    auto* cards = new QHBoxLayout;
    const QString names[5] = {{}, L::expensePeriodToday(), L::expensePeriodWeek(), L::expensePeriodMonth(),
                              L::expensePeriodCustom()};
    // The index is used as the Period value as well as the slot in _cards, _cardFigures and
    // _totals. Slot 0 belongs to all periods, which has its own tile below, so _cards and
    // _cardFigures get no entry for it here.
    for (int i = 1; i < 5; ++i) {
        // The card's lines are a figure drawn whole, as on the cash screen:
        // its type gets smaller in a narrow row and the currency word moves
        // under the number before anything is cut.
        auto* b = new QPushButton(body);
        b->setObjectName(QStringLiteral("expensePeriodCard%1").arg(i));
        b->setAccessibleName(names[i]);
        b->setCheckable(true);
        b->setMinimumSize(96, 96);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* lines = new QVBoxLayout(b);
        lines->setContentsMargins(8, 8, 8, 8);
        const int pixels = QFontInfo(b->font()).pixelSize();
        // The third argument is the least type size, three quarters of the button's own but not
        // below 9: 16 pixels may shrink to 12, while 10 pixels stop at 9 and not at 7.
        auto* figure = new FittedValueLabel(names[i], pixels, std::max(9, pixels * 3 / 4), QFont::Bold, b);
        figure->setObjectName(QStringLiteral("expensePeriodFigure%1").arg(i));
        figure->setAlignment(Qt::AlignCenter);
        figure->setBreakable(true);
        // The figure covers most of the card, so the mouse has to pass through it to the button
        // beneath.
        figure->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(figure);
        _cardFigures[i] = figure;
        const Period p = Period(i);
        connect(b, &QPushButton::clicked, this, [this, p] {
            // The first press on the custom card shows the range already set; only a press while
            // it is the current period asks for new dates.
            if (p == Period::Custom && _period == Period::Custom) {
                pickCustomRange();
                return;
            }
            selectPeriod(p);
        });
        _cards[i] = b;
        cards->addWidget(b);
    }
    figures->addLayout(cards, 7);
    auto* all = new QPushButton(body);
    all->setObjectName(QStringLiteral("expenseAllTile"));
    all->setMinimumHeight(96);
    all->setStyleSheet(expenseCardStyle(QStringLiteral("expenseAllTile"), theme.scheme.surfaceContainerLowest,
                                        theme.scheme.outlineVariant));
    auto* av = new QVBoxLayout(all);
    av->addWidget(LanguageFollowedText::label(expenseLabel({}, all, true), &L::expenseAllTotal));
    av->addWidget(LanguageFollowedText::label(expenseLabel({}, all), &L::expenseAllPeriods));
    _allTotal = expenseLabel({}, all, true, 1.6);
    _allTotal->setStyleSheet(QStringLiteral("color: %1;").arg(c.reportToneRed.name()));
    av->addWidget(_allTotal);
    _allLine = expenseLabel({}, all);
    av->addWidget(_allLine);
    for (QLabel* l : all->findChildren<QLabel*>()) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Polished first: the program's button rules would reset the height.
    all->ensurePolished();
    all->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // A push button takes its size hint from its own text and icon and ignores a layout inside it,
    // so the height of the labels has to be set as its minimum by hand.
    all->setMinimumHeight(std::max(96, av->totalSizeHint().height()));
    connect(all, &QPushButton::clicked, this, [this] { selectPeriod(Period::All); });
    _allTile = all;
    figures->addWidget(all, 6);
    v->addLayout(figures);

    v->addWidget(LanguageFollowedText::label(expenseLabel({}, body, true, 1.1), &L::expenseRecentHeading));
    auto* recent = new QWidget(body);
    _recentBox = new QVBoxLayout(recent);
    _recentBox->setContentsMargins(0, 0, 0, 0);
    v->addWidget(recent);

    v->addWidget(LanguageFollowedText::label(expenseLabel({}, body, true, 1.1), &L::expenseRulesHeading));
    v->addWidget(LanguageFollowedText::label(expenseLabel({}, body), &L::expenseRulesNote));
    _rulesRow = new QWidget(body);
    // Constructing the layout with the widget as parent installs it there; render() later empties
    // and refills it through _rulesRow->layout().
    new QHBoxLayout(_rulesRow);
    _rulesRow->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(_rulesRow);
    v->addStretch();
}

void ExpenseScreen::reload() {
    // The number is taken now but the read runs on a later turn of the event loop. Two reloads in
    // the same turn therefore cost one read: the first finds itself outdated in runLoad() and
    // returns at once.
    const qint64 number = _loads.begin();
    QPointer<ExpenseScreen> self(this);
    QTimer::singleShot(0, this, [self, number] {
        if (self) {
            self->runLoad(number);
        }
    });
}

// Reads everything into locals first and touches the fields only after the last check, so a
// failure halfway through the five periods cannot leave totals of two different loads side by
// side.
void ExpenseScreen::runLoad(qint64 number) {
    if (!_loads.isLatest(number)) {
        return; // a newer load is on its way
    }
    ExpenseService& expenses = _service.cash().expenses();
    const QDate today = LocalTimestamp::currentDateTime().date();
    double totals[5] = {0, 0, 0, 0, 0};
    qint64 count = 0;
    std::vector<ExpenseRow> recent;
    QString error;
    try {
        for (int i = 0; i < 5; ++i) {
            // The day is taken once, before the loop, so all five ranges rest on the same today
            // even if midnight passes during the read.
            const auto [from, to] = periodRange(Period(i), today, _customFrom, _customTo);
            const ExpensePeriodSummary s = expenses.expensePeriodSummary(from, i == 0 ? 5 : 1, to);
            totals[i] = s.total;
            // The count and the recent list come from the round over all periods alone; the other
            // four rounds add just their total. The recent tiles therefore do not depend on the
            // selected period.
            if (i == 0) {
                count = s.count;
                recent = s.recent;
            }
        }
    } catch (const std::exception& e) {
        error = UserErrorText::of(e);
    }
    // The hook sits between the read and the second check, so a reload started inside it makes
    // this load outdated and its figures are dropped below.
    if (_afterReadHook) {
        _afterReadHook();
    }
    if (!_loads.isLatest(number)) {
        return; // superseded while it read: its figures may be of another range
    }
    // A load that failed counts as applied too, since its error is what the screen now shows.
    ++_appliedLoads;
    _shownLoad = number;
    // A good load stores an empty text here, and that is what clears an earlier error from the
    // screen.
    _error = error;
    // After a failure the former totals, count and recent rows are kept and shown together with
    // the error line.
    if (error.isEmpty()) {
        std::copy(std::begin(totals), std::end(totals), std::begin(_totals));
        _allCount = count;
        _recent = recent;
    }
    render();
}

// Shows the fields and reads nothing, so it can run after any change of period, preferences or
// language. It replaces the recent and rule tiles, so no pointer to one of them may be kept across
// a call.
void ExpenseScreen::render() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    _errorLabel->setText(_error.isEmpty() ? QString() : L::expenseLoadFailed(_error));
    _errorLine->setVisible(!_error.isEmpty());
    const QString names[5] = {{}, L::expensePeriodToday(), L::expensePeriodWeek(), L::expensePeriodMonth(),
                              L::expensePeriodCustom()};
    for (int i = 1; i < 5; ++i) {
        const QString cardText =
            CashScreenPeriod::cardText(Period(i), names[i], _money.format(_totals[i]), _customFrom, _customTo);
        _cardFigures[i]->setText(cardText);
        _cards[i]->setToolTip(cardText);
        _cards[i]->setAccessibleName(names[i]);
        // A card is never narrower or lower than its figure at the least
        // type: the custom card's dates stay whole in a narrow row.
        const QSize least = _cardFigures[i]->minimumSizeHint();
        // The 16 makes up for the margins of 8 on either side that build() gave the card: a figure
        // needing 110 gets a card at least 126 wide, while one needing 60 stays at the floor of
        // 96.
        _cards[i]->setMinimumSize(std::max(96, least.width() + 16), std::max(96, least.height() + 16));
        // The period decides only which card is marked; all five totals are shown whatever is
        // selected. For all periods no card is marked.
        const bool on = _period == Period(i);
        // A click has already toggled the button by itself, so this puts the mark back in line
        // with _period when the current card is pressed again.
        _cards[i]->setChecked(on);
        _cards[i]->setStyleSheet(
            on ? QStringLiteral("QPushButton { background: %1; border-radius: 12px; }").arg(c.reportToneRed.name())
               : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; }")
                     .arg(theme.scheme.surfaceContainerLowest.name(), theme.scheme.outlineVariant.name()));
        _cardFigures[i]->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                                           .arg(on ? theme.scheme.onPrimary.name() : c.reportToneRed.name()));
    }
    _allTotal->setText(_money.format(_totals[0]));
    // With no expenses the average is shown as zero instead of dividing by it; 3 expenses
    // totalling 90 give 30.
    const double average = _allCount > 0 ? _totals[0] / double(_allCount) : 0.0;
    _allLine->setText(L::expenseCountAverage(_allCount, BidiText::amountUnit(_money.format(average), Qt::RightToLeft)));

    LayoutItems::clear(_recentBox);
    if (_recent.empty()) {
        _recentBox->addWidget(expenseLabel(L::expenseRecentEmpty(), this));
    }
    for (const ExpenseRow& row : _recent) {
        _recentBox->addWidget(recentTile(row));
    }
    LayoutItems::clear(_rulesRow->layout());
    // The tiles are made anew each time because their text, colour and icon depend on _prefs,
    // which toggleRule() changes.
    for (const QString& method : ExpensePaymentMethod::codes()) {
        _rulesRow->layout()->addWidget(ruleTile(method));
    }
    // Laid out for the new texts and tiles now, not on a later turn of the
    // event loop: until then the cards would show their new, wider totals
    // cut in their old size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QWidget* ExpenseScreen::recentTile(const ExpenseRow& row) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* tile = new QPushButton(this);
    tile->setObjectName(QStringLiteral("expenseRecentTile"));
    tile->setProperty("expenseId", row.id);
    tile->setStyleSheet(expenseCardStyle(QStringLiteral("expenseRecentTile"), theme.scheme.surfaceContainerLowest,
                                         theme.scheme.outlineVariant));
    // The payment method is read out of the expense's notes. When they name none, the badge falls
    // back to cash, but the optional is kept as well, so that the detail dialog gets an empty
    // method label instead of a guessed one.
    const std::optional<QString> method = ExpensePaymentMethod::fromNotes(row.notes);
    const QString code = method.value_or(ExpensePaymentMethod::cash);
    const QColor tone = ExpenseMethodStyle::color(code);
    // Decided when the tile is built: it puts the edit and cancel buttons on a second line of
    // their own or beside the amount.
    const bool compact = LayoutBreakpoints::isCompactLayout(this);
    auto* outer = new QVBoxLayout(tile);
    auto* h = new QHBoxLayout;
    auto* text = new QVBoxLayout;
    // The default title is for display only; the edit form and the detail dialog get the title as
    // it is stored.
    const QString title = row.title.trimmed().isEmpty() ? L::expenseDefaultTitle() : row.title;
    auto* name = expenseLabel(title, tile, true);
    name->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    text->addWidget(name);
    const QDateTime when = LocalTimestamp::parse(row.expenseDate);
    auto* day = expenseLabel(BidiText::date(when, QStringLiteral("yyyy-MM-dd")), tile);
    day->setObjectName(QStringLiteral("expenseTileDay"));
    day->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    text->addWidget(day);
    h->addLayout(text, 1);
    auto* badge = expenseLabel(ExpensePaymentMethod::label(code), tile);
    badge->setObjectName(QStringLiteral("expenseMethodBadge"));
    badge->setWordWrap(false);
    badge->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 2px 8px;")
                             .arg(tone.name()));
    h->addWidget(badge);
    auto* amount = expenseLabel(_money.format(row.amount), tile, true);
    amount->setWordWrap(false);
    amount->setStyleSheet(QStringLiteral("color: %1;").arg(c.reportToneRed.name()));
    h->addWidget(amount);
    // Labels let the mouse through so that the whole tile reacts as one button. Only labels are
    // touched, which leaves the edit and cancel buttons their own clicks.
    for (QLabel* l : tile->findChildren<QLabel*>()) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto* edit = new QPushButton(tile);
    edit->setIcon(KitIcons::icon(QStringLiteral("edit"), theme.scheme.primary, 18));
    edit->setObjectName(QStringLiteral("expenseEditRow"));
    edit->setToolTip(L::expenseEditTip());
    auto* cancel = new QPushButton(tile);
    cancel->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), c.reportToneRed, 18));
    cancel->setObjectName(QStringLiteral("expenseCancelRow"));
    cancel->setToolTip(L::expenseCancelTip());
    for (QPushButton* b : {edit, cancel}) {
        b->setStyleSheet(QStringLiteral("QPushButton { min-width: 0px; min-height: 0px; padding: 4px; border: 1px solid %1; "
                                        "border-radius: 8px; background: %2; }")
                             .arg(theme.scheme.outlineVariant.name(), theme.scheme.surfaceContainerLowest.name()));
        // Polished before the size is fixed, as with the tile of all periods, since applying the
        // program's button rules later could change it again.
        b->ensurePolished();
        b->setFixedSize(36, 32);
    }
    // Each action runs once its click is over: it reloads the tiles, this one too.
    connect(edit, &QPushButton::clicked, this, RowActions::deferred(edit, [this, row] { openEditExpense(row); }));
    connect(cancel, &QPushButton::clicked, this, RowActions::deferred(cancel, [this, row] { cancelExpense(row); }));
    outer->addLayout(h);
    if (compact) {
        auto* second = new QHBoxLayout;
        second->addStretch();
        second->addWidget(edit);
        second->addWidget(cancel);
        outer->addLayout(second);
    } else {
        h->addWidget(edit);
        h->addWidget(cancel);
    }
    tile->ensurePolished();
    // The button ignores the layout inside it when it works out its size, so the content's height
    // becomes its minimum here too.
    tile->setMinimumHeight(outer->totalSizeHint().height());
    connect(tile, &QPushButton::clicked, this, RowActions::deferred(tile, [this, row, method] {
        // The detail dialog takes a cash movement, so the expense is dressed up as an outgoing one
        // that refers back to it by id. The row serves the display and is not stored here.
        FinanceMovementRow m;
        m.movementType = QStringLiteral("out");
        m.amount = row.amount;
        m.reason = row.title;
        m.movementDate = row.expenseDate;
        if (!row.notes.isEmpty()) {
            m.notes = row.notes;
        }
        m.referenceType = QStringLiteral("expense");
        m.referenceId = row.id;
        FinanceMovementDetailDialog::showFinanceMovementDetailDialog(
            this, _money, m, method ? ExpensePaymentMethod::label(*method) : QString());
    }));
    return tile;
}

QWidget* ExpenseScreen::ruleTile(const QString& method) {
    const AppStyleColors& c = AppTheme::instance().colors();
    // Cash has no switch: its tile shows a lock and the fixed text, and gets no click handler.
    const bool fixed = method == ExpensePaymentMethod::cash;
    // Answered from _prefs and not from the service, so a tile shows a switched rule as soon as
    // _prefs changes and render() runs.
    const bool on = ExpensePaymentMethod::recordsCash(method, _prefs);
    auto* tile = new QPushButton(_rulesRow);
    tile->setObjectName(QStringLiteral("expenseRule_") + method);
    tile->setText(ExpensePaymentMethod::label(method) + QLatin1Char('\n') +
                  (fixed ? L::expenseRuleAlways() : on ? L::expenseRuleOn() : L::expenseRuleOff()));
    tile->setIcon(KitIcons::icon(fixed ? QStringLiteral("lock") : ExpenseMethodStyle::iconName(method),
                                 ExpenseMethodStyle::color(method), 22));
    tile->setIconSize(QSize(22, 22));
    tile->ensurePolished();
    tile->setMinimumHeight(64);
    tile->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg((fixed || on ? c.success : c.financeAttention).name(),
                                 ExpenseMethodStyle::color(method).name()));
    if (!fixed) {
        connect(tile, &QPushButton::clicked, this, [this, method] { toggleRule(method); });
    }
    return tile;
}

// Messages and capture dialogs belong on top of the form while there is one, since it covers the
// screen and blocks it. The const_cast is needed because this method is const but has to return a
// widget that can be used as a parent.
QWidget* ExpenseScreen::feedbackWidget() const {
    return _form ? static_cast<QWidget*>(_form) : const_cast<ExpenseScreen*>(this);
}

void ExpenseScreen::selectPeriod(Period period) {
    _period = period;
    // Marks the new card at once with the figures at hand; reload() then brings fresh ones.
    render();
    reload();
}

void ExpenseScreen::setCustomRange(const QDate& from, const QDate& to) {
    _customFrom = from;
    // An end before the start is pulled up to it: from 10 May to 3 May becomes the single day 10
    // May. The selected period is not changed here.
    _customTo = to < from ? from : to;
    render();
    reload();
}

void ExpenseScreen::pickCustomRange() {
    // The first day, then the last; the period changes only once both are
    // chosen.
    QPointer<ExpenseScreen> self(this);
    pickPartnerReportDate(this, L::expenseRangeFromHelp(), _customFrom, QDate(2020, 1, 1), QDate(2100, 1, 1),
                          [self](const QDate& from) {
                              if (!self) {
                                  return;
                              }
                              // The second picker starts at the chosen first day, so the range
                              // cannot end before it begins. It proposes the present end unless
                              // that is now too early: with an end of 5 March and a new start of
                              // 20 March it proposes 20 March.
                              pickPartnerReportDate(self, L::expenseRangeToHelp(),
                                                    self->_customTo < from ? from : self->_customTo, from,
                                                    QDate(2100, 1, 1), [self, from](const QDate& to) {
                                                        if (!self) {
                                                            return;
                                                        }
                                                        // Both ends are written together just before the
                                                        // period is selected, so leaving either picker keeps
                                                        // the former range whole.
                                                        self->_customFrom = from;
                                                        self->_customTo = to;
                                                        self->selectPeriod(Period::Custom);
                                                    });
                          });
}

void ExpenseScreen::toggleRule(const QString& method) {
    // The cash tile has no click handler, but a direct call must not switch its rule either.
    if (method == ExpensePaymentMethod::cash) {
        return;
    }
    if (!_service.context().permissions().canAccessStoreSettings()) {
        SnackBar::show(this, L::expenseRuleRefused());
        return;
    }
    // The rule is switched on the local copy and shown first, then replaced by the preferences the
    // service returns. If the service throws, the copy kept here brings the tile back to its
    // former state before the error is shown.
    const StoreUiPreferences previous = _prefs;
    _prefs = ExpensePaymentMethod::withCashRuleSwitched(method, _prefs);
    render();
    try {
        _prefs = _service.cash().switchCashBoxRule(method);
        render();
    } catch (const std::exception& e) {
        _prefs = previous;
        render();
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}

void ExpenseScreen::openReport(ExpenseSmartReport::Kind kind) {
    // When an opener is set it takes the place of the dialog, and nothing is reloaded afterwards.
    if (_reportOpener) {
        _reportOpener(kind);
        return;
    }
    // Held weakly because the screen may be gone by the time the report call returns; the reload
    // is skipped then.
    QPointer<ExpenseScreen> self(this);
    ExpenseSmartReportDialog::open(_service, this, kind, _money);
    if (self) {
        reload();
    }
}

void ExpenseScreen::openNewExpense() {
    // An empty _editId is what tells save() that this is a new expense and not a title correction.
    _editId.clear();
    // The id is made when the form opens and not when it is saved. Tries that fail keep it, so
    // pressing save again sends the same expense id, and record() clears it only after a success.
    _pendingId = UuidText::v4();
    ExpenseForm::Values v;
    v.date = LocalTimestamp::currentDateTime();
    runForm(v, false, {});
}

void ExpenseScreen::openEditExpense(const ExpenseRow& row) {
    if (!_service.context().permissions().canManageExpenses()) {
        SnackBar::show(this, CashMessages::expenseEditRefused());
        return;
    }
    // Only the title can change in an edit: save() passes nothing else to the service. The other
    // values fill the struct, with cash and the current time standing in where the notes name no
    // method or the date cannot be read.
    ExpenseForm::Values v;
    v.title = row.title;
    v.amountText = QString::number(row.amount, 'f', 2);
    v.method = ExpensePaymentMethod::fromNotes(row.notes).value_or(ExpensePaymentMethod::cash);
    const QDateTime when = LocalTimestamp::parse(row.expenseDate);
    v.date = when.isValid() ? when : LocalTimestamp::currentDateTime();
    runForm(v, true, row.id);
}

void ExpenseScreen::runForm(const ExpenseForm::Values& values, bool editing, const QString& editId) {
    // One form at a time: a second press while one is open opens nothing.
    if (_form && _form->isVisible()) {
        return;
    }
    // Set only after the check above, so a press that opens nothing leaves the id of the form on
    // screen alone.
    _editId = editId;
    // The callback may hold a plain this, because the form is a child of this screen and is
    // destroyed with it.
    auto* form = new ExpenseForm(
        values, editing,
        [this](const ExpenseForm::Values& v, std::function<void(bool)> done) { save(v, std::move(done)); }, this);
    _form = form;
    WindowModal::open(form);
    if (_formHook) {
        // The form is on screen: the hook fills it in, and whatever it left
        // open is closed.
        _formHook(*form);
        // The hook may have saved and closed the form already, so both the member and its
        // visibility are checked before rejecting it.
        if (_form && form->isVisible()) {
            form->reject();
        }
    }
}

// Ends in captured, with a cheque or an account pick, or in left when the user backs out. One of
// the two has to be called, since the form's save button stays disabled until save() gets its
// answer.
void ExpenseScreen::captureFor(const QString& method, const QString& title, double amount,
                               std::function<void(const Capture&)> captured, std::function<void()> left) {
    // When _capture is set it answers in place of the dialogs, and does so before this method
    // returns; an empty answer counts as leaving.
    if (_capture) {
        if (const std::optional<Capture> c = _capture(method, title, amount)) {
            captured(*c);
        } else {
            left();
        }
        return;
    }
    // The capture opens over the form; both go with this screen, so their
    // answers never come to a gone one.
    QWidget* where = feedbackWidget();
    if (method == ExpensePaymentMethod::check) {
        ChequeCaptureDialog::openChequeCaptureDialog(
            _service, where, title, false, amount,
            [captured](const ChequeDraft& draft) {
                Capture c;
                c.cheque = draft;
                captured(c);
            },
            std::move(left));
        return;
    }
    // Whatever is neither card nor wallet is treated as a bank account here, so cash must not be
    // passed in; save() records it without coming this way.
    const FinanceAccountKind kind = method == ExpensePaymentMethod::card     ? FinanceAccountKind::Card
                                    : method == ExpensePaymentMethod::wallet ? FinanceAccountKind::Wallet
                                                                             : FinanceAccountKind::Bank;
    InstrumentCaptureDialog::openInstrumentCapture(
        where, _service, kind, false, title, amount,
        [captured](const FinanceInstrumentPick& pick) {
            Capture c;
            c.pick = pick;
            captured(c);
        },
        std::move(left));
}

// Each way out has to lead to done: false gives the form its button back for another try, true
// closes it. The checks run from the title through the permission to the amount, and the first
// that fails ends the attempt with a message.
void ExpenseScreen::save(const ExpenseForm::Values& values, std::function<void(bool saved)> done) {
    QWidget* where = feedbackWidget();
    const QString title = values.title.trimmed();
    if (title.isEmpty()) {
        SnackBar::show(where, CashMessages::expenseTitleRequired(), SnackBar::Kind::Error);
        done(false);
        return;
    }
    // This branch has to come before the amount checks, because an edit form has no amount field
    // and sends an empty text, which they would refuse.
    if (!_editId.isEmpty()) {
        try {
            _service.cash().expenses().updateExpense(_editId, title);
        } catch (const std::exception& e) {
            // _editId is still set after a failure, so pressing save again tries the same
            // correction.
            SnackBar::show(where, UserErrorText::of(e), SnackBar::Kind::Error);
            done(false);
            return;
        }
        _editId.clear();
        reload();
        // Shown on the screen and not on the form, since the form closes with the next line.
        SnackBar::show(this, L::expPaymentsSaveOk(), SnackBar::Kind::Success);
        done(true);
        return;
    }
    if (!_service.context().permissions().canManageExpenses()) {
        SnackBar::show(where, CashMessages::expenseAddRefused(), SnackBar::Kind::Error);
        done(false);
        return;
    }
    const std::optional<double> typed = BookLimits::readNumber(values.amountText);
    const double amount = typed.value_or(0.0);
    // Text that is no number gives an empty optional. Writing the test as !(amount > 0) refuses
    // zero, as in the form's default "0", and negative amounts, and also a NaN, which amount <= 0
    // would let through.
    if (!typed || !(amount > 0)) {
        SnackBar::show(where, CashMessages::expenseAmountInvalid(), SnackBar::Kind::Error);
        done(false);
        return;
    }
    // Past the bound or a fraction of a cent: refused here as the service would.
    if (!BookLimits::positiveCents(amount)) {
        SnackBar::show(where, AmountEntry::refusal(BookLimits::Sign::Positive), SnackBar::Kind::Error);
        done(false);
        return;
    }
    const QString method = ExpensePaymentMethod::normalize(values.method);
    // Cash needs no instrument, so it is recorded with an empty capture and the form has its
    // answer before save() returns.
    if (method == ExpensePaymentMethod::cash) {
        done(record(values, title, amount, method, Capture()));
        return;
    }
    QPointer<ExpenseScreen> self(this);
    captureFor(
        method, title, amount,
        [self, values, title, amount, method, done](const Capture& capture) {
            if (self) {
                done(self->record(values, title, amount, method, capture));
            }
        },
        // The capture was left: nothing is recorded.
        [done] { done(false); });
}

// Returns whether the expense was stored, which save() passes on to the form. Title, amount and
// method come as save() checked them; from values only the date is used.
bool ExpenseScreen::record(const ExpenseForm::Values& values, const QString& title, double amount,
                           const QString& method, const Capture& capture) {
    QWidget* where = feedbackWidget();
    NewExpense expense;
    // Normally openNewExpense() has set the id already; one is made here only if it is empty, and
    // it too stays for the next try when the service throws.
    if (_pendingId.isEmpty()) {
        _pendingId = UuidText::v4();
    }
    expense.id = _pendingId;
    expense.title = title;
    expense.amount = amount;
    // A date that is not valid is passed on as no date at all, not as an invalid one.
    expense.expenseDate = values.date.isValid() ? std::optional<QDateTime>(values.date) : std::nullopt;
    const ExpensePayment::Instrument instrument = ExpensePaymentMethod::instrumentOf(method);
    // A capture holds a cheque or an account pick. For cash it holds neither, and the payment
    // stays as NewExpense sets it up.
    if (capture.cheque) {
        expense.payment = ExpensePayment::byCheque(*capture.cheque);
    } else if (capture.pick) {
        const FinanceInstrumentPick& pick = *capture.pick;
        expense.payment = ExpensePayment::fromAccount(instrument, pick.accountId, pick.referenceNumber,
                                                      pick.notes.value_or(QString()));
    }
    try {
        _service.cash().recordExpense(expense);
    } catch (const std::exception& e) {
        SnackBar::show(where, UserErrorText::of(e), SnackBar::Kind::Error);
        return false;
    }
    // Cleared only once the expense is stored, so that the next one gets an id of its own.
    _pendingId.clear();
    reload();
    SnackBar::show(this, L::expPaymentsSaveOk(), SnackBar::Kind::Success);
    return true;
}

void ExpenseScreen::cancelExpense(const ExpenseRow& row) {
    if (!_service.context().permissions().canManageExpenses()) {
        SnackBar::show(this, CashMessages::expenseCancelRefused());
        return;
    }
    const QString body = L::expenseCancelDialogBody(row.title);
    // Only the id is carried along, not the row: the answer may come after a load has replaced the
    // list, or after the screen has gone.
    const auto cancel = [self = QPointer<ExpenseScreen>(this), id = row.id] {
        if (self) {
            self->cancelConfirmed(id);
        }
    };
    // When _confirm is set it gets the same text and the same action in place of the question, and
    // decides itself whether to run it.
    if (_confirm) {
        _confirm(body, cancel);
        return;
    }
    CancelQuestion{QStringLiteral("expenseCancelQuestion"), L::expenseCancelDialogTitle(), body, L::expenseCancelKeep(), L::expenseCancelTip()}.ask(this, cancel);
}

void ExpenseScreen::cancelConfirmed(const QString& id) {
    try {
        // False means that no expense was found to cancel, for instance because it was cancelled
        // elsewhere since the list was read. That is told as information and not as an error, and
        // the reload brings the list up to date in both cases.
        const bool done = _service.cash().expenses().cancelExpenseWithCashById(id);
        reload();
        SnackBar::show(this, done ? L::expenseCancelled() : AppLocalizationsHome::cancelListNotFound(),
                       done ? SnackBar::Kind::Success : SnackBar::Kind::Info);
    } catch (const std::exception& e) {
        // Nothing was cancelled: the reversal of the instrument failed.
        reload();
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}
