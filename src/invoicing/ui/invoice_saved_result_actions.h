#pragma once

#include "foundation/document_side.h"
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class AccountingService;
class InvoiceSavedResultDialog;
class QWidget;

// The result dialog of a saved invoice or quote with what its buttons do:
// the A4 preview built from the stored document, printing on the store's
// paper (the print dialog over the result dialog), sharing the PDF, and
// sending it to the partner's chat when the partner has a phone (else the
// share fallback).
class InvoiceSavedResultActions {
public:
    struct Saved {
        QString id;
        QString displayCode;
        // The total as the store writes money.
        QString totalText;
        std::optional<QString> partnerId;
        DocumentSide side = DocumentSide::Sale;
        bool priceQuote = false;
    };

    // Made over the parent, deleted when closed, not yet open. A failure
    // on the way to the chat goes to onFailure.
    static InvoiceSavedResultDialog* makeDialog(QWidget* parent, AccountingService& service, const Saved& saved,
                                                std::function<void(const std::exception&)> onFailure);
};
