#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_list_row.h"

#include <QFrame>
#include <QSize>

class QLabel;

// One saved document of the recent-invoices strip: "#" and its display
// number with the payment-type chip, the partner (the walk-in caption when
// there is none), the total and the day and time it was dated. A tap or
// Enter asks for its sheet.
class RecentInvoiceCard : public QFrame {
    Q_OBJECT
public:
    RecentInvoiceCard(const InvoiceListRow& row, DocumentSide side, bool dense,
                      const EditorMoneyFormat& money, QWidget* parent = nullptr);

    static QSize cardSize(bool dense) { return dense ? QSize(156, 104) : QSize(168, 108); }
    // "yyyy-MM-dd · HH:mm" of a stored invoice date; the current time when
    // the text is no date.
    static QString dateText(const QString& invoiceDate);
    // The partner's name, else the walk-in customer or supplier.
    static QString partnerText(const InvoiceListRow& row, DocumentSide side);
    // The text cut to at most `lines` lines of `width` pixels, the last
    // one ending in an ellipsis when the text goes on.
    static QString elideToLines(const QString& text, const QFont& font, int width, int lines);

    const InvoiceListRow& row() const { return _row; }
    QString numberText() const;
    QString partnerShown() const;
    QString totalText() const;
    QString paymentText() const;
    QString dateShown() const;

Q_SIGNALS:
    void tapped(const InvoiceListRow& row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitPartner();
    int partnerLines() const;

    InvoiceListRow _row;
    DocumentSide _side = DocumentSide::Sale;
    bool _dense = false;
    QString _partner;
    QLabel* _number = nullptr;
    QLabel* _payment = nullptr;
    QLabel* _partnerLabel = nullptr;
    QLabel* _total = nullptr;
    QLabel* _date = nullptr;
};
