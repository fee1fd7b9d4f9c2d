/*
 * Reads a workbook into the ordered list of steps an import will carry out, without writing
 * anything. build finds the column layout of each sheet that has rows and hands both to the
 * planner for the kind, which appends to one shared list. Rows become a skip, an error or a
 * record; invoice rows are first gathered into drafts, which follow the skips and errors of their
 * sheet. PlanRowCheck holds the bounds checks the planners share and adds at most one error per
 * row.
 */
#include "importing/excel_import_plan.h"

#include "foundation/perceived_text.h"
#include "importing/excel_cell_reading.h"
#include "importing/excel_column_layout.h"
#include "importing/importing_messages.h"

#include <QHash>

namespace {

// Turns an empty cell into "no value", so that a missing barcode or unit is told apart from a
// given text.
std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The checks of one row: the first value past its bounds gives the row's
// refusal; later checks of the same row are passed over.
class PlanRowCheck {
public:
    explicit PlanRowCheck(int rowNumber) : _row(rowNumber) {}

    // The field argument is the key of the field, passed on to the message.
    void text(const QString& value, int maxLength, const QString& field) {
        if (!_error && PerceivedText::exceeds(value, maxLength)) {
            _error = ImportingMessages::rowTextTooLong(_row, field, maxLength);
        }
    }
    void range(double value, double min, double max, const QString& field) {
        // Written as "not inside" so that NaN, which fails both comparisons, is refused as well.
        // The infinity parseNumber gives for an oversized number is refused here too.
        if (!_error && !(value >= min && value <= max)) {
            _error = ImportingMessages::rowNumberOutOfRange(_row, field, min, max);
        }
    }
    void date(const std::optional<QDateTime>& value) {
        // A missing date passes: expenses keep it empty and invoices fall back to the time of the
        // run.
        if (_error || !value) {
            return;
        }
        const int year = value->date().year();
        if (year < ExcelImportPlan::kMinYear || year > ExcelImportPlan::kMaxYear) {
            _error = ImportingMessages::rowDateOutOfRange(_row, ExcelImportPlan::kMinYear, ExcelImportPlan::kMaxYear);
        }
    }
    // True (and the refusal added) when a check failed.
    bool refused(std::vector<ExcelImportItem>& out) const {
        if (_error) {
            out.emplace_back(ExcelImportRowError{*_error});
        }
        return _error.has_value();
    }

private:
    int _row;
    std::optional<QString> _error;
};

using Plan = ExcelImportPlan;

// The name is the one cell a product needs. Empty prices and quantity read as 0, which is within
// bounds.
void planProducts(const XlsxSheet& sheet, const ExcelColumnLayout& layout, std::vector<ExcelImportItem>& out) {
    for (int r = layout.firstDataRow(); r < sheet.rowCount(); ++r) {
        const XlsxSheet::Row& row = sheet.rows[size_t(r)];
        ExcelProductRow p;
        // Counts from 1: under a header row the first product has r = 1 and reports row 2.
        p.rowNumber = r + 1;
        p.name = ExcelCellReading::cellText(row, layout.column(QStringLiteral("name")));
        // Comes before the other cells are read, so a row without a name is a skip and not an
        // error, whatever else it holds.
        if (p.name.isEmpty()) {
            out.emplace_back(ExcelImportSkip{});
            continue;
        }
        p.barcode = nonEmpty(ExcelCellReading::cellText(row, layout.column(QStringLiteral("barcode"))));
        p.unitName = nonEmpty(ExcelCellReading::cellText(row, layout.column(QStringLiteral("unit"))));
        p.salePrice = ExcelCellReading::cellNumber(row, layout.column(QStringLiteral("sale")));
        p.costPrice = ExcelCellReading::cellNumber(row, layout.column(QStringLiteral("cost")));
        p.quantity = ExcelCellReading::cellNumber(row, layout.column(QStringLiteral("qty")));
        // The order of the checks decides which message is shown: a row with both a name that is
        // too long and a negative price reports the name.
        PlanRowCheck check(p.rowNumber);
        check.text(p.name, Plan::kMaxNameLength, QStringLiteral("name"));
        check.text(p.barcode.value_or(QString()), Plan::kMaxBarcodeLength, QStringLiteral("barcode"));
        check.text(p.unitName.value_or(QString()), Plan::kMaxUnitLength, QStringLiteral("unit"));
        check.range(p.salePrice, 0, Plan::kMaxAmount, QStringLiteral("sale"));
        check.range(p.costPrice, 0, Plan::kMaxAmount, QStringLiteral("cost"));
        // A quantity below zero corrects the stock of a product already there.
        check.range(p.quantity, -Plan::kMaxQuantity, Plan::kMaxQuantity, QStringLiteral("qty"));
        // refused has already added the error, so the row only has to be left here.
        if (check.refused(out)) {
            continue;
        }
        out.emplace_back(std::move(p));
    }
}

// Serves customers and suppliers alike; the items do not say which they are, so whoever writes
// them has to know the kind of the import.
void planPartners(const XlsxSheet& sheet, const ExcelColumnLayout& layout, std::vector<ExcelImportItem>& out) {
    for (int r = layout.firstDataRow(); r < sheet.rowCount(); ++r) {
        const XlsxSheet::Row& row = sheet.rows[size_t(r)];
        ExcelPartnerRow p;
        p.rowNumber = r + 1;
        p.name = ExcelCellReading::cellText(row, layout.column(QStringLiteral("name")));
        if (p.name.isEmpty()) {
            out.emplace_back(ExcelImportSkip{});
            continue;
        }
        p.phone = ExcelCellReading::cellText(row, layout.column(QStringLiteral("phone")));
        p.address = ExcelCellReading::cellText(row, layout.column(QStringLiteral("address")));
        p.partnerNumber = ExcelCellReading::cellText(row, layout.column(QStringLiteral("number")));
        p.creditLimit = ExcelCellReading::cellNumber(row, layout.column(QStringLiteral("credit")));
        PlanRowCheck check(p.rowNumber);
        check.text(p.name, Plan::kMaxNameLength, QStringLiteral("name"));
        check.text(p.phone, Plan::kMaxPhoneLength, QStringLiteral("phone"));
        check.text(p.address, Plan::kMaxAddressLength, QStringLiteral("address"));
        check.text(p.partnerNumber, Plan::kMaxNumberLength, QStringLiteral("number"));
        // An empty credit cell reads as 0 and passes; a negative limit is refused.
        check.range(p.creditLimit, 0, Plan::kMaxAmount, QStringLiteral("credit"));
        if (check.refused(out)) {
            continue;
        }
        out.emplace_back(std::move(p));
    }
}

void planExpenses(const XlsxSheet& sheet, const ExcelColumnLayout& layout, std::vector<ExcelImportItem>& out) {
    for (int r = layout.firstDataRow(); r < sheet.rowCount(); ++r) {
        const XlsxSheet::Row& row = sheet.rows[size_t(r)];
        ExcelExpenseRow e;
        e.rowNumber = r + 1;
        e.title = ExcelCellReading::cellText(row, layout.column(QStringLiteral("title")));
        if (e.title.isEmpty()) {
            out.emplace_back(ExcelImportSkip{});
            continue;
        }
        e.amount = ExcelCellReading::cellNumber(row, layout.column(QStringLiteral("amount")));
        // Refuses zero and negative amounts and, since they read as 0, empty or unreadable cells.
        // Infinity passes this test and is stopped by the range check below.
        if (!(e.amount > 0)) {
            out.emplace_back(ExcelImportRowError{ImportingMessages::rowInvalidAmount(e.rowNumber)});
            continue;
        }
        e.notes = ExcelCellReading::cellText(row, layout.column(QStringLiteral("notes")));
        e.date = ExcelCellReading::cellDate(row, layout.column(QStringLiteral("date")));
        PlanRowCheck check(e.rowNumber);
        check.text(e.title, Plan::kMaxNameLength, QStringLiteral("title"));
        // The amount is above zero by now, so only the upper bound can still refuse it.
        check.range(e.amount, 0, Plan::kMaxAmount, QStringLiteral("amount"));
        check.text(e.notes, Plan::kMaxNotesLength, QStringLiteral("notes"));
        check.date(e.date);
        if (check.refused(out)) {
            continue;
        }
        out.emplace_back(std::move(e));
    }
}

// Groups rows into invoices in one pass. Skips and errors are added at once, drafts after the last
// row, in the order their first accepted row appeared. The lookup lives for one sheet, so the same
// invoice number on two sheets gives two invoices.
void planInvoices(const XlsxSheet& sheet, const ExcelColumnLayout& layout, bool purchase, const QDateTime& now,
                  std::vector<ExcelImportItem>& out) {
    const QString partnerKey = purchase ? QStringLiteral("supplier") : QStringLiteral("customer");
    std::vector<ExcelInvoiceDraft> drafts;
    // Maps a key to an index, not a pointer, because adding a draft can move the vector's
    // elements.
    QHash<QString, size_t> byKey;
    for (int r = layout.firstDataRow(); r < sheet.rowCount(); ++r) {
        const XlsxSheet::Row& row = sheet.rows[size_t(r)];
        const int rowNumber = r + 1;
        const QString product = ExcelCellReading::cellText(row, layout.column(QStringLiteral("product")));
        if (product.isEmpty()) {
            out.emplace_back(ExcelImportSkip{});
            continue;
        }
        const double qty = ExcelCellReading::cellNumber(row, layout.column(QStringLiteral("qty")));
        const double price = ExcelCellReading::cellNumber(row, layout.column(QStringLiteral("price")));
        // An empty or unreadable quantity reads as 0 and is refused here with its own message,
        // whereas a price of 0 is accepted.
        if (!(qty > 0)) {
            out.emplace_back(ExcelImportRowError{ImportingMessages::rowInvalidQuantity(rowNumber)});
            continue;
        }
        const QString number = ExcelCellReading::cellText(row, layout.column(QStringLiteral("invoice")));
        const std::optional<QDateTime> cellDate = ExcelCellReading::cellDate(row, layout.column(QStringLiteral("date")));
        const QString partner = ExcelCellReading::cellText(row, layout.column(partnerKey));
        const QString payment = ExcelCellReading::cellText(row, layout.column(QStringLiteral("payment")));
        PlanRowCheck check(rowNumber);
        check.text(product, Plan::kMaxNameLength, QStringLiteral("product"));
        check.range(qty, 0, Plan::kMaxQuantity, QStringLiteral("qty"));
        check.range(price, 0, Plan::kMaxAmount, QStringLiteral("price"));
        check.text(number, Plan::kMaxNumberLength, QStringLiteral("invoice"));
        check.text(partner, Plan::kMaxNameLength, partnerKey);
        check.date(cellDate);
        // A refused row costs only its own line. The other rows with its key are still gathered,
        // and if it came first, the next accepted row supplies the invoice's date, partner and
        // payment type.
        if (check.refused(out)) {
            continue;
        }
        // The bounds were checked on the cell's own date, so the fallback is not tested. Undated
        // rows share the one time given to build and so fall on the same day.
        const QDateTime date = cellDate.value_or(now);
        // With a number, the number alone decides. Without one, rows of the same day and partner
        // belong together: 5 March 2024, "Partner A" and "Sheet1" give "d:2024-03-05|p:Partner
        // A|Sheet1". The prefixes keep the two forms of key apart.
        const QString key = !number.isEmpty()
                                ? QStringLiteral("inv:") + number
                                : QStringLiteral("d:") + date.toString(QStringLiteral("yyyy-MM-dd")) +
                                      QStringLiteral("|p:") + partner + QLatin1Char('|') + sheet.name;
        auto it = byKey.constFind(key);
        size_t index = 0;
        if (it == byKey.constEnd()) {
            ExcelInvoiceDraft d;
            d.invoiceNumber = number;
            d.invoiceDate = date;
            d.partnerName = partner;
            // Read for a new draft only; payment texts on later rows of the same invoice are
            // ignored.
            d.paymentType = ExcelCellReading::parsePaymentType(payment);
            drafts.push_back(std::move(d));
            index = drafts.size() - 1;
            byKey.insert(key, index);
        } else {
            index = *it;
        }
        // Repeated products are not merged; two rows with the same product give two lines.
        drafts[index].lines.push_back({product, qty, price});
    }
    // A draft is created together with its first line, so no invoice without lines gets here.
    for (ExcelInvoiceDraft& d : drafts) {
        out.emplace_back(std::move(d));
    }
}

} // namespace

// Items follow the order of the sheets in the workbook. A workbook without rows gives an empty
// list.
std::vector<ExcelImportItem> ExcelImportPlan::build(const XlsxWorkbook& workbook, ExcelImportKind kind,
                                                    const QDateTime& now) {
    std::vector<ExcelImportItem> out;
    const std::vector<ExcelImportField> fields = ExcelImportKinds::fields(kind);
    for (const XlsxSheet& sheet : workbook.sheets) {
        if (sheet.rows.empty()) {
            continue;
        }
        // Detected for each sheet anew, so sheets with different column orders, or with and
        // without a header row, can be mixed in one workbook.
        const ExcelColumnLayout layout = ExcelColumnLayout::detect(sheet, fields);
        switch (kind) {
        case ExcelImportKind::Products:
            planProducts(sheet, layout, out);
            break;
        case ExcelImportKind::Customers:
        case ExcelImportKind::Suppliers:
            planPartners(sheet, layout, out);
            break;
        case ExcelImportKind::Expenses:
            planExpenses(sheet, layout, out);
            break;
        case ExcelImportKind::Purchases:
        case ExcelImportKind::Sales:
            planInvoices(sheet, layout, kind == ExcelImportKind::Purchases, now, out);
            break;
        }
    }
    return out;
}
