#pragma once

#include <QString>

// The branch's capital at one moment, from five all-time figures: the cash
// box balance (in less out), the stock valued at cost, and the recorded
// sales, purchases and expenses. Everything else is derived from them.
struct CapitalSnapshot {
    double cash = 0.0;
    double stock = 0.0;
    double sales = 0.0;
    double purchases = 0.0;
    double expenses = 0.0;

    // Cash plus stock.
    double workingCapital() const;
    // |cash| over |cash| + |stock|, within 0..1; a half when both are 0
    // (or a figure is not a finite number).
    double cashShare() const;
    double stockShare() const;
    // The widths of the split bar, cash to stock: each share in thousandths,
    // at least 1, so a tiny share still shows a sliver.
    int cashBarWeight() const;
    int stockBarWeight() const;
    // The legend's percentages, each rounded on its own (so they may add up
    // to 99 or 101).
    int cashPercent() const;
    int stockPercent() const;
    // Sales less purchases less expenses, over the whole life of the branch.
    double operatingNet() const;
    bool operatingNetRising() const { return operatingNet() >= 0; }
    // Cash plus stock when that is above zero, else 0.
    double zakatBase() const;
    // The zakat estimate (ZakatEstimate): 2.5 % of the base, in cents.
    double zakat() const;

    // A figure as the page and its PDF write it: Western digits, "," between
    // thousands, "." before the decimals, at most three decimals (trailing
    // zeros dropped), a left-to-right mark before a minus sign, no currency.
    static QString figureText(double value);

    bool operator==(const CapitalSnapshot&) const = default;
};
