/*
 * Parses version text, writes it back in normal form and ranks two versions. Parsing cuts the text
 * into core, pre-release and build, checks each piece with the helpers below and gives nothing
 * when one is malformed. Ranking goes through comparePrecedence first; isNewer looks at build
 * identifiers only when that ends in a tie.
 */
#include "foundation/semantic_version.h"

namespace {
// Only ASCII digits pass, so a sign, a space or a digit of another script is refused before
// toULongLong, which would let some of these through.
bool isDigits(const QString& s) {
    if (s.isEmpty()) {
        return false;
    }
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

bool isIdentifierText(const QString& s) {
    if (s.isEmpty()) {
        return false;
    }
    for (const QChar c : s) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('-');
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::optional<quint64> readNumber(const QString& s) {
    if (!isDigits(s)) {
        return std::nullopt;
    }
    bool ok = false;
    const quint64 v = s.toULongLong(&ok);
    if (!ok) {
        return std::nullopt; // beyond 64 bits
    }
    return v;
}

std::optional<QList<SemanticVersion::Identifier>> readIdentifiers(const QString& s) {
    QList<SemanticVersion::Identifier> out;
    // split keeps empty parts, so "a..b", a trailing dot or an empty text yields an empty part,
    // which isIdentifierText refuses.
    for (const QString& part : s.split(QLatin1Char('.'))) {
        if (!isIdentifierText(part)) {
            return std::nullopt;
        }
        SemanticVersion::Identifier id;
        if (isDigits(part)) {
            // An all-digit part beyond 64 bits fails the whole parse; it does not turn into a text
            // identifier.
            auto n = readNumber(part);
            if (!n) {
                return std::nullopt;
            }
            id.numeric = true;
            id.number = *n;
        } else {
            id.text = part;
        }
        out.append(id);
    }
    return out;
}

QString identifiersText(const QList<SemanticVersion::Identifier>& ids) {
    QStringList parts;
    for (const auto& id : ids) {
        parts.append(id.numeric ? QString::number(id.number) : id.text);
    }
    return parts.join(QLatin1Char('.'));
}

// Compares instead of subtracting, since a difference of unsigned 64-bit numbers would wrap round.
template <typename T> int cmp(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }
} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString& text) {
    QString core = text;
    QString build;
    QString pre;
    bool hasBuild = false;
    bool hasPre = false;
    // "+" must be cut off before "-" is looked for, because build identifiers may contain a dash:
    // in "1.2.3+a-b" the build is "a-b" and there is no pre-release.
    const qsizetype plus = core.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        build = core.mid(plus + 1);
        core = core.left(plus);
        hasBuild = true;
    }
    // Only the first dash separates; later ones belong to the identifiers, so "1.0.0-rc-1.2" gives
    // "rc-1" and 2.
    const qsizetype dash = core.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        pre = core.mid(dash + 1);
        core = core.left(dash);
        hasPre = true;
    }
    const QStringList nums = core.split(QLatin1Char('.'));
    if (nums.size() != 3) {
        return std::nullopt;
    }
    SemanticVersion v;
    auto ma = readNumber(nums[0]);
    auto mi = readNumber(nums[1]);
    auto pa = readNumber(nums[2]);
    if (!ma || !mi || !pa) {
        return std::nullopt;
    }
    v._major = *ma;
    v._minor = *mi;
    v._patch = *pa;
    // The flag, not the emptiness of the text, decides: "1.2.3-" has an empty pre-release and is
    // refused, while "1.2.3" is accepted.
    if (hasPre) {
        auto ids = readIdentifiers(pre);
        if (!ids) {
            return std::nullopt;
        }
        v._pre = *ids;
    }
    if (hasBuild) {
        auto ids = readIdentifiers(build);
        if (!ids) {
            return std::nullopt;
        }
        v._build = *ids;
    }
    return v;
}

QString SemanticVersion::canonicalText() const {
    QString s = QString::number(_major) + QLatin1Char('.') + QString::number(_minor) + QLatin1Char('.') +
                QString::number(_patch);
    if (!_pre.isEmpty()) {
        s += QLatin1Char('-') + identifiersText(_pre);
    }
    if (!_build.isEmpty()) {
        s += QLatin1Char('+') + identifiersText(_build);
    }
    return s;
}

int SemanticVersion::compareIdentifierLists(const QList<Identifier>& a, const QList<Identifier>& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const Identifier& x = a[i];
        const Identifier& y = b[i];
        int c = 0;
        if (x.numeric && y.numeric) {
            c = cmp(x.number, y.number);
        } else if (x.numeric != y.numeric) {
            c = x.numeric ? -1 : 1;
        } else {
            // Identifiers are ASCII, so UTF-16 order equals character-code order.
            c = QString::compare(x.text, y.text, Qt::CaseSensitive);
            // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or
            // 1 like the other branches.
            c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (c != 0) {
            return c;
        }
    }
    // All shared identifiers are equal here, so length decides: "rc" against "rc.1" compares 1
    // with 2 and gives -1.
    return cmp(a.size(), b.size());
}

int SemanticVersion::comparePrecedence(const SemanticVersion& a, const SemanticVersion& b) {
    if (int c = cmp(a._major, b._major)) {
        return c;
    }
    if (int c = cmp(a._minor, b._minor)) {
        return c;
    }
    if (int c = cmp(a._patch, b._patch)) {
        return c;
    }
    // A release ranks above its own pre-releases, 1.0.0 above 1.0.0-rc. This has to come before
    // the list comparison, which would rank the empty list lower.
    if (a._pre.isEmpty() != b._pre.isEmpty()) {
        return a._pre.isEmpty() ? 1 : -1;
    }
    return compareIdentifierLists(a._pre, b._pre);
}

bool SemanticVersion::isNewer(const SemanticVersion& offered, const SemanticVersion& installed) {
    const int c = comparePrecedence(offered, installed);
    if (c != 0) {
        return c > 0;
    }
    // On equal precedence, 1.0.0 offered over 1.0.0+5 is not newer, 1.0.0+5 over 1.0.0 is, and +10
    // beats +9 because numeric identifiers compare by value.
    if (offered._build.isEmpty()) {
        return false;
    }
    if (installed._build.isEmpty()) {
        return true;
    }
    return compareIdentifierLists(offered._build, installed._build) > 0;
}
