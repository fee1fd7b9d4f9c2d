#pragma once

#include "invoicing/ui/invoice_line_card.h"

#include <QScrollArea>
#include <vector>

class QVBoxLayout;

// The lines of the invoice on a compact window: one card per line in a
// vertical scroll, or a hint while there are none. What a card's fields
// and buttons ask is reported with the line's index.
class InvoiceLineCardsArea : public QScrollArea {
    Q_OBJECT
public:
    explicit InvoiceLineCardsArea(QWidget* parent = nullptr);

    // Takes every card or hint away.
    void clear();
    void showEmptyHint(const QString& text);
    void setCards(const std::vector<InvoiceLineCard::Values>& cards);

Q_SIGNALS:
    void deleteRequested(int index);
    void unitRequested(int index);
    void quantityCommitted(int index, const QString& text);
    void priceCommitted(int index, const QString& text);

private:
    QVBoxLayout* _column = nullptr;
};
