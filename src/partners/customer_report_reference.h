#pragma once

#include <QString>

struct PartnerDirectoryRow;

// The customer's part of a customer report's file name: its number, else
// its id (a number that is present but empty stays empty), with every run
// of characters other than ASCII letters, digits, "_" and "-" written as one
// "_", so no path separator or shell character reaches a file name.
class CustomerReportReference {
public:
    static QString of(const PartnerDirectoryRow& row);
    static QString cleaned(const QString& text);
    // prefix + reference + ".pdf".
    static QString fileName(const QString& prefix, const PartnerDirectoryRow& row);
};
