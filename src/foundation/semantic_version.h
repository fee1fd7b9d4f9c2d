#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A version in the text form of Semantic Versioning 2.0.0:
// MAJOR.MINOR.PATCH[-pre.release][+build.ids]. Leading zeros are accepted in
// every numeric part; identifiers are runs of ASCII letters, digits and "-".
class SemanticVersion {
public:
    struct Identifier {
        bool numeric = false;
        quint64 number = 0;
        QString text; // as written, for alphanumeric identifiers
    };

    static std::optional<SemanticVersion> parse(const QString& text);

    quint64 major() const { return _major; }
    quint64 minor() const { return _minor; }
    quint64 patch() const { return _patch; }
    const QList<Identifier>& preRelease() const { return _pre; }
    const QList<Identifier>& build() const { return _build; }

    // MAJOR.MINOR.PATCH, "-" pre-release, "+" build; numbers without
    // leading zeros.
    QString canonicalText() const;

    // Precedence ignoring build identifiers: <0, 0 or >0.
    static int comparePrecedence(const SemanticVersion& a, const SemanticVersion& b);
    // Identifier lists compared from the left: numeric by value, numeric
    // below alphanumeric, alphanumeric by character codes; a shorter list
    // with equal shared identifiers ranks lower.
    static int compareIdentifierLists(const QList<Identifier>& a, const QList<Identifier>& b);

    // Whether an offered version counts as newer than the installed one:
    // higher precedence; or equal precedence with build identifiers where
    // the installed has none, or both have them and the offered list ranks
    // higher.
    static bool isNewer(const SemanticVersion& offered, const SemanticVersion& installed);

private:
    quint64 _major = 0;
    quint64 _minor = 0;
    quint64 _patch = 0;
    QList<Identifier> _pre;
    QList<Identifier> _build;
};
