#pragma once

#include "banking/cheque_draft.h"
#include "banking/finance_account_kind.h"
#include "banking/finance_instrument_pick.h"

#include <QString>
#include <functional>
#include <optional>

class AccountingService;
class QWidget;

// The capture dialogs a new invoice's cheque, wallet and card parts need,
// opened over the parent's window without a loop of their own. Each call
// returns at once; `taken` gets the capture once the dialog closed, none
// when it was cancelled (or, for a wallet or card, when the kind has no
// active account, after a notice that says so).
class InvoicePaymentCaptures {
public:
    static void askCheque(AccountingService& service, QWidget* parent, const QString& drawerName, bool incoming,
                          double amount, std::function<void(std::optional<ChequeDraft>)> taken);
    static void askInstrument(AccountingService& service, QWidget* parent, FinanceAccountKind kind, bool incoming,
                              const QString& partnerName, double amount,
                              std::function<void(std::optional<FinanceInstrumentPick>)> taken);
};
