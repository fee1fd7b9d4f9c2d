#pragma once

#include "foundation/book_limits.h"
#include "importing/excel_import_item.h"
#include "importing/excel_import_kind.h"
#include "importing/xlsx_workbook.h"

#include <QDateTime>
#include <vector>

// Reads a decoded workbook into the steps of an import of one kind, in the
// order a run meets them: sheets in workbook order, rows in order, and for
// invoices each sheet's rows first, then its invoices in the order their
// first rows came. Nothing is written here.
//
// Every value is checked against its bounds before anything is written: a
// text longer than its field's cap, a price or amount that is negative or
// past kMaxAmount, a quantity past kMaxQuantity (below zero only where a
// product's stock is corrected), or a date outside kMinYear..kMaxYear
// refuses its row with the row number and the reason; the other rows go on.
class ExcelImportPlan {
public:
    // The bounds every writer of the books holds to.
    static constexpr int kMaxNameLength = BookLimits::kMaxNameLength;
    static constexpr int kMaxUnitLength = 50;
    static constexpr int kMaxBarcodeLength = 64;
    static constexpr int kMaxPhoneLength = 40;
    static constexpr int kMaxAddressLength = 300;
    static constexpr int kMaxNumberLength = 50;
    static constexpr int kMaxNotesLength = BookLimits::kMaxNotesLength;
    static constexpr double kMaxAmount = BookLimits::kMaxAmount;
    static constexpr double kMaxQuantity = BookLimits::kMaxQuantity;
    static constexpr int kMinYear = BookLimits::kMinYear;
    static constexpr int kMaxYear = BookLimits::kMaxYear;

    // now dates the invoice rows without a readable date.
    static std::vector<ExcelImportItem> build(const XlsxWorkbook& workbook, ExcelImportKind kind,
                                              const QDateTime& now = QDateTime::currentDateTime());
};
