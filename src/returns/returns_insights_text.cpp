/*
 * Chooses the wording and levels of the returns insights from the figures alone, without keeping
 * state. Whether a rate exists at all is decided in rateUnavailable(), which the level, the
 * summary sentence and the printed figure consult before they read the percentage. The remaining
 * functions pick labels by side, scale the reason bars and replace blank names.
 */
#include "returns/returns_insights_text.h"

#include "foundation/book_limits.h"
#include "l10n/app_localizations.h"
#include "returns/returns_manager_search.h"

#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {
// A total at or below this step counts as nothing sold.
constexpr double insightsKNoSales = BookLimits::kFinestStep;
} // namespace

// The lower bounds are inclusive: 15.0 is High, 14.99 and 8.0 are Medium, 7.99 is Low.
ReturnsInsightsText::RateLevel ReturnsInsightsText::levelOf(double ratePercent) {
    if (ratePercent >= 15.0) {
        return RateLevel::High;
    }
    if (ratePercent >= 8.0) {
        return RateLevel::Medium;
    }
    return RateLevel::Low;
}

// A period with neither sales nor returns is not unavailable: its rate of 0 is shown as an
// ordinary low rate.
bool ReturnsInsightsText::rateUnavailable(const ReturnsInsights& report) {
    return report.salesTotal <= insightsKNoSales && (report.returnsCount > 0 || report.returnsTotal > insightsKNoSales);
}

ReturnsInsightsText::RateLevel ReturnsInsightsText::rateLevel(const ReturnsInsights& report) {
    return rateUnavailable(report) ? RateLevel::Unavailable : levelOf(report.returnRatePercent);
}

QString ReturnsInsightsText::shortestDecimal(double value) { return ReturnsManagerSearch::shortestDecimal(value); }

// The bounds 15 and 8 repeat those of levelOf() and must change with them. Late returns are
// mentioned only under a low rate: 9 percent with 4 late returns gives the medium sentence, 3
// percent with 4 gives the late one.
QString ReturnsInsightsText::smartInsight(const ReturnsInsights& report) {
    if (report.returnsCount <= 0) {
        return L::riInsightNone();
    }
    if (rateUnavailable(report)) {
        return report.side == DocumentSide::Sale ? L::riInsightNoSales() : L::riInsightNoPurchases();
    }
    const double rate = report.returnRatePercent;
    if (rate >= 15.0) {
        return L::riInsightHigh(shortestDecimal(rate));
    }
    if (rate >= 8.0) {
        return L::riInsightMedium();
    }
    if (report.lateReturnsCount < 1) {
        return L::riInsightLow();
    }
    return L::riInsightLate(static_cast<int>(report.lateReturnsCount));
}

QString ReturnsInsightsText::rateFigure(const ReturnsInsights& report) {
    if (rateUnavailable(report)) {
        return L::riRateNotAvailable();
    }
    // The rounding is for display only. The level is taken from the unrounded rate, so 14.96
    // prints as 15.0 and still counts as Medium.
    return L::riPercent(QString::number(report.returnRatePercent, 'f', 1));
}

QString ReturnsInsightsText::lateLine(const ReturnsInsights& report) {
    if (!hasLateLine(report)) {
        return {};
    }
    const int days = static_cast<int>(report.returnWindowDays);
    return report.lateReturnsCount < 1 ? L::riLateNone(days)
                                       : L::riLateSome(days, static_cast<int>(report.lateReturnsCount));
}

QString ReturnsInsightsText::title(DocumentSide side) {
    return side == DocumentSide::Sale ? L::riTitleSale() : L::riTitlePurchase();
}

QString ReturnsInsightsText::partnersWord(DocumentSide side) {
    return side == DocumentSide::Sale ? L::riPartnersSale() : L::riPartnersPurchase();
}

QString ReturnsInsightsText::firstFigureLabel(DocumentSide side) {
    return side == DocumentSide::Sale ? L::riSalesTotal() : L::riPurchasesTotal();
}

QString ReturnsInsightsText::topPartnersTitle(DocumentSide side) {
    return L::riTopPartners(partnersWord(side));
}

QString ReturnsInsightsText::periodLine(int days) { return L::riLastDays(days); }

double ReturnsInsightsText::reasonScale(const ReturnsInsights& report) {
    // Starting from 1 keeps the divisor above zero when there are no reasons or only tiny amounts.
    double scale = 1.0;
    for (const ReturnReasonRow& row : report.reasons) {
        scale = std::max(scale, row.amount);
    }
    return scale;
}

double ReturnsInsightsText::reasonFill(double amount, double scale) {
    // The negated test also catches a scale that is not a number. Otherwise 50 on a scale of 200
    // fills 0.25, and a negative amount fills 0.
    if (!(scale > 0) || !std::isfinite(amount)) {
        return 0;
    }
    return std::clamp(amount / scale, 0.0, 1.0);
}

QString ReturnsInsightsText::nameOr(const std::optional<QString>& name) {
    return nameOr(name.value_or(QString()));
}

QString ReturnsInsightsText::nameOr(const QString& name) {
    const QString t = name.trimmed();
    return t.isEmpty() ? QStringLiteral("-") : t;
}
