/*
 * Finds colour literals by pattern, not by parsing C++. literalsIn first splits a source into
 * layers of equal length, then runs each rule on the layer where its match means something, sorts
 * the spans and drops those lying inside another. check walks the screen sources, feeds each to
 * literalsIn and sets the hits against the allowances. Offsets are the shared currency: a match
 * found in one layer is cut out of another at the same position.
 */
#include "support/colour_literal_scan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {
// One source text in three layers of its length and lines: `plain` without
// its comments; `code` as plain with the insides of string and character
// literals blanked; `texts` the string literals alone (quotes kept), the
// rest blanked.
struct ColourScanLayers {
    // All three keep the length of the source, so one offset means the same character in each. A
    // change that inserts or removes characters breaks every reported literal.
    QString plain, code, texts;
};

bool colourScanWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// R"( at i, alone or after an encoding prefix (u8R", LR").
bool colourScanRawStringAt(const QString& text, qsizetype i) {
    if (text[i] != QLatin1Char('R') || i + 1 >= text.size() || text[i + 1] != QLatin1Char('"'))
        return false;
    qsizetype start = i;
    // With u8R"( and i at the R, start moves back two to the u. The character before start must
    // then not belong to a word, so the R ending a longer identifier opens no raw string.
    for (const QLatin1String prefix : {QLatin1String("u8"), QLatin1String("u"), QLatin1String("U"), QLatin1String("L")})
        if (i >= prefix.size() && QStringView(text).mid(i - prefix.size(), prefix.size()) == prefix) {
            start = i - prefix.size();
            break;
        }
    return start == 0 || !colourScanWordChar(text[start - 1]);
}

ColourScanLayers colourScanLayers(const QString& text) {
    ColourScanLayers out{text, text, QString(text.size(), QLatin1Char(' '))};
    // Newlines survive blanking, so rules that must not cross a line still stop there.
    auto blank = [](QString& s, qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (s[k] != QLatin1Char('\n'))
                s[k] = QLatin1Char(' ');
    };
    auto keepText = [&](qsizetype from, qsizetype to) {  // a literal's inside, quotes excluded
        for (qsizetype k = from; k < to; ++k)
            out.texts[k] = text[k];
        blank(out.code, from, to);
    };
    const qsizetype n = text.size();
    // Each branch moves i itself. Comments are tried before literals, and raw strings before
    // ordinary ones, whose rules for escapes and line ends would cut a raw string short.
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('\n')) {
            out.texts[i] = c;
            ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            blank(out.plain, i, end);
            blank(out.code, i, end);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(out.plain, i, end);
            blank(out.code, i, end);
            for (qsizetype k = i; k < end; ++k)
                if (text[k] == QLatin1Char('\n'))
                    out.texts[k] = text[k];
            i = end;
        } else if (colourScanRawStringAt(text, i)) {
            // R"delimiter( ... )delimiter"
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            // No parenthesis follows, so this is no raw string: only the R is passed, and the
            // quote is read as an ordinary literal on the next turn.
            if (open < 0) {
                ++i;
                continue;
            }
            // For R"re( the text between quote and parenthesis is re, so the literal ends at )re"
            // and a lone quote inside it does not count.
            const QString closing = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            qsizetype end = text.indexOf(closing, open + 1);
            end = end < 0 ? n : end;
            out.texts[i + 1] = QLatin1Char('"');
            keepText(open + 1, end);
            if (end < n)
                out.texts[end + closing.size() - 1] = QLatin1Char('"');
            // When no closing was found, end is already n and adding its length would run past the
            // text.
            i = std::min(n, end + closing.size());
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && (i == 0 || !colourScanWordChar(text[i - 1])))) {
            // A string or character literal; a quote after a digit is a digit separator.
            qsizetype k = i + 1;
            // A backslash takes the next character with it, so \" does not end the literal. That
            // step can pass the end of the text, hence the min below. A bare newline ends an
            // unclosed literal.
            while (k < n && text[k] != c && text[k] != QLatin1Char('\n'))
                k += text[k] == QLatin1Char('\\') ? 2 : 1;
            k = std::min(k, n);
            if (c == QLatin1Char('"')) {
                out.texts[i] = c;
                keepText(i + 1, k);
                if (k < n && text[k] == c)
                    out.texts[k] = c;
            } else {
                // Character literals are blanked in code but never copied to texts, which holds
                // strings only.
                blank(out.code, i + 1, k);
            }
            i = k < n && text[k] == c ? k + 1 : k;
        } else {
            ++i;
        }
    }
    return out;
}

const QString kColourNames = QStringLiteral(
    "white|black|red|green|blue|yellow|orange|gray|grey|silver|navy|purple|teal|maroon|lime|aqua|fuchsia|olive|"
    "pink|brown|cyan|magenta|gold|darkgray|darkgrey|lightgray|lightgrey");
// Takes 0x2F, 1'000, 0.5f and 12u alike. It has no anchors, so it can be set into longer rules;
// `number` adds them.
const QString kNumber = QStringLiteral(R"re([-+]?(?:0[xX][0-9A-Fa-f']+|\d[\d']*(?:\.\d*)?(?:[eE][-+]?\d+)?)[uUlLfF]*)re");

struct ColourSpan {
    qsizetype from, to;
    QString literal;
};
}  // namespace

QList<ColourLiteralScan::Hit> ColourLiteralScan::literalsIn(const QString& text) {
    // The tail also refuses a hyphen: in "#add-row" the letters a, d, d are hex digits, yet it is
    // a selector.
    static const QRegularExpression hexColour(
        QStringLiteral(R"re((?<![\w&#])#(?:[0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})(?![\w-]))re"));
    // One wrapping call is let through, as in QColor(QStringLiteral("#fff")), but the text must be
    // the whole argument.
    static const QRegularExpression colourFromText(QStringLiteral(
        R"re(\b(?:QColor(?:\s+\w+)?\s*[({]|QColor::fromString\s*\(|setNamedColor\s*\()\s*(?:\w+\s*\(\s*)?)re"
        R"re((?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*"(?:\s*\))?\s*[)}])re"));
    // Group 1 is the argument list, which collect needs for its first-argument test. It may hold
    // no brackets, so a call among the arguments prevents a match.
    static const QRegularExpression colourFromNumbers(QStringLiteral(
        R"re(\b(?:QColor(?:\s+\w+)?\s*[({]|QColor::from\w+\s*\(|qRgba?(?:64)?\s*\(|)re"
        R"re(\.set(?:Rgb|Rgba|RgbF|Hsv|HsvF|Hsl|HslF)\s*\()([^(){};]*)[)}])re"));
    static const QRegularExpression number(QStringLiteral("^\\s*%1\\s*$").arg(kNumber));
    // Three byte-sized hex numbers in a row are a colour whatever takes them:
    // `slate(0x47, 0x55, 0x69)` in a list of QColor declarations, `{0x25, 0x63, 0xEB}`.
    static const QRegularExpression hexBytes(QStringLiteral(
        R"re((?:\b\w+\s*)?[({]\s*0[xX][0-9A-Fa-f]{2}\s*,\s*0[xX][0-9A-Fa-f]{2}\s*,\s*0[xX][0-9A-Fa-f]{2})re"
        R"re((?:\s*,\s*[^,(){};]+)?\s*[)}])re"));
    static const QRegularExpression globalColour(QStringLiteral(
        R"re(\bQt::(?:white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta|)re"
        R"re(yellow|darkYellow|gray|darkGray|lightGray|color0|color1)\b)re"));
    // In "border: 1px solid black" the lazy part takes " 1px solid " and the name ends the match.
    // A name next to a dot, slash or hyphen is refused, so white.png is a file and not a colour.
    static const QRegularExpression styleProperty(QStringLiteral(
        R"re((?<![\w-])(?:[a-z]+-)*(?:color|background|border(?:-[a-z]+)*|outline)\s*:[^;}"\n]*?)re"
        R"re((?<![\w./-])(?:%1)(?![\w./-]))re").arg(kColourNames), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleFunction(
        QStringLiteral(R"re((?<![\w-])(?:rgba?|hsla?|hsva?)\(\s*%1\s*,[^)"\n]*\))re").arg(kNumber),
        QRegularExpression::CaseInsensitiveOption);
    // The lookbehind refuses an escaped quote, which does not start a literal.
    static const QRegularExpression nameAlone(QStringLiteral(R"re((?<!\\)"(?:%1)")re").arg(kColourNames),
                                              QRegularExpression::CaseInsensitiveOption);

    const ColourScanLayers layers = colourScanLayers(text);
    QList<ColourSpan> spans;
    auto collect = [&spans](const QRegularExpression& rule, const QString& layer, const QString& source,
                            const QRegularExpression* firstArgument = nullptr) {
        for (auto it = rule.globalMatch(layer); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // For "0x47, 0x55, 0x69" the first section is 0x47 and the match stays; for "r, 0, 0"
            // it is r and the match is dropped.
            if (firstArgument && !firstArgument->match(m.captured(1).section(QLatin1Char(','), 0, 0)).hasMatch())
                continue;
            spans.append({m.capturedStart(), m.capturedEnd(), source.mid(m.capturedStart(), m.capturedLength())});
        }
    };
    collect(hexColour, layers.plain, layers.plain);
    collect(colourFromText, layers.plain, layers.plain);
    // Matching on code keeps digits inside strings out, while the literal is cut from plain so
    // that it reads as written.
    collect(colourFromNumbers, layers.code, layers.plain, &number);
    collect(hexBytes, layers.code, layers.plain);
    collect(globalColour, layers.code, layers.plain);
    collect(styleProperty, layers.texts, layers.plain);
    collect(styleFunction, layers.texts, layers.plain);
    collect(nameAlone, layers.texts, layers.plain);
    // A literal inside a longer one (the "#fff" of QColor("#fff")) is named once.
    std::sort(spans.begin(), spans.end(), [](const ColourSpan& a, const ColourSpan& b) {
        // At an equal start the longer span comes first, so a container is always met before what
        // it contains.
        return a.from != b.from ? a.from < b.from : a.to > b.to;
    });
    QList<Hit> hits;
    qsizetype coveredTo = -1;
    for (const ColourSpan& span : std::as_const(spans)) {
        // If QColor("#fff") spans 10 to 24, the inner "#fff" ends at 22 and is skipped. A span
        // that only overlaps and ends later is still reported.
        if (span.to <= coveredTo)
            continue;
        coveredTo = span.to;
        hits.append({int(text.left(span.from).count(QLatin1Char('\n'))) + 1, span.literal.simplified()});
    }
    return hits;
}

bool ColourLiteralScan::isScreenSource(const QString& path) {
    if (!path.endsWith(QLatin1String(".cpp")) && !path.endsWith(QLatin1String(".h")))
        return false;
    QStringList dirs = path.split(QLatin1Char('/'));
    // The file name is dropped, so a file called ui.h does not count. ui_kit must be the first
    // folder; ui may stand at any depth.
    dirs.removeLast();
    return dirs.value(0) == QLatin1String("ui_kit") || dirs.contains(QStringLiteral("ui"));
}

QStringList ColourLiteralScan::check(const QString& srcDir, const QStringList& skipped,
                                     const QList<Allowance>& allowed) {
    auto isSkipped = [&skipped](const QString& file) {
        return std::any_of(skipped.cbegin(), skipped.cend(), [&file](const QString& entry) {
            return entry.endsWith(QLatin1Char('*')) ? file.startsWith(entry.chopped(1)) : file == entry;
        });
    };
    const QDir root(srcDir);
    QStringList files, found;
    for (QDirIterator it(srcDir, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = root.relativeFilePath(it.next());
        if (isScreenSource(file) && !isSkipped(file))
            files << file;
    }
    // The directory iterator promises no order; sorting keeps the report the same from run to run.
    files.sort();
    QSet<qsizetype> used;
    for (const QString& file : std::as_const(files)) {
        QFile source(root.filePath(file));
        if (!source.open(QIODevice::ReadOnly)) {
            // An unreadable file is a finding, so it cannot pass as one without colours.
            found << file + ": cannot be read";
            continue;
        }
        for (const Hit& hit : literalsIn(QString::fromUtf8(source.readAll()))) {
            // One allowance covers every equal literal in its file. The first match is the one
            // marked used, so a duplicate entry is reported as stale, as is an entry for a skipped
            // file.
            const auto allowance = std::find_if(allowed.cbegin(), allowed.cend(), [&](const Allowance& a) {
                return a.file == file && a.literal == hit.literal;
            });
            if (allowance != allowed.cend())
                used.insert(allowance - allowed.cbegin());
            else
                found << QStringLiteral("%1:%2: colour literal %3").arg(file).arg(hit.line).arg(hit.literal);
        }
    }
    for (qsizetype i = 0; i < allowed.size(); ++i)
        if (!used.contains(i))
            found << QStringLiteral("%1: allowed literal %2 is not there any more").arg(allowed[i].file, allowed[i].literal);
    return found;
}
