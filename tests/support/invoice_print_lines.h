#pragma once

#include "invoicing/invoice_print_line.h"

#include <QString>

// A printed invoice line named after its product (the name is its id too),
// its total quantity × price, in the unit "حبة".
InvoicePrintLine invoicePrintLine(const QString& name, double qty, double price);
