#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_list_row.h"

#include <functional>
#include <optional>

class AccountingService;
class ReturnsDeskDialog;
class QWidget;

// The ways into the returns desk. Each checks the create-returns right
// first (refused with a 4-second snack bar over the context, before any
// dialog opens), opens the desk over the context's window and returns at
// once (the desk goes when it is closed), and catches and shows any failure
// on the way.
class ReturnsDeskOpener {
public:
    struct Options {
        std::optional<InvoiceListRow> initialInvoice;
        std::function<void()> onSaved;
        // Runs on the desk before it is shown (the tests script it there).
        std::function<void(ReturnsDeskDialog&)> prepare;
        // Runs once the road is over: when the desk has closed, or at once
        // when it was refused or failed to open.
        std::function<void()> closed;
    };
    // The desk of one side (the invoice editor's returns action).
    static void open(AccountingService& service, QWidget* context, DocumentSide side,
                     const EditorMoneyFormat& money, const Options& options = {});
    // The desk opened on one saved invoice (a list's "return" entry):
    // refused as well when nothing of it is left to return.
    static void openForInvoice(AccountingService& service, QWidget* context, const InvoiceListRow& invoice,
                               DocumentSide side, const Options& options = {});
};
