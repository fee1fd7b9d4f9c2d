/*
 * Asks for a new account balance and hands it to the caller's setter. Saving runs in a fixed
 * order: read the text, check it against the book limits, call the setter, then close. The first
 * step that fails puts its message in the dialog and ends the attempt, so the user's text stays in
 * the field for another try.
 */
#include "banking/ui/finance_set_balance_dialog.h"

#include "banking/finance_amount_text.h"
#include "banking/ui/finance_hub_ui.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
FinanceFormDialog::Frame balanceFrameOf(FinanceAccountKind kind, const QString& current) {
    FinanceFormDialog::Frame f;
    f.title = L::frmBalanceTitle();
    f.subtitle = L::frmBalanceSub(current);
    f.accent = FinanceHubUi::kindAccent(kind);
    f.icon = QStringLiteral("payments");
    f.saveLabel = L::finSave();
    return f;
}
} // namespace

// The base needs its frame before the body exists, so the frame comes from a free function. The
// money format serves only the subtitle; the field gets plain two-decimal text.
FinanceSetBalanceDialog::FinanceSetBalanceDialog(FinanceAccountKind kind, double current,
                                                 const FinanceMoneyFormat& money, std::function<void(double)> setter,
                                                 QWidget* parent)
    : FinanceFormDialog(balanceFrameOf(kind, money.format(current)), parent), _setter(std::move(setter)) {
    setObjectName(QStringLiteral("financeSetBalanceDialog"));
    _field = new QLineEdit(body());
    _field->setObjectName(QStringLiteral("balanceField"));
    FinanceHubUi::fieldDecoration(_field, L::frmNewBalance(), QStringLiteral("payments"));
    _field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _field->setText(FinanceAmountText::twoDecimals(current));
    auto* label = new QLabel(L::frmNewBalance(), body());
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(FinanceHubUi::mutedText().name()));
    bodyLayout()->addWidget(label);
    bodyLayout()->addWidget(_field);
    _message = addHint(FinanceHubUi::outgoingColor());
    setSaveAction([this] { save(); });
    fitToBody();
}

// Tests the hidden flag rather than visibility, so a message already raised is returned even while
// the dialog itself is not on screen.
QString FinanceSetBalanceDialog::messageText() const {
    return _message.box->isHidden() ? QString() : _message.label->text();
}

void FinanceSetBalanceDialog::save() {
    const std::optional<double> target = FinanceAmountText::parse(_field->text());
    auto say = [this](const QString& m) {
        _message.label->setText(m);
        _message.box->show();
    };
    if (!target) {
        say(L::finAmountUnreadable());
        return;
    }
    // A readable number can still be outside what the books accept. The check and the refusal text
    // use the same sign rule, so the message matches the test.
    if (!BookLimits::cents(*target, BookLimits::Sign::Either)) {
        say(AmountEntry::refusal(BookLimits::Sign::Either));
        return;
    }
    // Closing happens after this block, so an exception from the setter skips it and leaves the
    // dialog open.
    try {
        if (_setter) {
            _setter(*target);
        }
    } catch (const std::exception& e) {
        say(UserErrorText::of(e));
        return;
    }
    accept();
}
