#pragma once

#include "invoicing/quote_print.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The price-quote document on A4: a title, the header lines (notice,
// number, customer, date, subtotal, tax, total, amount in words) and the
// lines table closed by the subtotal, tax and total rows. Arabic right to
// left, or English left to right.
class QuotePdfBuilder {
public:
    static QByteArray build(const QuotePrint& quote, bool english,
                            const QDateTime& now = QDateTime::currentDateTime());

    static QString title(bool english);
    static QStringList headerLines(const QuotePrint& quote, bool english, const QDateTime& now);
    static QStringList columns(bool english);
    // The printed rows followed by the figures rows.
    static QList<QStringList> tableRows(const QuotePrint& quote, bool english);
    // "15" or "7.50": the rate as the figures lines write it.
    static QString percentText(double percent);
};
