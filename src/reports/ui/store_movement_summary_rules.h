#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

struct StoreMovementDashboard;

// The small rules of the store-movement dashboard: money, percent and count
// texts, the change label and its colour, the signed colour of a figure,
// the insight figures and the column counts of its grids. Plain functions,
// so the tests check them without a screen.
class StoreMovementSummaryRules {
public:
    // What a count counts: invoices, or expenses.
    enum class Counted { Invoices, Expenses };

    // "#,##0.00" with comma grouping and Western digits; then a blank and
    // the trimmed currency code when there is one, by the program's one rule
    // of amounts (a negative number keeps its minus at its left).
    static QString money(double value);
    static QString moneyText(double value, const QString& currencyCode);
    // "#,##0.0" (a negative value keeps its minus sign).
    static QString pct(double value);

    // The money text, then "  |  N  فاتورة" (one) or "فواتير" (more) when
    // the count is 1 or more ("مصروف" or "مصروفات" for expenses).
    static QString withCount(double amount, qint64 count, const QString& currencyCode,
                             Counted counted = Counted::Invoices);

    // The change label: "—" without a comparison, "▲ x٪" above +0.05,
    // "▼ x٪" below −0.05, otherwise "▲ 0.0٪".
    static QString changeLabel(const std::optional<double>& change);
    enum class Tone { Normal, Negative, Rise, Neutral };
    static Tone changeTone(const std::optional<double>& change);
    // Negative below −0.0001, else Normal.
    static Tone signedTone(double value);
    static QColor colorOf(Tone tone);

    // Margin (gross ÷ sales × 100) and cash share (cash sales ÷ sales ×
    // 100); both 0 when there are no sales above 0.
    static double margin(double sales, double gross);
    static double cashShare(double sales, double cashSales);

    // Hero columns: 1 below 560, 2 below 900, 3 below 1280, else 6.
    static int heroColumns(int width);
    // Metric grids: 2 columns from 640, else 1.
    static int metricColumns(int width);
    // The two ranking cards side by side from 720.
    static bool rankingsSideBySide(int width);
    // The width of one tile with the given columns and a gap of 10.
    static double tileWidth(int width, int columns, int gap = 10);

    // A mix-bar segment: the part's index and its relative width
    // max(1, round(value × 100)); parts of 0.0001 or less get none. An empty
    // list when the parts' total is not above 0 (one plain bar then).
    struct MixSegment {
        int part = 0;
        qint64 flex = 0;
        bool operator==(const MixSegment&) const = default;
    };
    static QList<MixSegment> mixSegments(const QList<double>& values);

    // "yyyy/MM/dd".
    static QString day(const QDate& day);
    // The rank line's amount: the money text, then " · " and the count of
    // invoices with its word when it is 1 or more.
    static QString rankAmount(double amount, qint64 count, const QString& currencyCode);
};
