#pragma once

#include "printing/report_row.h"
#include "reports/invoice_list_query.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

class QWidget;

// The PDF (or the spreadsheet) of an invoice browser's whole period: every
// invoice the payment filter lists, loaded on screen or not, as a
// five-column table (number, date, total, payment, partner) under the
// browser's title. A long period is read on a worker's own connection and
// laid out there, with a progress window whose cancel stops the work.
class InvoiceBrowserPdf {
public:
    enum class Output { pdf, spreadsheet };
    struct Input {
        InvoiceListQuery::Scope scope;
        bool english = false;
        QString title;
        Output output = Output::pdf;
    };
    struct Built {
        QByteArray bytes;
        QString failure;
        bool cancelled = false;
        qint64 rows = 0;
    };
    using Progress = std::function<void(qint64 read, qint64 total)>;

    // One invoice row as the PDF prints it, keyed by the Arabic column
    // labels in column order.
    static ReportRow pdfRow(const InvoiceListRow& invoice, bool sales);
    // Reads the list on `db` and builds the document (the PDF, or the XLSX
    // workbook of the same rows); `progress` hears of
    // every 250 rows read, `cancel` is looked at before each row and before
    // the pages are laid out.
    static Built build(QSqlDatabase& db, const Input& input, const Progress& progress, const std::atomic_bool& cancel);
    // build() on a connection of the calling thread to the scope's file.
    static Built buildOnOwnConnection(const Input& input, const Progress& progress, const std::atomic_bool& cancel);

    // build() on a worker behind a progress window with a cancel button;
    // done gets the bytes on the interface thread once they are ready. It
    // is not called when the user cancelled or the build failed (each told
    // in a snack bar), nor when the parent closed meanwhile.
    using Done = std::function<void(const QByteArray& bytes)>;
    static void buildWithProgress(QWidget* parent, const Input& input, const Done& done);

    static constexpr int kProgressStep = 250;
};
