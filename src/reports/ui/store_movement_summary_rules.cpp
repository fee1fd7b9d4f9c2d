/*
 * Turns the dashboard's raw numbers into texts, tones, colours and layout figures. Amounts and
 * percentages go through one rounding helper, and the texts with a currency or a count are built
 * on top of its result. A tone is chosen from a number first and mapped to a colour of the current
 * theme afterwards, so thresholds and colours can change separately. Apart from the shared number
 * locale nothing is kept between calls, so they can come in any order.
 */
#include "reports/ui/store_movement_summary_rules.h"

#include "l10n/amount_text.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"

#include <QLocale>
#include <cmath>

using L = AppLocalizations;

namespace {
const QLocale& englishNumbers() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// A value that rounds to zero is written without a minus sign ("0.0",
// never "-0.0"); any other keeps its sign.
QString smdFixed(double value, int decimals) {
    // The check rounds the way the text will: with one decimal -0.04 scales to -0.4 and rounds to
    // zero, so it prints as 0.0, while -0.06 rounds to -1 and keeps its minus.
    const double scale = std::pow(10.0, decimals);
    if (std::abs(std::round(value * scale)) == 0.0) {
        value = 0.0;
    }
    return englishNumbers().toString(value, 'f', decimals);
}
} // namespace

QString StoreMovementSummaryRules::money(double value) { return smdFixed(value, 2); }

QString StoreMovementSummaryRules::moneyText(double value, const QString& currencyCode) {
    // The page reads right to left in both languages.
    return AmountText::withCurrency(money(value), currencyCode.trimmed(), Qt::RightToLeft);
}

namespace {
QString countText(qint64 count, StoreMovementSummaryRules::Counted counted) {
    const bool expenses = counted == StoreMovementSummaryRules::Counted::Expenses;
    const QString word = count == 1 ? (expenses ? L::smdExpenseOne() : L::smdInvoiceOne())
                                    : (expenses ? L::smdExpenseMany() : L::smdInvoiceMany());
    return QString::number(count) + QStringLiteral("  ") + word;
}
} // namespace

QString StoreMovementSummaryRules::pct(double value) { return smdFixed(value, 1); }

QString StoreMovementSummaryRules::withCount(double amount, qint64 count, const QString& currencyCode,
                                            Counted counted) {
    const QString text = moneyText(amount, currencyCode);
    return count < 1 ? text : text + QStringLiteral("  |  ") + countText(count, counted);
}

QString StoreMovementSummaryRules::changeLabel(const std::optional<double>& change) {
    if (!change) {
        return QStringLiteral("—");
    }
    const double p = *change;
    const QString magnitude = pct(std::abs(p));
    // The arrow carries the sign, so the number is printed without it: -12.34 gives "▼ 12.3٪". The
    // limits match changeTone; moving one without the other would let arrow and colour disagree.
    if (p > 0.05) {
        return QStringLiteral("▲ ") + magnitude + QStringLiteral("٪");
    }
    if (p < -0.05) {
        return QStringLiteral("▼ ") + magnitude + QStringLiteral("٪");
    }
    return QStringLiteral("▲ 0.0٪");
}

StoreMovementSummaryRules::Tone StoreMovementSummaryRules::changeTone(const std::optional<double>& change) {
    if (!change) {
        return Tone::Neutral;
    }
    if (*change > 0.05) {
        return Tone::Rise;
    }
    if (*change < -0.05) {
        return Tone::Negative;
    }
    return Tone::Neutral;
}

StoreMovementSummaryRules::Tone StoreMovementSummaryRules::signedTone(double value) {
    return value < -0.0001 ? Tone::Negative : Tone::Normal;
}

QColor StoreMovementSummaryRules::colorOf(Tone tone) {
    const AppStyleColors& c = AppTheme::instance().colors();
    switch (tone) {
    case Tone::Normal:
        return c.smdNormal;
    case Tone::Negative:
        return c.smdNegative;
    case Tone::Rise:
        return c.smdRise;
    case Tone::Neutral:
        return c.smdNeutral;
    }
    return c.smdNormal;
}

// Sales of 200 with a gross of 50 give 25. The guard avoids a division by zero and keeps negative
// sales from flipping the sign.
double StoreMovementSummaryRules::margin(double sales, double gross) { return sales > 0 ? gross / sales * 100.0 : 0.0; }

double StoreMovementSummaryRules::cashShare(double sales, double cashSales) {
    return sales > 0 ? cashSales / sales * 100.0 : 0.0;
}

// Each result divides the six hero tiles evenly, so no row is left part filled.
int StoreMovementSummaryRules::heroColumns(int width) {
    if (width < 560) {
        return 1;
    }
    if (width < 900) {
        return 2;
    }
    if (width < 1280) {
        return 3;
    }
    return 6;
}

int StoreMovementSummaryRules::metricColumns(int width) { return width >= 640 ? 2 : 1; }

bool StoreMovementSummaryRules::rankingsSideBySide(int width) { return width >= 720; }

double StoreMovementSummaryRules::tileWidth(int width, int columns, int gap) {
    if (columns <= 1) {
        return width;
    }
    // Three columns in 920 with a gap of 10 leave (920 - 20) / 3 = 300 each.
    return (width - (columns - 1) * double(gap)) / columns;
}

QList<StoreMovementSummaryRules::MixSegment> StoreMovementSummaryRules::mixSegments(const QList<double>& values) {
    double total = 0;
    for (double v : values) {
        total += v;
    }
    QList<MixSegment> out;
    // Written as a negation so that a total that is not a number also ends here.
    if (!(total > 0)) {
        return out;
    }
    for (int i = 0; i < values.size(); ++i) {
        if (values[i] > 0.0001) {
            // The index is stored because skipped parts leave gaps: 0, 50, 0, 25 gives part 1 with
            // 5000 and part 3 with 2500. The minimum of 1 keeps a tiny part such as 0.001 present.
            out.append({i, std::max<qint64>(1, std::llround(values[i] * 100.0))});
        }
    }
    return out;
}

QString StoreMovementSummaryRules::day(const QDate& d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

QString StoreMovementSummaryRules::rankAmount(double amount, qint64 count, const QString& currencyCode) {
    const QString text = moneyText(amount, currencyCode);
    return count >= 1 ? text + QStringLiteral(" · ") + countText(count, Counted::Invoices) : text;
}
