#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Every kind of PDF the program writes, built from one small fixture that
// holds the values outside tools read wrong most easily: a nine-digit
// total, a twenty-character barcode, an ISO date-time, ids that start with
// a digit and with a letter, a percentage written in Arabic-Indic digits
// and a negative amount. The sample writer (bench) saves them for people
// to look at; the document reading test reads each back.
struct SampleDocument {
    QString kind;  // "invoice", "cash-movement", "full-inventory", ...
    QString paper; // "a4", "80mm", "58mm", "label"
    bool english = false;
    QByteArray pdf;
    // Texts that must read whole and in their order on the page.
    QStringList wholeValues;

    // "<kind>-<paper>-<ar|en>.pdf"
    QString fileName() const;
};

class SampleDocuments {
public:
    // The fixture's hard cases.
    static constexpr double kBigTotal = 123456789.5;
    static constexpr double kNegative = -1250.75;
    static inline const QString kBigTotalText = QStringLiteral("123,456,789.50");
    static inline const QString kNegativeText = QStringLiteral("-1,250.75");
    static inline const QString kBarcode = QStringLiteral("629104150021378945AB");
    static inline const QString kDateTime = QStringLiteral("2026-12-17T22:39:23.504");
    static inline const QString kIdDigitFirst = QStringLiteral("25aeac1b-7c3d-4e5f-9a0b-1c2d3e4f5a6b");
    static inline const QString kIdLetterFirst = QStringLiteral("f3a9c1e2-1b2c-4d3e-8f9a-0b1c2d3e4f5a");
    static inline const QString kArabicPercent = QStringLiteral("٢٫٥٪");

    // The kinds, in the order they are written.
    static QStringList kinds();
    // Every document in one language; the interface language is switched
    // for the builders that read it and left English after.
    static QList<SampleDocument> build(bool english);
    // The documents of both languages.
    static QList<SampleDocument> all();
    // Amounts with "," between thousands and two decimals.
    static QString money(double value);
    // A store's whole stock report over five warehouses with long names, in
    // one language, for `products` products.
    static QByteArray bigStockReport(int products, bool english);
    // The profit-by-product spreadsheet of `products` products, a third of
    // them sold at a loss, with its total profit in `total`.
    static QByteArray profitSpreadsheet(int products, bool english, double* total);
};
