#pragma once

#include "printing/report_row.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The finance reports as one kind of document: an A4 table in Arabic, right
// to left, under the store name, the title and an optional subtitle, with
// the summary rows under the table (the last one emphasised). The columns
// are the keys of the first row; no rows print "لا توجد بيانات".
class FinanceTablePdf {
public:
    struct Document {
        QString title;
        QString subtitle;
        QList<ReportRow> rows;
        QList<QStringList> summaryRows;
    };
    // Where a screen hands its finished document; the preview by default,
    // tests keep the document instead.
    using Sink = std::function<void(QWidget* parent, const Document& document)>;

    static QByteArray build(const Document& document, const QString& storeName);
    // Builds the document under the store's name and opens the report
    // preview (print, save, share). Failures are thrown to the caller.
    static void preview(QWidget* parent, const Document& document, const QString& storeName);
};
