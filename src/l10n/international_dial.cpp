/*
 * Cleans typed calling codes, tests their shape and finds their entries in the table of
 * DialCodeTable. The functions keep no state and do not call each other, so a caller wanting a
 * cleaned and checked code normalizes first and then tests the result.
 */
#include "l10n/international_dial.h"


namespace {
// Narrower than QChar::isDigit, which also accepts Arabic-Indic digits; those are dropped by the
// clean-ups here.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

QString InternationalDial::normalize(const QString& text) {
    QString compact;
    for (const QChar c : text.trimmed()) {
        if (!c.isSpace() && c != QLatin1Char('-')) {
            compact += c;
        }
    }
    if (compact.isEmpty()) {
        return {};
    }
    if (compact.startsWith(QLatin1String("00"))) {
        compact = QLatin1Char('+') + compact.mid(2);
    } else if (!compact.startsWith(QLatin1Char('+'))) {
        compact.prepend(QLatin1Char('+'));
    }
    // A text without digits still leaves the sign: "abc" becomes "+abc" and then "+", which
    // isLikely rejects for its length.
    QString out;
    for (const QChar c : compact) {
        if (c == QLatin1Char('+')) {
            if (out.isEmpty()) {
                out += c;
            }
        } else if (isAsciiDigit(c)) {
            out += c;
        }
    }
    return out;
}

bool InternationalDial::isLikely(const QString& text) {
    // The upper bound of 16 is the plus sign and 15 digits.
    if (text.size() < 2 || text.size() > 16 || text.at(0) != QLatin1Char('+')) {
        return false;
    }
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!isAsciiDigit(text.at(i))) {
            return false;
        }
    }
    return true;
}

std::optional<CountryInfo> InternationalDial::countryFromDial(const QString& text) {
    QString cleaned;
    for (const QChar c : text) {
        if (isAsciiDigit(c) || c == QLatin1Char('+')) {
            cleaned += c;
        }
    }
    if (cleaned.isEmpty()) {
        return std::nullopt;
    }
    // Plus signs further in are kept, so "970+" becomes "+970+" and finds nothing.
    if (!cleaned.startsWith(QLatin1Char('+'))) {
        cleaned.prepend(QLatin1Char('+'));
    }
    return DialCodeTable::countryByDial(cleaned);
}

std::optional<AuthDialCodeOption> InternationalDial::optionForCode(const QString& code) {
    for (const AuthDialCodeOption& o : DialCodeTable::authDialCodeOptions()) {
        if (o.code == code) {
            return o;
        }
    }
    return std::nullopt;
}

QList<AuthDialCodeOption> InternationalDial::search(const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return DialCodeTable::authDialCodeOptions();
    }
    QList<AuthDialCodeOption> out;
    for (const AuthDialCodeOption& o : DialCodeTable::authDialCodeOptions()) {
        if (o.nameAr.toLower().contains(q) || o.nameEn.toLower().contains(q) || o.code.contains(q)) {
            out.append(o);
        }
    }
    return out;
}
