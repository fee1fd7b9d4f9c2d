#pragma once

#include <QStyledItemDelegate>

// A row of a partner's invoice list: the invoice as the list paints it and,
// when the user may modify invoices, an edit button at the row's end whose
// tooltip says it opens the invoice to edit. A tap on the button is a tap on
// the row, which opens the invoice.
class PartnerInvoiceRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The item data role telling that the row offers its edit button.
    static constexpr int kEditableRole = Qt::UserRole + 1;
    static constexpr int kButtonSize = 30;

    explicit PartnerInvoiceRowDelegate(QObject* parent = nullptr);

    static QRect editButtonRect(const QRect& rowRect, bool rightToLeft);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
