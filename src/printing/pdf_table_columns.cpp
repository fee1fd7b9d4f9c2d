#include "printing/pdf_table_columns.h"

#include <algorithm>

namespace {
double sum(const QList<double>& values) {
    double s = 0;
    for (double v : values) {
        s += v;
    }
    return s;
}

// The content widths when each column is cut down to `level`, but never
// below its floor nor above its longest word.
QList<double> atLevel(const QList<PdfTableColumns::Need>& needs, double level, double minScale) {
    QList<double> out;
    out.reserve(needs.size());
    for (const auto& n : needs) {
        out << std::max(n.longestWord * minScale, std::min(n.longestWord, level));
    }
    return out;
}
} // namespace

PdfTableColumns::Fit PdfTableColumns::fit(const QList<Need>& needs, double width, double paddingX,
                                          double tightPaddingX, double minScale) {
    const bool lists = std::any_of(needs.begin(), needs.end(), [](const Need& n) { return n.keepLines; });
    if (!lists) {
        return fitWords(needs, width, paddingX, tightPaddingX, minScale);
    }
    // The list columns' entries are taken as single words, as wide as the
    // widest that still leaves every other word whole: first their whole
    // entries, else the widest share between their longest word and their
    // longest entry found by halving.
    const auto withEntriesAt = [&needs](double share) {
        QList<Need> out = needs;
        for (Need& n : out) {
            if (n.keepLines) {
                n.longestWord = std::max(n.longestWord, n.longestWord + (n.natural - n.longestWord) * share);
            }
        }
        return out;
    };
    Fit whole = fitWords(withEntriesAt(1.0), width, paddingX, tightPaddingX, minScale);
    if (!whole.breaksWords()) {
        return whole;
    }
    Fit best = fitWords(withEntriesAt(0.0), width, paddingX, tightPaddingX, minScale);
    if (best.breaksWords()) {
        return best;
    }
    double lo = 0;
    double hi = 1;
    for (int step = 0; step < 20; ++step) {
        const double mid = (lo + hi) / 2;
        Fit tried = fitWords(withEntriesAt(mid), width, paddingX, tightPaddingX, minScale);
        if (tried.breaksWords()) {
            hi = mid;
        } else {
            lo = mid;
            best = std::move(tried);
        }
    }
    return best;
}

PdfTableColumns::Fit PdfTableColumns::fitWords(const QList<Need>& needs, double width, double paddingX,
                                               double tightPaddingX, double minScale) {
    Fit f;
    const qsizetype n = needs.size();
    if (n == 0) {
        return f;
    }
    QList<double> words;
    QList<double> naturals;
    for (const Need& need : needs) {
        words << std::max(0.0, need.longestWord);
        naturals << std::max({0.0, need.natural, need.longestWord});
    }
    f.paddingX = paddingX;
    if (sum(words) + double(n) * 2 * paddingX > width) {
        f.paddingX = std::min(paddingX, tightPaddingX);
    }
    const double avail = std::max(0.0, width - double(n) * 2 * f.paddingX);
    QList<double> content(n, 0.0);
    f.scales = QList<double>(n, 1.0);
    f.breakInsideWords = QList<bool>(n, false);
    const double allNatural = sum(naturals);
    const double allWords = sum(words);
    if (allNatural <= avail) {
        // Everything on one line; the room left is shared alike.
        const double extra = (avail - allNatural) / double(n);
        for (qsizetype i = 0; i < n; ++i) {
            content[i] = naturals[i] + extra;
        }
    } else if (allWords <= avail) {
        // Each column its longest word; the room left goes to the columns
        // whose values are longer, in proportion to what they lack.
        double lacking = 0;
        for (qsizetype i = 0; i < n; ++i) {
            lacking += naturals[i] - words[i];
        }
        const double extra = avail - allWords;
        for (qsizetype i = 0; i < n; ++i) {
            content[i] = words[i] + (lacking > 0 ? extra * (naturals[i] - words[i]) / lacking : extra / double(n));
        }
    } else {
        QList<PdfTableColumns::Need> wordNeeds;
        for (double w : words) {
            wordNeeds << Need{w, w};
        }
        const double floorSum = sum(atLevel(wordNeeds, 0, minScale));
        if (floorSum > avail) {
            // Too wide even at the smallest type: the columns of single
            // words (numbers, codes) keep their floor width and the text
            // columns share the rest, breaking words; when the single-word
            // columns alone do not fit, every column is squeezed.
            double fixed = 0;
            double textWords = 0;
            QList<bool> single(n, false);
            for (qsizetype i = 0; i < n; ++i) {
                single[i] = naturals[i] <= words[i] + 0.5;
                (single[i] ? fixed : textWords) += words[i] * minScale;
            }
            const bool textGives = textWords > 0 && fixed < avail;
            const double textShare = textGives ? (avail - fixed) / textWords : 0;
            const double squeeze = floorSum > 0 ? avail / floorSum : 0;
            for (qsizetype i = 0; i < n; ++i) {
                f.scales[i] = minScale;
                if (textGives) {
                    content[i] = words[i] * minScale * (single[i] ? 1.0 : textShare);
                    f.breakInsideWords[i] = !single[i];
                } else {
                    content[i] = words[i] * minScale * squeeze;
                    f.breakInsideWords[i] = true;
                }
            }
        } else {
            // The widest columns come down to a common level first.
            double lo = 0;
            double hi = *std::max_element(words.begin(), words.end());
            for (int step = 0; step < 60; ++step) {
                const double mid = (lo + hi) / 2;
                (sum(atLevel(wordNeeds, mid, minScale)) > avail ? hi : lo) = mid;
            }
            content = atLevel(wordNeeds, lo, minScale);
            for (qsizetype i = 0; i < n; ++i) {
                f.scales[i] = words[i] > 0 ? std::min(1.0, content[i] / words[i]) : 1.0;
            }
        }
    }
    f.widths.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        f.widths << content[i] + 2 * f.paddingX;
    }
    return f;
}
