#pragma once

#include "foundation/book_limits.h"

#include <QString>

// One figure of the month comparison: this month against the previous one.
//
// The change is (cur − prev) ÷ |prev| × 100, so its sign follows the
// direction of the figure also when the previous value is negative. From a
// zero base (|prev| below kEpsilon) there is nothing to divide by: the change
// takes the sign of the current value (±100, or 0 when the current value is
// zero too) and the text gives no percentage ("Activity this month", or "No
// data in either period"). One epsilon decides both the direction and the
// text, so a figure never reads "no data" with a falling arrow.
class MonthComparisonFigures {
public:
    static constexpr double kEpsilon = BookLimits::kFinestStep;
    static constexpr double kBarArea = 50;
    static constexpr double kMinBar = 6;

    enum class Direction { Up, Down, Flat };
    enum class TextKind { NoData, ChangePercent, ActivityThisMonth };

    double current = 0;
    double previous = 0;
    double change = 0;
    Direction direction = Direction::Flat;
    TextKind textKind = TextKind::NoData;
    double currentBar = kMinBar;  // height in the 50-high bar area
    double previousBar = kMinBar;

    static MonthComparisonFigures of(double current, double previous);
    // The chip's text in the interface language.
    QString text() const;
    // "Change +12.5%" / "تغيّر +12.5%": "+" when x is 0 or more, one decimal.
    static QString changePercentText(double x);

    // Cards in a row: 4 from a window 720 wide, else 2; width ÷ height of a
    // card 0.85 with four, 0.74 with two.
    static int cardsPerRow(int windowWidth);
    static double cardAspect(int cardsPerRow);
    // Below 900 the comparison opens as a full page, else as a dialog.
    static bool opensAsPage(int windowWidth);
};
