/*
 * Builds a form for one cash movement and hands what was entered to a handler that decides whether
 * the form closes. A non-empty edit line turns it into an edit form, which shows that line in
 * place of the amount, direction and day widgets; their pointers then stay null, and the other
 * methods test for that. The direction lives in _deposit, not in the buttons, so setDeposit
 * changes the flag and repaints both from it. Save collects the widgets and the flag through
 * values().
 */
#include "cash/ui/cash_movement_form.h"

#include "l10n/app_localizations.h"
#include "ui_kit/interface_calendar.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icon_button.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

using L = AppLocalizations;

// The mode is settled here by editLine. values.deposit is kept in an edit too, so values() returns
// that direction unless setDeposit changes it, while the amount and day of values are not used
// there.
CashMovementForm::CashMovementForm(const Values& values, const QString& editLine,
                                   std::function<bool(const Values&)> onSave, QWidget* parent)
    : QDialog(parent), _onSave(std::move(onSave)), _deposit(values.deposit), _edit(!editLine.isEmpty()) {
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(_edit ? L::cashBoxFormEditTitle() : L::cashBoxFormNewTitle());
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    title->setFont(f);
    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    QToolButton* close = KitIconButton::make(this, QStringLiteral("close"), L::close(), QStringLiteral("cashFormClose"),
                                             AppTheme::instance().colors().textSecondary, 32);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    v->addLayout(header);
    v->addWidget(new QLabel(_edit ? L::cashBoxFormEditLine() : L::cashBoxFormNewLine(), this));
    _description = new QLineEdit(values.description, this);
    _description->setObjectName(QStringLiteral("cashFormDescription"));
    _description->setPlaceholderText(L::cashFormDescription());
    _description->setAlignment(Qt::AlignLeading);
    v->addWidget(_description);
    if (_edit) {
        auto* line = new QLabel(editLine, this);
        line->setAlignment(Qt::AlignCenter);
        v->addWidget(line);
    } else {
        _amount = new QLineEdit(values.amountText, this);
        _amount->setObjectName(QStringLiteral("cashFormAmount"));
        _amount->setPlaceholderText(L::cashFormAmount());
        // Only the digits 0 to 9 and dots can be typed, so a minus sign cannot contradict the
        // direction buttons. Empty text and several dots, as in 1.2.3, still pass, and the amount
        // goes to the handler as raw text.
        _amount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), _amount));
        v->addWidget(_amount);
        auto* dirs = new QHBoxLayout;
        _in = new QPushButton(L::cashBoxFormDeposit(), this);
        _out = new QPushButton(L::cashBoxFormWithdraw(), this);
        connect(_in, &QPushButton::clicked, this, [this] { setDeposit(true); });
        connect(_out, &QPushButton::clicked, this, [this] { setDeposit(false); });
        dirs->addWidget(_in);
        dirs->addWidget(_out);
        v->addLayout(dirs);
        // An invalid day starts the field at today; a day outside the range set below is moved to
        // its nearer end, so one in 2019 becomes 2020-01-01.
        _day = new QDateEdit(values.day.isValid() ? values.day : QDate::currentDate(), this);
        _day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        _day->setCalendarPopup(true);
        _day->setMinimumDate(QDate(2020, 1, 1));
        _day->setMaximumDate(QDate(2100, 1, 1));
        InterfaceCalendar::dress(_day);
        v->addWidget(_day);
        // Needs both buttons to exist; until this call neither shows which direction is chosen.
        paintDirection();
    }
    auto* buttons = new QHBoxLayout;
    _save = new QPushButton(_edit ? L::cashBoxFormSaveEdit() : L::save(), this);
    _save->setDefault(true);
    auto* cancel = new QPushButton(L::cancel(), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // When the handler answers false the form stays open with its entries kept, so the user can
    // correct them. Without a handler, Save simply accepts.
    connect(_save, &QPushButton::clicked, this, [this] {
        if (!_onSave || _onSave(this->values())) {
            accept();
        }
    });
    buttons->addWidget(_save);
    buttons->addWidget(cancel);
    buttons->addStretch();
    v->addLayout(buttons);
    setMinimumWidth(380);
}

// In an edit the amount comes back as an empty string and the day as an invalid date, so a handler
// must not read them as new values.
CashMovementForm::Values CashMovementForm::values() const {
    Values out;
    out.description = _description->text();
    out.amountText = _amount ? _amount->text() : QString();
    out.deposit = _deposit;
    out.day = _day ? _day->date() : QDate();
    return out;
}

void CashMovementForm::setDeposit(bool deposit) {
    _deposit = deposit;
    paintDirection();
}

// Both buttons are made together, so testing _in covers _out as well; in an edit there is nothing
// to paint.
void CashMovementForm::paintDirection() {
    if (!_in) {
        return;
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor onFill = AppTheme::instance().themeData().scheme.onPrimary;
    const auto paint = [onFill](QPushButton* b, bool on, const QColor& colour) {
        // The chosen direction is filled and the other only outlined: a deposit fills _in with the
        // success colour and leaves _out with a red border and text.
        b->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; "
                                             "padding: 6px 12px; }")
                                  .arg(colour.name(), onFill.name())
                            : QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; "
                                             "padding: 6px 12px; }")
                                  .arg(colour.name()));
    };
    paint(_in, _deposit, c.success);
    paint(_out, !_deposit, c.reportToneRed);
}
