/*
 * Translates a payment method between its code, its instrument, its Arabic label, its payment kind
 * and its cash-box rule, holding no state beyond fixed tables. The lookups that take a code pass
 * it through normalize first, so they agree on what a blank or unknown code means. composeNotes
 * writes the label into an expense's notes, and fromNotes finds the method again from that word.
 */
#include "cash/expense_payment_method.h"

QStringList ExpensePaymentMethod::codes() { return {cash, bankAccount, card, wallet, check}; }

// Outer blanks are dropped but case counts: " card " gives "card", while "Card" is not in the list
// and gives "cash".
QString ExpensePaymentMethod::normalize(const QString& code) {
    const QString c = code.trimmed();
    return codes().contains(c) ? c : cash;
}

QString ExpensePaymentMethod::codeOf(ExpensePayment::Instrument instrument) {
    switch (instrument) {
    case ExpensePayment::Instrument::bankAccount:
        return bankAccount;
    case ExpensePayment::Instrument::card:
        return card;
    case ExpensePayment::Instrument::wallet:
        return wallet;
    case ExpensePayment::Instrument::cheque:
        return check;
    // Cash shares the return below the switch, which also answers for a value outside the
    // enumeration.
    case ExpensePayment::Instrument::cash:
        break;
    }
    return cash;
}

ExpensePayment::Instrument ExpensePaymentMethod::instrumentOf(const QString& code) {
    const QString c = normalize(code);
    if (c == bankAccount) {
        return ExpensePayment::Instrument::bankAccount;
    }
    if (c == card) {
        return ExpensePayment::Instrument::card;
    }
    if (c == wallet) {
        return ExpensePayment::Instrument::wallet;
    }
    if (c == check) {
        return ExpensePayment::Instrument::cheque;
    }
    return ExpensePayment::Instrument::cash;
}

// The words are fixed rather than localized because fromNotes searches stored notes for them; a
// changed word here needs the same change there, and notes already stored would still hold the old
// one.
QString ExpensePaymentMethod::label(const QString& code) {
    const QString c = normalize(code);
    if (c == bankAccount) {
        return QStringLiteral("بنك");
    }
    if (c == card) {
        return QStringLiteral("بطاقة");
    }
    if (c == wallet) {
        return QStringLiteral("محفظة");
    }
    if (c == check) {
        return QStringLiteral("شيك");
    }
    return QStringLiteral("نقدي");
}

// Bank account and card both become Bank, so the kind cannot be turned back into a code; code that
// must tell the two apart has to keep the code or the instrument.
PaymentKind ExpensePaymentMethod::paymentKind(const QString& code) {
    const QString c = normalize(code);
    if (c == bankAccount || c == card) {
        return PaymentKind::Bank;
    }
    if (c == wallet) {
        return PaymentKind::Wallet;
    }
    if (c == check) {
        return PaymentKind::Check;
    }
    return PaymentKind::Cash;
}

// A card follows postBankPaymentsToCashBox, and a bank account has a rule of its own,
// postBankAccountPaymentsToCashBox. The pairing must match withCashRuleSwitched, or a switch would
// turn over another method's rule.
bool ExpensePaymentMethod::recordsCash(const QString& code, const StoreUiPreferences& prefs) {
    const QString c = normalize(code);
    if (c == bankAccount) {
        return prefs.postBankAccountPaymentsToCashBox();
    }
    if (c == card) {
        return prefs.postBankPaymentsToCashBox();
    }
    if (c == wallet) {
        return prefs.postWalletPaymentsToCashBox();
    }
    if (c == check) {
        return prefs.postCheckPaymentsToCashBox();
    }
    return true;
}

StoreUiPreferences ExpensePaymentMethod::withCashRuleSwitched(const QString& code, const StoreUiPreferences& p) {
    const QString c = normalize(code);
    // One field at most is set, to the opposite of its value in p. A blank or unknown code counts
    // as cash, sets nothing, and so switches no rule.
    StoreUiPreferences::Changes ch;
    if (c == bankAccount) {
        ch.postBankAccountPaymentsToCashBox = !p.postBankAccountPaymentsToCashBox();
    } else if (c == card) {
        ch.postBankPaymentsToCashBox = !p.postBankPaymentsToCashBox();
    } else if (c == wallet) {
        ch.postWalletPaymentsToCashBox = !p.postWalletPaymentsToCashBox();
    } else if (c == check) {
        ch.postCheckPaymentsToCashBox = !p.postCheckPaymentsToCashBox();
    }
    return p.copyWith(ch);
}

// With "card", English and the capture notes " slip 12 " this gives "Payment method: بطاقة — slip
// 12".
QString ExpensePaymentMethod::composeNotes(const QString& code, bool english, const QString& captureNotes) {
    QString notes = (english ? QStringLiteral("Payment method") : QStringLiteral("طريقة الدفع")) +
                    QStringLiteral(": ") + label(code);
    const QString extra = captureNotes.trimmed();
    if (!extra.isEmpty()) {
        notes += QStringLiteral(" — ") + extra;
    }
    return notes;
}

std::optional<QString> ExpensePaymentMethod::fromNotes(const QString& notes) {
    // The order of this table decides, not the place in the text: notes that hold both بنك and شيك
    // give "check", because شيك is tried first.
    static const std::pair<QString, QString> order[] = {{QStringLiteral("بطاقة"), card},
                                                        {QStringLiteral("محفظة"), wallet},
                                                        {QStringLiteral("شيك"), check},
                                                        {QStringLiteral("بنك"), bankAccount},
                                                        {QStringLiteral("نقدي"), cash}};
    for (const auto& [word, code] : order) {
        if (notes.contains(word)) {
            return code;
        }
    }
    return std::nullopt;
}
