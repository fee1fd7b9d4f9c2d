#pragma once

#include <QStringList>

// The outcome of one import run: records created (invoices count whole),
// rows or invoices not imported, and the error texts in the order met.
struct ExcelImportResult {
    int imported = 0;
    int skipped = 0;
    QStringList errors;

    bool hasErrors() const { return !errors.isEmpty(); }
};
