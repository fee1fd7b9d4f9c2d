#pragma once

#include "cash/expense_payment.h"
#include "foundation/payment_kind.h"
#include "settings/store_ui_preferences.h"

#include <QString>
#include <QStringList>
#include <optional>

// The five ways an expense is paid ("cash", "bank_acc", "card", "wallet",
// "check"), the Arabic label each leaves in the expense's notes, the payment
// kind handed on, and the store rule that decides whether it also writes a
// cash-box row. A missing or unknown code counts as "cash".
class ExpensePaymentMethod {
public:
    static inline const QString cash = QStringLiteral("cash");
    static inline const QString bankAccount = QStringLiteral("bank_acc");
    static inline const QString card = QStringLiteral("card");
    static inline const QString wallet = QStringLiteral("wallet");
    static inline const QString check = QStringLiteral("check");

    // In the order the form offers them.
    static QStringList codes();
    static QString normalize(const QString& code);
    // The code of an instrument, and the instrument of a code.
    static QString codeOf(ExpensePayment::Instrument instrument);
    static ExpensePayment::Instrument instrumentOf(const QString& code);
    // "نقدي", "بنك", "بطاقة", "محفظة", "شيك" in both languages.
    static QString label(const QString& code);
    // Cash, Bank (bank account and card), Wallet, Check.
    static PaymentKind paymentKind(const QString& code);
    // Cash always; the others by their store rule.
    static bool recordsCash(const QString& code, const StoreUiPreferences& prefs);
    // The preferences with the rule of the method turned over; cash, whose
    // rule is always on, leaves them as they are.
    static StoreUiPreferences withCashRuleSwitched(const QString& code, const StoreUiPreferences& prefs);

    // "طريقة الدفع" / "Payment method", ": ", the Arabic label, and " — "
    // with the capture notes when they are not blank.
    static QString composeNotes(const QString& code, bool english, const QString& captureNotes = {});
    // The first of the labels بطاقة, محفظة, شيك, بنك, نقدي found anywhere in
    // the notes decides; none found gives nothing.
    static std::optional<QString> fromNotes(const QString& notes);
};
