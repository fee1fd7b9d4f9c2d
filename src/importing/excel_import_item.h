#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// One step of an import run, read from the workbook before anything is
// written: a row passed over, a row refused with its error, or a record to
// write (a product, a customer or supplier, an expense, a whole invoice).
struct ExcelImportSkip {};

struct ExcelImportRowError {
    QString text;
};

struct ExcelProductRow {
    int rowNumber = 0;
    QString name;
    std::optional<QString> barcode;
    std::optional<QString> unitName;
    double salePrice = 0;
    double costPrice = 0;
    double quantity = 0;
};

struct ExcelPartnerRow {
    int rowNumber = 0;
    QString name;
    QString phone;
    QString address;
    QString partnerNumber;
    double creditLimit = 0;
};

struct ExcelExpenseRow {
    int rowNumber = 0;
    QString title;
    double amount = 0;
    std::optional<QDateTime> date;
    QString notes;
};

struct ExcelInvoiceLineDraft {
    QString productName;
    double quantity = 0;
    double unitPrice = 0;
};

// An invoice gathered from the rows that share its key; the first row gives
// its number, date, partner and payment type.
struct ExcelInvoiceDraft {
    QString invoiceNumber;
    QDateTime invoiceDate;
    QString partnerName;
    QString paymentType;
    std::vector<ExcelInvoiceLineDraft> lines;
};

using ExcelImportItem = std::variant<ExcelImportSkip, ExcelImportRowError, ExcelProductRow, ExcelPartnerRow,
                                     ExcelExpenseRow, ExcelInvoiceDraft>;
