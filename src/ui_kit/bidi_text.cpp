/*
 * Prepares text for mixed Arabic and Latin display by adding invisible Unicode direction
 * characters. Marks steer whole lines and number runs, while isolates, added mostly through
 * isolated(), keep a date, amount or name in its own order inside a sentence. Numbers and dates
 * are first written by AmountText and UiDateTimeFormat, then wrapped here. Several overloads
 * without a direction read it from AppLocaleState at the call, so a string already built keeps its
 * old direction.
 */
#include "ui_kit/bidi_text.h"

#include "l10n/amount_text.h"
#include "l10n/app_locale_state.h"
#include "l10n/ui_date_time_format.h"

#include <QRegularExpression>

#include <QStringList>

QString BidiText::paragraphs(const QString& text, Qt::LayoutDirection direction) {
    if (text.isEmpty()) {
        return text;
    }
    const QChar mark = direction == Qt::RightToLeft ? kRightToLeftMark : kLeftToRightMark;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // A line that already starts with this mark is left alone, so a second pass adds nothing.
        // Empty lines get the mark too: "A4", an empty line and "B" come back as three marked
        // lines.
        if (!line.startsWith(mark)) {
            line.prepend(mark);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString BidiText::paragraphs(const QString& text) {
    return paragraphs(text, AppLocaleState::instance().layoutDirection());
}

QString BidiText::leftToRight(const QString& text) {
    return kLeftToRightMark + text + kLeftToRightMark;
}

QString BidiText::unbrokenPath(const QString& path) {
    QString out;
    // Room for the worst case, where a joiner follows every character, plus the two isolates.
    out.reserve(path.size() * 2 + 2);
    out.append(kLeftToRightIsolate);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char(' ')) {
            out.append(kNoBreakSpace);
            continue;
        }
        out.append(c);
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('-')
            || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char(':');
        // A separator at the very end has nothing to be joined to. In "C:\" the colon gets a
        // joiner and the closing backslash does not.
        if (separator && i + 1 < path.size()) {
            out.append(kWordJoiner);
        }
    }
    out.append(kPopDirectionalIsolate);
    return out;
}

QString BidiText::amount(double value, const QString& currency, int decimals) {
    return AmountText::money(value, currency, decimals);
}

QString BidiText::amount(double value, const QString& currency, int decimals, Qt::LayoutDirection direction) {
    return AmountText::money(value, currency, decimals, direction);
}

namespace {
QString isolated(const QString& text, QChar opening) {
    if (text.isEmpty()) {
        return text;
    }
    // Text already wrapped with the same opening is returned as it is, so wrapping twice is
    // harmless. A different opening adds a second layer around the first.
    if (text.front() == opening && text.back() == BidiText::kPopDirectionalIsolate) {
        return text;
    }
    return opening + text + BidiText::kPopDirectionalIsolate;
}
} // namespace

QString BidiText::unit(const QString& text) { return isolated(text, kLeftToRightIsolate); }

QString BidiText::date(const QDateTime& value, const QString& pattern) {
    return value.isValid() ? unit(UiDateTimeFormat::formatCalendarDate(value, pattern)) : QString();
}

QString BidiText::date(const QDate& day, const QString& pattern) {
    return day.isValid() ? date(day.startOfDay(), pattern) : QString();
}

QString BidiText::dateUnits(const QString& text) {
    // The back reference demands the same separator twice, so "2026-12/01" is not taken for a
    // date. The looks behind and ahead refuse a neighbouring digit, which keeps "12026-12-01"
    // whole, and a neighbouring isolate, which keeps a date that is already wrapped from being
    // wrapped again.
    static const QRegularExpression date(
        QStringLiteral("(?<![\\d\\x{2066}])(\\d{4}([-/])\\d{2}\\2\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?)(?![\\d\\x{2069}])"));
    QString out = text;
    out.replace(date, kLeftToRightIsolate + QStringLiteral("\\1") + kPopDirectionalIsolate);
    return out;
}

QString BidiText::percent(double value, int decimals) {
    // Marks are taken out of the number first, so that the sign, the digits and the percent sign
    // are ordered by the one isolate around them. The value is already a percentage; it is not
    // multiplied by 100 here.
    const QString number = AmountText::withoutMarks(AmountText::number(value, decimals));
    return unit(number + QLatin1Char('%'));
}

QString BidiText::amountUnit(const QString& amountText, Qt::LayoutDirection direction) {
    return isolated(amountText, direction == Qt::RightToLeft ? kRightToLeftIsolate : kLeftToRightIsolate);
}

QString BidiText::unbroken(const QString& unitText) {
    QString whole = unitText;
    whole.replace(QLatin1Char(' '), kNoBreakSpace);
    return whole;
}

QString BidiText::amountUnit(const QString& amountText) {
    return amountUnit(amountText, AppLocaleState::instance().layoutDirection());
}

QString BidiText::money(double value, const QString& currency, int decimals, Qt::LayoutDirection direction) {
    const QString word = AmountText::currencyForLanguage(currency, direction == Qt::LeftToRight);
    return amountUnit(AmountText::money(value, word, decimals, direction), direction);
}

QString BidiText::money(double value, const QString& currency, int decimals) {
    return money(value, currency, decimals, AppLocaleState::instance().layoutDirection());
}

QString BidiText::name(const QString& text) { return isolated(text, kFirstStrongIsolate); }

QString BidiText::plain(const QString& text) {
    QString out = AmountText::withoutMarks(text);
    for (const QChar c : {kLeftToRightIsolate, kRightToLeftIsolate, kFirstStrongIsolate, kPopDirectionalIsolate}) {
        out.remove(c);
    }
    // This is not an exact inverse: a no-break space that was in the text from the start becomes a
    // plain space as well.
    out.replace(kNoBreakSpace, QLatin1Char(' '));
    return out;
}

QString BidiText::latinRuns(const QString& text, Qt::LayoutDirection direction) {
    if (direction != Qt::RightToLeft || text.isEmpty()) {
        return text;
    }
    // A number, then one or more Latin words after blanks.
    static const QRegularExpression run(QStringLiteral("\\d+(?:[.,]\\d+)?(?:[ \\x{00A0}]+[A-Za-z][A-Za-z0-9]*)+"));
    QString out;
    out.reserve(text.size() + 8);
    qsizetype last = 0;
    auto it = run.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        // A run with the mark just before it was handled by an earlier pass and is copied
        // unchanged.
        const bool marked = m.capturedStart() > 0 && text.at(m.capturedStart() - 1) == kLeftToRightMark;
        out += marked ? m.captured() : kLeftToRightMark + m.captured() + kLeftToRightMark;
        last = m.capturedEnd();
    }
    // Without a match, last is still 0 and this copies the whole text.
    out += text.mid(last);
    return out;
}

QString BidiText::latinRuns(const QString& text) {
    return latinRuns(text, AppLocaleState::instance().layoutDirection());
}

QString BidiText::forwardArrow(Qt::LayoutDirection direction) {
    return direction == Qt::RightToLeft ? QStringLiteral("\u2190") : QStringLiteral("\u2192");
}

QString BidiText::forwardArrow() { return forwardArrow(AppLocaleState::instance().layoutDirection()); }
