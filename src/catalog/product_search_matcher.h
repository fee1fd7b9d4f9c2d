#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// Decides in memory whether a product's name or barcode matches what the
// user typed, the way the product full-text index does: the text is cut
// into tokens (runs of letters and digits; marks such as Arabic harakat and
// punctuation separate them), compared without regard to ASCII case, and
// the typed tokens must appear one after another in the column, the last
// one as a prefix. Text outside the plain ASCII and Arabic ranges (accented
// Latin, other scripts) folds in ways only the index knows, so for those
// the matcher answers "unsure" and the caller asks the index.
class ProductSearchMatcher {
public:
    enum class Verdict { NoMatch, Match, Unsure };

    // Empty when the typed text has no token or holds text only the index
    // can fold; then the full-text query must answer.
    static std::optional<ProductSearchMatcher> forQuery(const QString& trimmedQuery);

    Verdict matches(const QString& name, const QString& barcode) const;

    // The typed tokens, folded, in order; the last one is a prefix.
    const QStringList& tokens() const { return _tokens; }

    // Where one token lies in a folded text.
    struct TokenSpan {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    // Cuts a text into its tokens by the rules above: *folded receives the
    // text with ASCII letters in lower case (the same length), *spans the
    // tokens in it. False, with both left undefined, when the text holds a
    // character only the index can fold.
    static bool foldedTokens(QStringView text, QString* folded, std::vector<TokenSpan>* spans);

private:
    explicit ProductSearchMatcher(QStringList tokens) : _tokens(std::move(tokens)) {}
    // The tokens of a column, or empty with unsure set when it holds text
    // the matcher does not fold.
    static QStringList tokensOf(const QString& text, bool* unsure);
    Verdict columnMatches(const QString& text) const;

    QStringList _tokens;
};
