#pragma once

#include "foundation/document_side.h"

// The side a data row's sale flag names (true: a sale).
inline DocumentSide sideOf(bool sale) {
    return sale ? DocumentSide::Sale : DocumentSide::Purchase;
}
