/*
 * Works out how one figure moved between two months: the percentage, the arrow's direction, the
 * kind of text and the heights of two bars. of() computes all of this once, and text() later turns
 * the stored kind and change into a localized sentence. The last functions hold the width
 * thresholds of the layout.
 */
#include "reports/ui/month_comparison_figures.h"

#include "l10n/app_localizations.h"
#include "ui_kit/bidi_text.h"

#include <algorithm>
#include <cmath>

using L = AppLocalizations;

MonthComparisonFigures MonthComparisonFigures::of(double current, double previous) {
    MonthComparisonFigures f;
    f.current = current;
    f.previous = previous;
    const bool zeroBase = std::abs(previous) < kEpsilon;
    const bool zeroNow = std::abs(current) < kEpsilon;
    if (!zeroBase) {
        // Dividing by the absolute value keeps the sign right for negative bases: from −200 to
        // −100 is 100 ÷ 200 × 100 = +50.
        f.change = (current - previous) / std::abs(previous) * 100.0;
        f.textKind = TextKind::ChangePercent;
    } else if (zeroNow) {
        f.change = 0;
        f.textKind = TextKind::NoData;
    } else {
        f.change = current > 0 ? 100.0 : -100.0;
        f.textKind = TextKind::ActivityThisMonth;
    }
    f.direction = f.change > 0.0001 ? Direction::Up : (f.change < -0.0001 ? Direction::Down : Direction::Flat);
    const double m = std::max(current, previous);
    // Both bars share one scale: 200 against 50 gives 50 and 12.5. A value of 10 against 200 would
    // be 2.5 and is raised to 6, as are zero and negative values. If neither month is above the
    // epsilon, both bars keep their minimum.
    if (m > kEpsilon) {
        const double scale = kBarArea / m;
        f.currentBar = std::clamp(current * scale, kMinBar, kBarArea);
        f.previousBar = std::clamp(previous * scale, kMinBar, kBarArea);
    }
    return f;
}

QString MonthComparisonFigures::changePercentText(double x) {
    QString number = QString::number(x, 'f', 1);
    // Rounding −0.04 to one decimal gives "-0.0"; it is shown as "+0.0".
    if (number == QStringLiteral("-0.0")) {
        number = QStringLiteral("0.0");
    }
    const QString signedNumber =
        (x >= 0 || number == QStringLiteral("0.0") ? QStringLiteral("+") : QString()) + number;
    // The signed percentage is one unit of the sentence, so its sign keeps
    // to the number's left in Arabic.
    const QString percent = signedNumber + QLatin1Char('%');
    return L::monthChangePctText(signedNumber).replace(percent, BidiText::unit(percent));
}

QString MonthComparisonFigures::text() const {
    switch (textKind) {
    case TextKind::NoData:
        return L::monthNoData();
    case TextKind::ActivityThisMonth:
        return L::monthActivityThis();
    case TextKind::ChangePercent:
        return changePercentText(change);
    }
    return {};
}

int MonthComparisonFigures::cardsPerRow(int windowWidth) { return windowWidth >= 720 ? 4 : 2; }

double MonthComparisonFigures::cardAspect(int cardsPerRow) { return cardsPerRow >= 4 ? 0.85 : 0.74; }

bool MonthComparisonFigures::opensAsPage(int windowWidth) { return windowWidth < 900; }
