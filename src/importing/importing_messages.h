#pragma once

#include <QString>

// The texts of the spreadsheet import: its refusals and the row and invoice
// errors of a run (Arabic in both interface languages, as the result card
// lists them).
class ImportingMessages {
public:
    static QString noImportPermission();
    static QString fileMissing();
    static QString notXlsxWorkbook();
    static QString workbookDamaged();
    static QString workbookTooLarge();
    static QString templateFailed();
    static QString rowInvalidAmount(int rowNumber);
    static QString rowInvalidQuantity(int rowNumber);
    static QString rowFailed(int rowNumber, const QString& failure);
    static QString invoiceFailed(const QString& label, const QString& failure);
    static QString productCreateFailed(const QString& productName);
};
