#pragma once

#include "returns/return_partner_row.h"

#include <QFrame>
#include <vector>

class QListWidget;

// The list of partners that floats over the returns desk under its partner
// field: a name per row, its phone under it when it has one, every row as
// tall as its lines in the list's font, the list at most 220 tall.
class ReturnsDeskPartnerOverlay : public QFrame {
    Q_OBJECT
public:
    // `desk` is the widget it floats over.
    explicit ReturnsDeskPartnerOverlay(QWidget* desk);

    // Fills the list with the rows and lays it under `anchor`, as wide as
    // it, over everything else.
    void showRows(const std::vector<ReturnPartnerRow>& rows, const QWidget* anchor);
    QListWidget* list() const { return _list; }

Q_SIGNALS:
    // A row pressed (a press picks before the partner field loses its
    // focus); sent once the press is over, since picking refills the list.
    void rowPressed(int row);

private:
    QListWidget* _list = nullptr;
};
