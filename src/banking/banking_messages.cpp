/*
 * Gives the banking code its refusal sentences by forwarding each call to AppLocalizations, and
 * keeps no text itself.
 */
#include "banking/banking_messages.h"

#include "l10n/app_localizations.h"

QString BankingMessages::bankNameRequired() {
    return AppLocalizations::bankingMsgBankNameRequired();
}
QString BankingMessages::walletNameRequired() {
    return AppLocalizations::bankingMsgWalletNameRequired();
}
QString BankingMessages::cardNameRequired() {
    return AppLocalizations::bankingMsgCardNameRequired();
}
// Thrown by the writer of bank movements; the writer for wallets and cards uses the sentence
// below.
QString BankingMessages::bankMovementAmountInvalid() {
    return AppLocalizations::bankingMsgBankMovementAmountInvalid();
}
QString BankingMessages::movementAmountInvalid() {
    return AppLocalizations::bankingMsgMovementAmountInvalid();
}
// Also used when a delete or a balance correction finds no such account in the session's branch.
QString BankingMessages::accountNotFound() {
    return AppLocalizations::bankingMsgAccountNotFound();
}

QString BankingMessages::chequeNumberRequired() {
    return AppLocalizations::bankingMsgChequeNumberRequired();
}
QString BankingMessages::drawerNameRequired() {
    return AppLocalizations::bankingMsgDrawerNameRequired();
}
// This text has no bankingMsg prefix, so a search for that prefix misses it.
QString BankingMessages::chequeNotFound() {
    return AppLocalizations::chdNotFound();
}
QString BankingMessages::collectIncomingOnly() {
    return AppLocalizations::bankingMsgCollectIncomingOnly();
}
QString BankingMessages::cashOutgoingOnly() {
    return AppLocalizations::bankingMsgCashOutgoingOnly();
}
QString BankingMessages::chequeNeedsBank() {
    return AppLocalizations::bankingMsgChequeNeedsBank();
}

QString BankingMessages::chequeDataRequired() {
    return AppLocalizations::bankingMsgChequeDataRequired();
}
QString BankingMessages::chooseCard() {
    return AppLocalizations::bankingMsgChooseCard();
}
QString BankingMessages::chooseWallet() {
    return AppLocalizations::bankingMsgChooseWallet();
}

// Handed to the permission check before an account is saved or deleted or its balance corrected.
QString BankingMessages::accountsChangeRefused() {
    return AppLocalizations::bankAccountsChangeRefused();
}
