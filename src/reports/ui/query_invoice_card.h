#pragma once

#include "printing/report_row.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// One invoice of the invoice browser: its code, date, partner, payment chip
// and total. The comfort layout puts the total large at the far end; the
// dense one (grids and small windows) keeps two tight lines. Tappable only
// when the browser can open invoices and the row has an id.
class QueryInvoiceCard : public QFrame {
    Q_OBJECT
public:
    QueryInvoiceCard(const ReportRow& invoice, bool sales, bool dense, bool tappable, QWidget* parent = nullptr);

    QString invoiceId() const { return _id; }
    bool isTappable() const { return _tappable; }
    bool isDense() const { return _dense; }
    QString codeText() const;
    QString partnerText() const { return _partner; }
    QString dateText() const { return _date; }
    QString paymentText() const { return _payment; }
    QString totalText() const { return _total; }

    // The chip colour of a stored payment type after normalisation.
    static QColor paymentChipColor(const QString& paymentType);
    // "yyyy-MM-dd" of an ISO-8601 date or date-time; another text as it
    // is; "-" when empty.
    static QString formatInvoiceDate(const QVariant& value);

Q_SIGNALS:
    void activated(const QString& invoiceId);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* chip(const QString& text, const QColor& color, bool small);

    QString _id;
    QString _code;
    QString _partner;
    QString _date;
    QString _payment;
    QString _total;
    bool _dense;
    bool _tappable;
};
