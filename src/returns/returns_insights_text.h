#pragma once

#include "foundation/document_side.h"
#include "returns/returns_insights.h"

#include <QString>

// How the returns insights read to the owner, the same on screen and on
// paper: the level of the return rate, the one-sentence summary, the rate
// as a figure, the late-returns line and the labels that follow the side
// (sales with customers, purchases with suppliers).
class ReturnsInsightsText {
public:
    // Unavailable: there were returns but no sales (or purchases) in the
    // period, so no rate can be worked out.
    enum class RateLevel { Low, Medium, High, Unavailable };

    // 15 and above is high, 8 up to 15 medium, below 8 low.
    static RateLevel levelOf(double ratePercent);
    static RateLevel rateLevel(const ReturnsInsights& report);
    // Returns in a period without any sales (or purchases) to set them
    // against.
    static bool rateUnavailable(const ReturnsInsights& report);

    // The summary sentence; the first rule that holds wins: no returns,
    // no rate, high, medium, low without late returns, late returns.
    static QString smartInsight(const ReturnsInsights& report);
    // The shortest decimal text that reads back to the same value, with
    // ".0" after a whole number: 15 → "15.0".
    static QString shortestDecimal(double value);
    // The rate figure: one decimal and "٪", or "غير متاحة".
    static QString rateFigure(const ReturnsInsights& report);
    // The late-returns line; empty when the store has no return window.
    static QString lateLine(const ReturnsInsights& report);
    static bool hasLateLine(const ReturnsInsights& report) { return report.returnWindowDays > 0; }

    static QString title(DocumentSide side);
    static QString partnersWord(DocumentSide side);
    static QString firstFigureLabel(DocumentSide side);
    static QString topPartnersTitle(DocumentSide side);
    static QString periodLine(int days);

    // The scale of the reason bars: the largest amount, never below 1.
    static double reasonScale(const ReturnsInsights& report);
    // A reason's bar fill, clamped to 0..1.
    static double reasonFill(double amount, double scale);
    // A name the report could not find reads "-".
    static QString nameOr(const std::optional<QString>& name);
    static QString nameOr(const QString& name);

    // The four figures stand in one row from this width of the list, and
    // the products and partners side by side from the second.
    static constexpr int kFiguresOneRowWidth = 560;
    static constexpr int kColumnsSideBySideWidth = 620;
};
