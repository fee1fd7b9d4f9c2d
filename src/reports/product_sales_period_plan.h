#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// How the sales of a period from one calendar day to another are read for
// profit by product: as whole years and whole months of the kept product
// sales, added or taken away, and stretches of stored stamps read from the
// invoices themselves. Together the pieces hold exactly the stamps the text
// range from the first day's midnight to the last day's 23:59:59.999 holds.
//
// Every calendar year of the period is read either on its own (its whole
// months, and the days of a month cut by the period) or as the kept year
// less what the period leaves out of it, whichever reads fewer rows by the
// day weights (a day's sales; a day without any counts for nothing); each
// month cut by the period likewise, as its days or as the kept month less
// the other days.
class ProductSalesPeriodPlan {
public:
    struct Piece {
        enum class Kind { keptYear, keptMonth, stamps };
        Kind kind = Kind::stamps;
        int sign = 1;
        // keptYear: YYYY; keptMonth: YYYY-MM.
        QString period;
        // stamps: the stored stamps from `from` to `to`, each bound taken or
        // left out as its flag says.
        QString from;
        bool fromIncluded = true;
        QString to;
        bool toIncluded = false;
    };

    // The pieces of the period; none when the last day lies before the
    // first. `dayWeights` holds a weight per day of the calendar years the
    // period touches (absent days weigh nothing).
    static QList<Piece> of(const QDate& first, const QDate& last, const QHash<QDate, double>& dayWeights);
};
