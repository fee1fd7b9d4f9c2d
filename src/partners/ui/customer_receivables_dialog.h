#pragma once

#include "partners/receivables_split_row.h"

#include <QDialog>
#include <functional>
#include <vector>

// The customers who owe the store as cards: the summary (customers,
// deferred, opening/cash, total) and one card per customer with its split;
// its header button previews the list as a PDF.
class CustomerReceivablesDialog : public QDialog {
    Q_OBJECT
public:
    CustomerReceivablesDialog(std::vector<ReceivablesSplitRow> rows, std::function<QString(double)> format,
                              std::function<void(QWidget*)> openPdf, QWidget* parent = nullptr);
    struct Totals {
        double deferred = 0;
        double openingCash = 0;
        double total = 0;
    };
    static Totals totalsOf(const std::vector<ReceivablesSplitRow>& rows);
};
