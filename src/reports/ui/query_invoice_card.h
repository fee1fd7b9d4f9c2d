#pragma once

#include "invoicing/invoice_list_row.h"

#include <QColor>
#include <QPixmap>
#include <QFrame>
#include <QString>

// One invoice of the invoice browser: its code, date, partner, payment chip
// and total. The comfort layout puts the total large at the far end; the
// dense one (grids and small windows) keeps two tight lines. Tappable only
// when the browser can open invoices and the row has an id.
//
// The card draws its texts, chip and bar itself: a page of 80 cards is then
// 80 widgets, not 80 times ten labels with a style sheet each.
class QueryInvoiceCard : public QFrame {
    Q_OBJECT
public:
    QueryInvoiceCard(const InvoiceListRow& invoice, bool sales, bool dense, bool tappable, QWidget* parent = nullptr);

    QString invoiceId() const { return _id; }
    bool isTappable() const { return _tappable; }
    bool isDense() const { return _dense; }
    QString codeText() const;
    QString partnerText() const { return _partner; }
    QString dateText() const { return _date; }
    QString paymentText() const { return _payment; }
    QString totalText() const { return _total; }
    // The first line as the card writes it ("فاتورة " and the code, then
    // the date in the comfort layout).
    QString headText() const;
    // Whether the card ends with the chevron of a tappable card.
    bool showsChevron() const { return _tappable; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The chip colour of a stored payment type after normalisation.
    static QColor paymentChipColor(const QString& paymentType);
    // "yyyy-MM-dd" of an ISO-8601 date or date-time; another text as it
    // is; "-" when empty.
    static QString formatInvoiceDate(const QVariant& value);

Q_SIGNALS:
    void activated(const QString& invoiceId);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Metrics;
    const Metrics& metrics() const;
    // The widths every layout has beside its texts: margins, bar, gaps,
    // total and chevron.
    int fixedWidths() const;
    void measure() const;
    QPixmap framePixmap(const QRect& chip) const;
    QString chevronText() const;

    QString _id;
    QString _code;
    QString _head;
    QString _partner;
    QString _date;
    QString _payment;
    QString _total;
    QColor _accent;
    bool _dense;
    bool _tappable;
    bool _hovered = false;
    // The widths of the texts in their fonts, measured with the size hint.
    struct Widths {
        int head = 0;
        int partner = 0;
        int payment = 0;
        int date = 0;
        int total = 0;
        int chevron = 0;
    };
    mutable Widths _widths;
    mutable QSize _hint;
    mutable QSize _minimumHint;
};
