#pragma once

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

// A short code as a report cell shows it (an id's first characters in
// capitals, an invoice's number, a dash for none): up to 15 plain ASCII
// characters held in the cell itself, so a long list keeps no text per
// row. Read as a text (QVariant::toString, the cell rule of the report
// tables) it is that code.
class ReportCode {
public:
    static constexpr qsizetype kMaxSize = 15;

    ReportCode() = default;
    // The code of plain ASCII characters as they are; none for a longer
    // text or one with another character.
    static std::optional<ReportCode> of(QLatin1StringView ascii);
    // The short id of a stored id (its UTF-8 bytes or its text): blanks
    // around it cut, its first eight characters in capitals, "-" when
    // nothing is left; none when the id has any character past ASCII (the
    // caller then writes it out the long way).
    static std::optional<ReportCode> shortIdOf(QByteArrayView utf8);
    static std::optional<ReportCode> shortIdOf(QStringView text);

    QString text() const;
    // The code as a cell of a report table.
    QVariant cell() const;

    friend bool operator==(const ReportCode& a, const ReportCode& b) {
        return a._size == b._size && QLatin1StringView(a._chars, a._size) == QLatin1StringView(b._chars, b._size);
    }
    friend bool operator!=(const ReportCode& a, const ReportCode& b) { return !(a == b); }

private:
    template <class Unit>
    static std::optional<ReportCode> shortIdOf(const Unit* at, qsizetype size);

    char _chars[kMaxSize] = {};
    quint8 _size = 0;
};
Q_DECLARE_METATYPE(ReportCode)
