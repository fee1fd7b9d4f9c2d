#pragma once

#include "invoicing/invoice_line_input.h"

#include <QString>
#include <vector>

// The lines of one original invoice that one save of the returns desk takes
// back: they become one return.
struct ReturnSaveGroup {
    QString originalInvoiceId;
    std::vector<InvoiceLineInput> lines;
};
