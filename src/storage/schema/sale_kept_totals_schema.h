#pragma once

#include <QSqlDatabase>

// A sale or a purchase moves the stock of each of its products: the
// products' update triggers that keep the branch's stock value and its
// stock figures write each once per product moved, in place of taking the
// old share back and adding the new one.
class SaleKeptTotalsSchema {
public:
    // The two triggers made anew in their present form; the kept rows stay.
    static void upgrade(QSqlDatabase& db);
};
