/*
 * Shows the invoice lines as a scrolling column of cards, or a hint when there are none, and
 * passes the cards' signals on unchanged. Both setCards and showEmptyHint append to the column, so
 * clear() has to come before either one when the content is replaced.
 */
#include "invoicing/ui/invoice_line_cards_area.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

InvoiceLineCardsArea::InvoiceLineCardsArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("invoiceLineCards"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(this);
    _column = new QVBoxLayout(host);
    _column->setContentsMargins(10, 10, 10, 10);
    _column->setSpacing(8);
    setWidget(host);
}

void InvoiceLineCardsArea::clear() {
    // takeAt hands over the layout item but not its widget, so each is disposed of separately; the
    // closing stretch is an item without a widget. The widget goes by deleteLater because the call
    // may come from a signal of the very card being removed.
    while (QLayoutItem* item = _column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
}

void InvoiceLineCardsArea::showEmptyHint(const QString& text) {
    auto* hint = new QLabel(text, widget());
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color:%1;font-size:15px;padding:30px;")
                            .arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    _column->addWidget(hint);
    _column->addStretch(1);
}

void InvoiceLineCardsArea::setCards(const std::vector<InvoiceLineCard::Values>& cards) {
    for (const InvoiceLineCard::Values& v : cards) {
        auto* card = new InvoiceLineCard(v, widget());
        connect(card, &InvoiceLineCard::deleteRequested, this, &InvoiceLineCardsArea::deleteRequested);
        connect(card, &InvoiceLineCard::unitRequested, this, &InvoiceLineCardsArea::unitRequested);
        connect(card, &InvoiceLineCard::quantityCommitted, this, &InvoiceLineCardsArea::quantityCommitted);
        connect(card, &InvoiceLineCard::priceCommitted, this, &InvoiceLineCardsArea::priceCommitted);
        _column->addWidget(card);
    }
    // The stretch takes the height left over, so a few cards stay at the top instead of spreading
    // out.
    _column->addStretch(1);
}
