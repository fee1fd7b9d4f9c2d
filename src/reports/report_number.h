#pragma once

#include <QVariant>
#include <QtGlobal>

class DirectStatement;

// A figure of a report as SQLite handed it out: a whole number (kept
// exactly), a real, or none (a null, or a value that is no number). A cell
// writes a whole number without decimals and a real with two, so the kind
// is kept beside the value.
class ReportNumber {
public:
    ReportNumber() = default;
    static ReportNumber whole(qint64 value);
    static ReportNumber real(double value);
    // A whole number of any integer type, a double or a float; anything
    // else (a null, a text, bytes) is none.
    static ReportNumber of(const QVariant& value);
    static ReportNumber of(const DirectStatement& q, int column);

    bool isNone() const { return _kind == Kind::none; }
    bool isWhole() const { return _kind == Kind::whole; }
    // The value as a double; none is 0.
    double toDouble() const;
    // The value as a cell of a report table holds it: a qlonglong, a
    // double, or for none the null a statement hands out.
    QVariant cell() const;

    // The same kind and value (reals bit for bit).
    friend bool operator==(const ReportNumber& a, const ReportNumber& b);
    friend bool operator!=(const ReportNumber& a, const ReportNumber& b) { return !(a == b); }

private:
    enum class Kind : quint8 { none, whole, real };
    union {
        qint64 _whole = 0;
        double _real;
    };
    Kind _kind = Kind::none;
};
