#pragma once

// Which book a document belongs to: a sale (to a customer) or a purchase
// (from a supplier). Invoices, returns, their instruments and their screens
// take it where they differ by side.
enum class DocumentSide { Sale, Purchase };
