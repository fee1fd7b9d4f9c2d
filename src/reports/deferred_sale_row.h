#pragma once

#include "invoicing/invoice_list_row.h"

// A deferred sales invoice of a period: the invoice as the lists read it,
// with what was paid of it and its discount.
struct DeferredSaleRow {
    InvoiceListRow invoice;
    double paidAmount = 0.0;
    double discountAmount = 0.0;
};
