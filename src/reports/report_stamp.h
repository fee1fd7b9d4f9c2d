#pragma once

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

// A stored moment as a report cell shows it: "yyyy-MM-dd HH:mm", or the
// day alone, held as its figures in the cell itself, so a long list keeps
// no text per row. Read as a text (QVariant::toString, the cell rule of
// the report tables) it is that shown text.
class ReportStamp {
public:
    ReportStamp() = default;
    // The program's own stamp ("2026-03-05T14:07:09.123", or without the
    // milliseconds), as its UTF-8 bytes or as a text; none for any other
    // value (a date alone, a zone, a day that does not exist).
    static std::optional<ReportStamp> of(QByteArrayView utf8, bool withTime);
    static std::optional<ReportStamp> of(QStringView text, bool withTime);

    // "yyyy-MM-dd HH:mm", or "yyyy-MM-dd" for the day alone.
    QString text() const;
    // The stamp as a cell of a report table.
    QVariant cell() const;

    friend bool operator==(const ReportStamp& a, const ReportStamp& b) {
        return a._year == b._year && a._month == b._month && a._day == b._day && a._hour == b._hour &&
               a._minute == b._minute && a._withTime == b._withTime;
    }
    friend bool operator!=(const ReportStamp& a, const ReportStamp& b) { return !(a == b); }

private:
    template <class Unit>
    static std::optional<ReportStamp> parsed(const Unit* at, qsizetype size, bool withTime);

    quint16 _year = 0;
    quint8 _month = 0;
    quint8 _day = 0;
    quint8 _hour = 0;
    quint8 _minute = 0;
    bool _withTime = false;
};
Q_DECLARE_METATYPE(ReportStamp)
