#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What a spreadsheet import brings in. The order is the order of the
// screen's choices; the name is used in template file names.
enum class ExcelImportKind { Products, Customers, Suppliers, Purchases, Sales, Expenses };

// One field a sheet's columns can hold: its key, the header texts that name
// it (trimmed and lower-cased, in order) and its column in the template.
struct ExcelImportField {
    QString key;
    QStringList aliases;
    int defaultColumn = 0;
};

class ExcelImportKinds {
public:
    static std::vector<ExcelImportKind> all();
    // "products", "customers", … as in "ruzidov_products_template.xlsx".
    static QString name(ExcelImportKind kind);
    static QString templateFileName(ExcelImportKind kind);
    // The template's header row, left to right.
    static QStringList templateHeaders(ExcelImportKind kind);
    // The fields a sheet of this kind is read by, in the order that decides
    // ties when headers are recognised.
    static std::vector<ExcelImportField> fields(ExcelImportKind kind);
};
