#pragma once

// Which saved documents the invoice editor's strip of recent cards lists:
// sales invoices, price quotes (the sale editor in quote mode) or purchase
// invoices.
enum class RecentInvoicesKind { sales, priceQuotes, purchases };
