#pragma once

#include <QString>
#include <optional>

// What the bank, wallet and card capture dialogs hand back: the chosen
// account, the reference the user typed, the card fee (only for card
// collections, else 0) and optional notes.
struct FinanceInstrumentPick {
    QString accountId;
    std::optional<QString> referenceNumber;
    double feeAmount = 0;
    std::optional<QString> notes;
};
