#pragma once

#include <QList>
#include <QString>

// One entry of the calling-code picker: "+" and digits, with the country
// names in both languages.
struct AuthDialCodeOption {
    QString code;
    QString nameAr;
    QString nameEn;
};

// One entry of the flag table: the two-letter lower-case country code and
// the calling code with the country names.
struct CountryInfo {
    QString iso;
    QString dial;
    QString nameAr;
    QString nameEn;
};

// The 76 calling codes the picker lists, in the order the sheet shows them.
// The flag table holds the same codes in the same order; two picker rows
// ("+7" and "+1") name two countries where the flag table names one.
class AuthDialCodes {
public:
    static const QList<AuthDialCodeOption>& options();
    static const QList<CountryInfo>& countries();
    static QString defaultCode() { return QStringLiteral("+970"); }
};
