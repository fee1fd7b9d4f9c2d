#pragma once

#include <QList>
#include <QString>
#include <optional>

// One entry of the calling-code picker list.
struct AuthDialCodeOption {
    QString code;   // "+" and digits
    QString nameAr; // Arabic country name(s) as the picker shows them
    QString nameEn;
};

// One entry of the flag table.
struct CountryInfo {
    QString iso;  // two-letter lower-case country code (flag picture)
    QString dial; // calling code
    QString nameAr;
    QString nameEn;
};

// The 76 country calling codes, loaded once from the program's resources.
// Both lists hold the same codes in the same order; the picker names differ
// from the country names only where one code covers two countries (+7, +1).
class DialCodeTable {
public:
    static const QList<AuthDialCodeOption>& authDialCodeOptions();
    static const QList<CountryInfo>& countries();
    // Exact lookup of a calling code such as "+970" (no clean-up).
    static std::optional<CountryInfo> countryByDial(const QString& dial);
    // The calling code new phone numbers start with.
    static QString defaultDialCode() { return QStringLiteral("+970"); }
};
