/*
 * Cuts typed text and product columns into folded tokens and decides whether the typed ones stand
 * next to each other in a column. The query and both columns pass through foldedTokens, so the
 * same characters split and fold alike on both sides. forQuery hands out a matcher only when it
 * has at least one token, which columnMatches relies on when it takes the first. A character
 * outside ASCII and the Arabic block makes a column unsure, and matches then weighs the verdicts
 * of name and barcode.
 */
#include "catalog/product_search_matcher.h"

namespace {
// Plain ASCII and the Arabic block fold the same here as in the index:
// ASCII letters to lower case, Arabic unchanged (no alef or hamza forms are
// merged, harakat separate tokens).
bool foldsLocally(char32_t c) { return c < 0x80 || (c >= 0x0600 && c <= 0x06FF); }

// Goes by Unicode category. Harakat are nonspacing marks and fall to the default, so they split a
// word, while the tatweel (U+0640) is a modifier letter and stays inside its token.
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

// Whether each character of the Arabic block is part of a token.
struct ArabicTokenChars {
    // Indexed by the offset from U+0600: the digit U+0660 is entry 0x60.
    bool token[0x100];
    ArabicTokenChars() {
        for (char32_t c = 0; c < 0x100; ++c) {
            token[c] = isTokenChar(0x0600 + c);
        }
    }
};
} // namespace

// One pass, with start at -1 while outside a token. "AB-12" gives the folded text "ab-12" and the
// spans {0, 2} and {3, 2}.
bool ProductSearchMatcher::foldedTokens(QStringView text, QString* folded, std::vector<TokenSpan>* spans) {
    static const ArabicTokenChars arabic;
    folded->resize(text.size());
    spans->clear();
    QChar* out = folded->data();
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        bool token = false;
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') {
                c = char16_t(c - 'A' + 'a');
                token = true;
            } else {
                token = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
            }
        } else if (c >= 0x0600 && c <= 0x06FF) {
            token = arabic.token[c - 0x0600];
        } else {
            // Surrogate halves end here too, so a character outside the basic plane is never
            // folded by halves.
            return false;
        }
        // Separators are copied as well, which keeps every span's position valid in both texts.
        out[i] = QChar(c);
        if (token) {
            if (start < 0) {
                start = i;
            }
        } else if (start >= 0) {
            spans->push_back({start, i - start});
            start = -1;
        }
    }
    // A token that runs to the end of the text meets no separator to close it.
    if (start >= 0) {
        spans->push_back({start, text.size() - start});
    }
    return true;
}

QStringList ProductSearchMatcher::tokensOf(const QString& text, bool* unsure) {
    QString folded;
    std::vector<TokenSpan> spans;
    *unsure = !foldedTokens(text, &folded, &spans);
    QStringList out;
    if (*unsure) {
        return out;
    }
    out.reserve(qsizetype(spans.size()));
    for (const TokenSpan& t : spans) {
        out << folded.mid(t.start, t.length);
    }
    return out;
}

std::optional<ProductSearchMatcher> ProductSearchMatcher::forQuery(const QString& trimmedQuery) {
    bool unsure = false;
    QStringList tokens = tokensOf(trimmedQuery, &unsure);
    // Text made only of separators, such as "--", gives no token and so no matcher.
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
    // Passing this test is not yet a match: "xab" holds "ab", but its token does not start with
    // it.
    if (!text.contains(_tokens.front(), Qt::CaseInsensitive)) {
        return Verdict::NoMatch;
    }
    bool unsure = false;
    const QStringList column = tokensOf(text, &unsure);
    if (unsure) {
        return Verdict::Unsure;
    }
    const qsizetype k = _tokens.size();
    // Tries each run of k neighbouring tokens. For "red ap" against "Big red apple", start 0 fails
    // on "big" and start 1 matches. A column with fewer than k tokens never enters the loop.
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

// The barcode is tried even when the name is unsure, since a sure match there settles the answer.
// The columns are never joined, so typed tokens cannot begin in the name and end in the barcode.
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
