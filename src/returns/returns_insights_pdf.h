#pragma once

#include "foundation/document_side.h"
#include "returns/returns_insights.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

// What the printed returns insights need besides the figures: the money
// format of the amounts, the store's name (none when it could not be read)
// and the time of printing.
struct ReturnsInsightsPdfInput {
    ReturnsInsights report;
    std::function<QString(double)> money;
    QString storeName;
    QDateTime printedAt;
};

// The returns insights as one A4 document, right to left: the store and
// the title, the period and the time of printing, the summary sentence in
// its box, the four figures, the late-returns line when the store has a
// return window, then the reasons, the most returned products, the
// partners with most returns and the repeated returns, each a table or its
// one-line text when empty. A long report runs on to further pages.
class ReturnsInsightsPdf {
public:
    static QByteArray build(const ReturnsInsightsPdfInput& input);
    // The title with "_" for spaces, the time and ".pdf"
    // ("returns_insights" when the title cleans to nothing).
    static QString fileName(DocumentSide side, const QDateTime& now = QDateTime::currentDateTime());
    // The rows of each table as printed, first column first.
    static QList<QStringList> reasonRows(const ReturnsInsightsPdfInput& input);
    static QList<QStringList> productRows(const ReturnsInsightsPdfInput& input);
    static QList<QStringList> partnerRows(const ReturnsInsightsPdfInput& input);
    static QList<QStringList> alertRows(const ReturnsInsightsPdfInput& input);
};
