#pragma once

#include "banking/cheque_draft.h"

#include <QString>
#include <optional>

// How an expense is paid, as its form captured it: in cash, from a bank
// account, by card, from a wallet (each with the account chosen, the
// reference and the notes of the capture) or by an outgoing cheque.
struct ExpensePayment {
    enum class Instrument { cash, bankAccount, card, wallet, cheque };

    Instrument instrument = Instrument::cash;
    // The bank account, card or wallet paid from.
    QString accountId;
    std::optional<QString> referenceNumber;
    // What the capture dialog noted; it follows the method in the expense's notes.
    QString captureNotes;
    // The cheque as drawn (cheque only).
    std::optional<ChequeDraft> cheque;

    static ExpensePayment inCash() { return {}; }
    static ExpensePayment fromAccount(Instrument instrument, QString accountId,
                                      std::optional<QString> referenceNumber = std::nullopt,
                                      QString captureNotes = {}) {
        ExpensePayment p;
        p.instrument = instrument;
        p.accountId = std::move(accountId);
        p.referenceNumber = std::move(referenceNumber);
        p.captureNotes = std::move(captureNotes);
        return p;
    }
    static ExpensePayment byCheque(ChequeDraft draft) {
        ExpensePayment p;
        p.instrument = Instrument::cheque;
        p.cheque = std::move(draft);
        return p;
    }
};
