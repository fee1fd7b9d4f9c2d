#pragma once

#include <QString>

// The refusal texts of the banking area (accounts, movements, cheques and
// settlements), in the interface language.
class BankingMessages {
public:
    static QString bankNameRequired();
    static QString walletNameRequired();
    static QString cardNameRequired();
    // A movement of no amount (1e-9 or less); any other amount the books
    // refuse gets the amount rule's sentence.
    static QString bankMovementAmountInvalid();
    static QString movementAmountInvalid();
    // An update named an account that is not in the working branch.
    static QString accountNotFound();

    static QString chequeNumberRequired();
    static QString drawerNameRequired();
    static QString chequeNotFound();
    static QString collectIncomingOnly();
    static QString cashOutgoingOnly();
    static QString chequeNeedsBank();

    static QString chequeDataRequired();
    static QString chooseCard();
    static QString chooseWallet();

    // A bank, wallet or card write refused to the session's role.
    static QString accountsChangeRefused();
};
