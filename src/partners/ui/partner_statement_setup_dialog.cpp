/*
 * Asks for the period of a partner's statement and keeps the answer as a choice that its opener
 * reads after closing. The two days start at the current month up to today and change through a
 * calendar picker or the full period button; each change rewrites the texts of both date buttons.
 * Submitting checks the partner and the order of the days, stores the choice and only then
 * accepts. A refused step shows a message and leaves the dialog open with its days unchanged.
 */
#include "partners/ui/partner_statement_setup_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/interface_calendar.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using L = AppLocalizations;

// The period starts on the first of today's month: with today 2024/05/17 it runs from 2024/05/01
// to 2024/05/17. The chosen id is read from the member, since the parameter has been moved from by
// then; this needs the partner to be declared before the id in the class.
PartnerStatementSetupDialog::PartnerStatementSetupDialog(PartnerService& service, PartnerKind kind, PartnerRow partner,
                                                         std::vector<PartnerRow> customers, QWidget* parent,
                                                         const QDate& today)
    : QDialog(parent), _service(service), _kind(kind), _partner(std::move(partner)), _customers(std::move(customers)),
      _today(today), _from(today.year(), today.month(), 1), _to(today), _chosenId(_partner.id) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("partnerStatementSetupDialog"));
    setWindowTitle(L::stmtSetupTitle());
    UiStyleTokens::rtlArabicShell(this);
    const QColor seed = AppTheme::instance().seedColor();
    // AlignAbsolute keeps the title on the right. Without it Qt would mirror AlignRight to the
    // left in a right-to-left layout.
    const Qt::Alignment end = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setFixedWidth(400);
    // The content has a fixed width and cannot scroll sideways, so room for the vertical bar is
    // added. With a bar 16 pixels wide the minimum is 400 + 16 + 4 = 420; at a bare 400 the bar
    // would cut into the content.
    scroll->setMinimumWidth(400 + scroll->verticalScrollBar()->sizeHint().width() + 4);
    auto* root = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* title = new QLabel(L::stmtSetupTitle(), content);
    title->setObjectName(QStringLiteral("statementSetupTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    title->setAlignment(end);
    root->addWidget(title);

    auto* card = new QFrame(content);
    card->setObjectName(QStringLiteral("statementPartnerCard"));
    card->setStyleSheet(QStringLiteral("#statementPartnerCard { background: %1; border-radius: 10px; }")
                            .arg(AppTheme::blendTowardsBlack(seed, 0).lighter(185).name()));
    auto* cardLayout = new QVBoxLayout(card);
    auto* name = new QLabel(_partner.name.trimmed().isEmpty() ? QStringLiteral("-") : _partner.name, card);
    name->setObjectName(QStringLiteral("statementPartnerName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    auto* details = new QLabel(_partner.partnerNumber + QStringLiteral("  ") + _partner.phone, card);
    details->setObjectName(QStringLiteral("statementPartnerDetails"));
    details->setStyleSheet(QStringLiteral("font-size: 11pt; color: %1;")
                               .arg(AppDesign::css(colors.textSecondary)));
    cardLayout->addWidget(name);
    cardLayout->addWidget(details);
    root->addWidget(card);

    auto* full = new QPushButton(KitIcons::icon(QStringLiteral("restore"), seed, 18), L::stmtFullPeriod(), content);
    full->setObjectName(QStringLiteral("statementFullPeriod"));
    full->setFlat(true);
    full->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: start; padding: 6px; border: none; }")
                            .arg(seed.name()));
    root->addWidget(full);
    connect(full, &QPushButton::clicked, this, &PartnerStatementSetupDialog::applyFullHistoryFromFirstEntry);

    // Created without text; refreshDates() fills both buttons at the end of the constructor.
    _fromButton = new QPushButton(KitIcons::icon(QStringLiteral("calendar"), seed, 18), QString(), content);
    _fromButton->setObjectName(QStringLiteral("statementFrom"));
    _toButton = new QPushButton(KitIcons::icon(QStringLiteral("event"), seed, 18), QString(), content);
    _toButton->setObjectName(QStringLiteral("statementTo"));
    for (QPushButton* b : {_fromButton, _toButton}) {
        UiStyleTokens::applyOutlinedButtonStyle(b);
        root->addWidget(b);
    }
    connect(_fromButton, &QPushButton::clicked, this, [this] { pickDateSafe(true); });
    connect(_toButton, &QPushButton::clicked, this, [this] { pickDateSafe(false); });
    root->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("statementCancel"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    buttons->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* preview = new QPushButton(KitIcons::icon(QStringLiteral("visibility"), seed, 18), L::stmtPreview(), this);
    preview->setObjectName(QStringLiteral("statementPreview"));
    buttons->addWidget(preview);
    connect(preview, &QPushButton::clicked, this, [this] { submit(true); });
    // A customer gets two ways to confirm, an outlined preview and a filled print button. A
    // supplier gets the preview alone, so that one takes the filled style.
    if (_kind == PartnerKind::Customer) {
        UiStyleTokens::applyOutlinedButtonStyle(preview);
        auto* print = new QPushButton(KitIcons::icon(QStringLiteral("print"), colors.onAccent, 18), L::stmtPrint(), this);
        print->setObjectName(QStringLiteral("statementPrint"));
        UiStyleTokens::applyPrimaryButtonStyle(print);
        buttons->addWidget(print);
        connect(print, &QPushButton::clicked, this, [this] { submit(false); });
    } else {
        // Replaces the icon made above in the seed colour, which is meant for the outlined style,
        // with one in the colour used on the filled button.
        preview->setIcon(KitIcons::icon(QStringLiteral("visibility"), colors.onAccent, 18));
        UiStyleTokens::applyPrimaryButtonStyle(preview);
    }
    // Push buttons inside a QDialog are auto-default, so Enter could press one of them unasked.
    // This has to run after the last button is created, or that button would be missed.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
    }
    outer->addLayout(buttons);
    // Appended to the present style sheet, because setStyleSheet() replaces the whole text and
    // would drop what was set before.
    setStyleSheet(styleSheet() + QStringLiteral("QDialog#partnerStatementSetupDialog { border-radius: 14px; }"));
    refreshDates();
}

// Returns while the dialog is open. The callback depends on the stored choice, which submit()
// alone sets, so cancelling never calls it. The dialog must still be alive when the closing
// handler reads that choice.
PartnerStatementSetupDialog* PartnerStatementSetupDialog::ask(PartnerService& service, PartnerKind kind,
                                                               const PartnerRow& partner,
                                                               std::vector<PartnerRow> customers, QWidget* parent,
                                                               std::function<void(const Choice& choice)> chosen) {
    auto* dialog = new PartnerStatementSetupDialog(service, kind, partner, std::move(customers), parent);
    WindowModal::ask(dialog, [dialog, chosen = std::move(chosen)] {
        if (dialog->choice() && chosen) {
            chosen(*dialog->choice());
        }
    });
    return dialog;
}

QString PartnerStatementSetupDialog::dayText(const QDate& day) {
    // Western digits in both languages, as everywhere else in the program.
    return QLocale::c().toString(day, QStringLiteral("yyyy/MM/dd"));
}

void PartnerStatementSetupDialog::refreshDates() {
    _fromButton->setText(L::stmtFromButton(dayText(_from)));
    _toButton->setText(L::stmtToButton(dayText(_to)));
}

// Accepts a day after the end of the period, so that the two days can be changed in either order;
// submit() checks them together.
void PartnerStatementSetupDialog::setFromDay(const QDate& day) {
    _from = day;
    refreshDates();
}

void PartnerStatementSetupDialog::setToDay(const QDate& day) {
    _to = day;
    refreshDates();
}

// Keeps the text in a member besides showing it, so the last refusal can still be read after the
// bar has gone. The dialog stays open.
void PartnerStatementSetupDialog::refuse(const QString& message) {
    _lastMessage = message;
    SnackBar::show(this, message, SnackBar::Kind::Error);
}

void PartnerStatementSetupDialog::pickDateSafe(bool isFrom) {
    // The range normally runs from 2000 to the end of the second year after today: with today in
    // 2024 the last day is 2026/12/31. It widens to take in the current day, so a period starting
    // on 1998/03/04 makes that the first day.
    QDate first(2000, 1, 1);
    QDate last(_today.year() + 2, 12, 31);
    const QDate current = isFrom ? _from : _to;
    // A first entry before the range stays reachable.
    first = std::min(first, current);
    last = std::max(last, current);
    auto* picker = new QDialog(this);
    picker->setObjectName(QStringLiteral("statementDatePicker"));
    picker->setWindowTitle(isFrom ? L::reportPeriodStartHelp() : L::reportPeriodEndHelp());
    picker->setLayoutDirection(layoutDirection());
    auto* v = new QVBoxLayout(picker);
    auto* help = new QLabel(isFrom ? L::reportPeriodStartHelp() : L::reportPeriodEndHelp(), picker);
    help->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(help);
    auto* calendar = new QCalendarWidget(picker);
    // The range goes in before the selection, because the calendar moves a selected day that lies
    // outside its range to the nearest limit.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(current);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    InterfaceCalendar::dress(calendar);
    v->addWidget(calendar);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(L::cancel(), picker);
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    auto* ok = new QPushButton(L::continueLabel(), picker);
    UiStyleTokens::applyPrimaryButtonStyle(ok);
    row->addWidget(cancel);
    row->addWidget(ok);
    v->addLayout(row);
    connect(cancel, &QPushButton::clicked, picker, &QDialog::reject);
    connect(ok, &QPushButton::clicked, picker, &QDialog::accept);
    // A double click or Enter on a day confirms the picker just as the button does.
    connect(calendar, &QCalendarWidget::activated, picker, &QDialog::accept);
    // The calendar is read while the picker still lives; the picker goes
    // with this dialog, so the handler never outlives it.
    WindowModal::ask(picker, [this, calendar, isFrom] {
        if (isFrom) {
            setFromDay(calendar->selectedDate());
        } else {
            setToDay(calendar->selectedDate());
        }
    });
}

// Sets the period from the partner's first ledger entry up to today. Both days are assigned after
// the lookup has succeeded, so a failed one shows its error and leaves the period as it was.
void PartnerStatementSetupDialog::applyFullHistoryFromFirstEntry() {
    if (_chosenId.trimmed().isEmpty()) {
        if (_kind == PartnerKind::Customer) {
            refuse(L::customersSelectCustomerFirst());
        }
        return;
    }
    std::optional<QDate> first;
    try {
        first = _service.statements().partnerLedgerFirstEntryDay(_kind, _chosenId);
    } catch (const std::exception& e) {
        refuse(UserErrorText::of(e));
        return;
    }
    // A partner without entries has no first day, and the period becomes today alone.
    _from = first.value_or(_today);
    _to = _today;
    refreshDates();
}

// Looks at the partner the dialog was opened for before searching the list, so that customer is
// found even if the list does not contain it. The result is a copy and is empty when the id
// matches neither.
std::optional<PartnerRow> PartnerStatementSetupDialog::resolveCustomer() const {
    if (_partner.id == _chosenId) {
        return _partner;
    }
    for (const PartnerRow& r : _customers) {
        if (r.id == _chosenId) {
            return r;
        }
    }
    return std::nullopt;
}

void PartnerStatementSetupDialog::submit(bool preview) {
    // A supplier is used as it was passed in; the id check and the lookup below apply to
    // customers.
    std::optional<PartnerRow> partner = _partner;
    if (_kind == PartnerKind::Customer) {
        if (_chosenId.trimmed().isEmpty()) {
            refuse(L::customersSelectCustomerFirst());
            return;
        }
        partner = resolveCustomer();
        if (!partner) {
            return;
        }
    }
    // Equal days are accepted and give a statement of one day.
    if (_from > _to) {
        refuse(L::reportPeriodOrderError());
        return;
    }
    // The choice must be stored before accept(), because closing the dialog is what leads the
    // opener to read it. A supplier's choice is marked as a preview whatever the argument says.
    _choice = Choice{*partner, _kind == PartnerKind::Customer ? preview : true, _from, _to};
    accept();
}
