/*
 * Builds the dialog that takes an expense's title and, for a new expense, also its amount, payment
 * method and day. The method and the day live in _method and _date, not in widgets, and
 * refreshChips repaints the chips and the date button from those two fields after a change.
 * Pressing save hands values() to the callback given at construction, together with a finished
 * function; the form closes as accepted only when that function is told true. An edit form has no
 * amount, chips or date button, so the code that touches them checks for null or walks an empty
 * list.
 */
#include "cash/ui/expense_form.h"

#include "cash/expense_payment_method.h"
#include "cash/ui/cash_ui_label.h"
#include "cash/ui/expense_method_style.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_report_date_picker.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>

using L = AppLocalizations;

ExpenseForm::ExpenseForm(const Values& values, bool editing, Save save, QWidget* parent)
    : QDialog(parent), _editing(editing), _save(std::move(save)), _method(values.method), _date(values.date) {
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(editing ? L::expenseFormEditTitle() : L::expenseFormNewTitle());
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* band = DialogTitleBand::make(this, QStringLiteral("expenseFormBand"));
    auto* bandRow = new QHBoxLayout(band);
    auto* titles = new QVBoxLayout;
    titles->addWidget(CashUiLabel::make(editing ? L::expenseFormEditTitle() : L::expenseFormNewTitle(), band, true, 1.2));
    titles->addWidget(CashUiLabel::make(editing ? L::expenseFormEditSub() : L::expenseFormNewSub(), band));
    bandRow->addLayout(titles, 1);
    DialogTitleBand::addCloseButton(bandRow, band, L::expenseFormClose(), this);
    outer->addWidget(band);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->setSpacing(8);
    body->addWidget(CashUiLabel::make(L::expenseFormTitleLabel(), this, true));
    _title = new QLineEdit(values.title, this);
    _title->setObjectName(QStringLiteral("expenseFormTitle"));
    _title->setAlignment(Qt::AlignLeading);
    body->addWidget(_title);
    // In an edit form _amount and _dateRow stay null and _chips stays empty. The method and date
    // passed in are still kept and come back unchanged from values().
    if (!editing) {
        body->addWidget(CashUiLabel::make(L::expenseFormAmountLabel(), this, true));
        _amount = new QLineEdit(values.amountText, this);
        _amount->setObjectName(QStringLiteral("expenseFormAmount"));
        _amount->setLayoutDirection(Qt::LeftToRight);
        // The validator only limits which characters can be typed: a minus or a letter is stopped,
        // but "1.2.3" or an empty text gets through. Whoever receives the values has to read and
        // judge the number.
        _amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), _amount));
        body->addWidget(_amount);
        body->addWidget(CashUiLabel::make(L::expenseFormMethodLabel(), this, true));
        // The chips keep their whole label and wrap onto a second line in a
        // narrow form.
        auto* chipsHost = new QWidget(this);
        auto* chips = new KitFlowLayout(6, Qt::AlignLeading, chipsHost);
        chips->setContentsMargins(0, 0, 0, 0);
        for (const QString& code : ExpensePaymentMethod::codes()) {
            auto* chip = new QPushButton(ExpensePaymentMethod::label(code), chipsHost);
            chip->setObjectName(QStringLiteral("expenseMethod_") + code);
            chip->setCheckable(true);
            connect(chip, &QPushButton::clicked, this, [this, code] { chooseMethod(code); });
            chips->addWidget(chip);
            _chips.emplace_back(code, chip);
        }
        body->addWidget(chipsHost);
        _dateRow = new QPushButton(this);
        _dateRow->setObjectName(QStringLiteral("expenseFormDate"));
        connect(_dateRow, &QPushButton::clicked, this, &ExpenseForm::pickDay);
        body->addWidget(_dateRow);
    }
    body->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(L::expenseFormCancel(), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    _saveButton = new QPushButton(editing ? L::expenseFormSaveEdit() : L::expenseFormSave(), this);
    _saveButton->setObjectName(QStringLiteral("expenseFormSave"));
    _saveButton->setDefault(true);
    connect(_saveButton, &QPushButton::clicked, this, &ExpenseForm::pressSave);
    buttons->addWidget(cancel);
    buttons->addWidget(_saveButton);
    body->addLayout(buttons);
    outer->addLayout(body, 1);
    refreshChips();
    const QSize room = DialogFit::room(parent);
    // The wanted size gives way to the room: with a room 505 high, 86 percent is 434, so a new
    // expense opens 434 high instead of 470, while an edit form keeps its 300.
    resize(std::min(460, room.width()), std::min(editing ? 300 : 470, int(room.height() * 0.86)));
    if (editing) {
        // The focus is set on the next turn of the event loop, once the constructor has returned.
        // The title field is the timer's context, so the call is dropped if the form is gone by
        // then.
        QTimer::singleShot(0, _title, [this] { _title->setFocus(); });
    }
}

ExpenseForm::Values ExpenseForm::values() const {
    Values v;
    v.title = _title->text();
    // An edit form returns an empty amount here, not the amount text it was built with.
    v.amountText = _amount ? _amount->text() : QString();
    v.method = _method;
    v.date = _date;
    return v;
}

void ExpenseForm::setTitleText(const QString& text) { _title->setText(text); }
void ExpenseForm::setAmountText(const QString& text) {
    if (_amount) {
        _amount->setText(text);
    }
}
void ExpenseForm::chooseMethod(const QString& code) {
    // Normalized first, because refreshChips finds the chosen chip by comparing its code with
    // _method exactly.
    _method = ExpensePaymentMethod::normalize(code);
    refreshChips();
}
void ExpenseForm::setDay(const QDate& day) {
    // A picked day carries no hour, so the date becomes the start of that day; if no day is
    // picked, the time given at construction stays.
    _date = day.startOfDay();
    refreshChips();
}

bool ExpenseForm::saveEnabled() const { return _saveButton->isEnabled(); }

void ExpenseForm::pressSave() {
    // The flag also stops a direct call of pressSave, which a disabled button alone would not.
    if (_saving) {
        return;
    }
    _saving = true;
    _saveButton->setEnabled(false);
    const QString label = _saveButton->text();
    _saveButton->setText(L::expenseFormSaving());
    // The answer may come long after this method returned, so it holds the form weakly and does
    // nothing once the form is gone. The label and the button are restored first, so that after a
    // refusal the user can correct the input and press again.
    const auto finished = [self = QPointer<ExpenseForm>(this), label](bool done) {
        if (!self) {
            return;
        }
        self->_saving = false;
        self->_saveButton->setText(label);
        self->_saveButton->setEnabled(true);
        if (done) {
            self->accept();
        }
    };
    // With no callback there is nobody to refuse, so the form just closes as accepted.
    if (!_save) {
        finished(true);
        return;
    }
    _save(values(), finished);
}

void ExpenseForm::pickDay() {
    pickPartnerReportDate(this, L::expenseFormDateLabel(), _date.date(), QDate(2020, 1, 1), QDate(2100, 1, 1),
                          [self = QPointer<ExpenseForm>(this)](const QDate& day) {
                              if (self) {
                                  self->setDay(day);
                              }
                          });
}

void ExpenseForm::refreshChips() {
    const AppThemeData theme = AppTheme::instance().themeData();
    for (auto& [code, chip] : _chips) {
        const QColor tone = ExpenseMethodStyle::color(code);
        const bool on = code == _method;
        // A click toggles a checkable button by itself, so pressing the chosen chip again would
        // clear its mark; this sets it back to what _method says.
        chip->setChecked(on);
        chip->setIcon(KitIcons::icon(ExpenseMethodStyle::iconName(code), on ? theme.scheme.onPrimary : tone, 18));
        chip->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 14px; "
                                                "padding: 6px 10px; }")
                                     .arg(tone.name(), theme.scheme.onPrimary.name())
                               : QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 14px; "
                                                "padding: 6px 10px; }")
                                     .arg(tone.name()));
    }
    if (_dateRow) {
        _dateRow->setText(L::expenseFormDateLabel() + QStringLiteral(": ") +
                          BidiText::date(_date, QStringLiteral("yyyy-MM-dd")));
    }
}
