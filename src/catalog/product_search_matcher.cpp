#include "catalog/product_search_matcher.h"

namespace {
// Plain ASCII and the Arabic block fold the same here as in the index:
// ASCII letters to lower case, Arabic unchanged (no alef or hamza forms are
// merged, harakat separate tokens).
bool foldsLocally(char32_t c) { return c < 0x80 || (c >= 0x0600 && c <= 0x06FF); }

bool isTokenChar(char32_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return false;
    }
}
} // namespace

QStringList ProductSearchMatcher::tokensOf(const QString& text, bool* unsure) {
    QStringList out;
    QString current;
    *unsure = false;
    for (char32_t c : text.toUcs4()) {
        if (!foldsLocally(c)) {
            *unsure = true;
            return {};
        }
        if (isTokenChar(c)) {
            if (c >= 'A' && c <= 'Z') {
                c = c - 'A' + 'a';
            }
            current.append(QString::fromUcs4(&c, 1));
        } else if (!current.isEmpty()) {
            out << current;
            current.clear();
        }
    }
    if (!current.isEmpty()) {
        out << current;
    }
    return out;
}

std::optional<ProductSearchMatcher> ProductSearchMatcher::forQuery(const QString& trimmedQuery) {
    bool unsure = false;
    QStringList tokens = tokensOf(trimmedQuery, &unsure);
    if (unsure || tokens.isEmpty()) {
        return std::nullopt;
    }
    return ProductSearchMatcher(std::move(tokens));
}

ProductSearchMatcher::Verdict ProductSearchMatcher::columnMatches(const QString& text) const {
    // Most rows of a walk do not match: a text that folds here and does not
    // hold the first typed token anywhere is rejected without cutting it up.
    bool local = true;
    for (const QChar ch : text) {
        if (!foldsLocally(ch.unicode())) {
            local = false;
            break;
        }
    }
    if (!local) {
        return Verdict::Unsure;
    }
    if (!text.contains(_tokens.front(), Qt::CaseInsensitive)) {
        return Verdict::NoMatch;
    }
    bool unsure = false;
    const QStringList column = tokensOf(text, &unsure);
    if (unsure) {
        return Verdict::Unsure;
    }
    const qsizetype k = _tokens.size();
    for (qsizetype start = 0; start + k <= column.size(); ++start) {
        bool all = true;
        for (qsizetype i = 0; i < k && all; ++i) {
            const QString& have = column.at(start + i);
            all = i + 1 < k ? have == _tokens.at(i) : have.startsWith(_tokens.at(i));
        }
        if (all) {
            return Verdict::Match;
        }
    }
    return Verdict::NoMatch;
}

ProductSearchMatcher::Verdict ProductSearchMatcher::matches(const QString& name, const QString& barcode) const {
    const Verdict byName = columnMatches(name);
    if (byName == Verdict::Match) {
        return byName;
    }
    const Verdict byBarcode = columnMatches(barcode);
    if (byBarcode == Verdict::Match) {
        return byBarcode;
    }
    return byName == Verdict::Unsure || byBarcode == Verdict::Unsure ? Verdict::Unsure : Verdict::NoMatch;
}
