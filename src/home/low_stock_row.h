#pragma once

// The home's low-stock list reads the rows the dashboard readers give.
#include "reports/low_stock_row.h"
