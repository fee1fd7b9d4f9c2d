/*
 * Holds the fixed tables behind a spreadsheet import: for each kind its name, its template headers
 * and the fields a sheet is read by. The tables depend on each other: the position of a header in
 * templateHeaders has to equal the defaultColumn of its field in fields. The field keys are also
 * looked up as plain texts when rows are planned, so a key changed here has to change there too.
 */
#include "importing/excel_import_kind.h"

namespace {

// Brings the texts to the form header cells are compared in, trimmed and lower-cased; an alias
// with a capital letter would never match. Blank texts are left out.
QStringList aliases(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) {
        const QString a = QString::fromUtf8(t).trimmed().toLower();
        if (!a.isEmpty()) {
            out << a;
        }
    }
    return out;
}

} // namespace

// A kind added to the enum has to be added to this list by hand, since nothing ties the two
// together.
std::vector<ExcelImportKind> ExcelImportKinds::all() {
    return {ExcelImportKind::Products,  ExcelImportKind::Customers, ExcelImportKind::Suppliers,
            ExcelImportKind::Purchases, ExcelImportKind::Sales,     ExcelImportKind::Expenses};
}

// Besides template file names, the import journal stores this text as the kind of a run. Changing
// one would leave the progress already recorded under the old name unfound.
QString ExcelImportKinds::name(ExcelImportKind kind) {
    switch (kind) {
    case ExcelImportKind::Products:
        return QStringLiteral("products");
    case ExcelImportKind::Customers:
        return QStringLiteral("customers");
    case ExcelImportKind::Suppliers:
        return QStringLiteral("suppliers");
    case ExcelImportKind::Purchases:
        return QStringLiteral("purchases");
    case ExcelImportKind::Sales:
        return QStringLiteral("sales");
    case ExcelImportKind::Expenses:
        return QStringLiteral("expenses");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that warn
    // about unhandled enum values can point out a new kind.
    return {};
}

QString ExcelImportKinds::templateFileName(ExcelImportKind kind) {
    return QStringLiteral("ruzidov_") + name(kind) + QStringLiteral("_template.xlsx");
}

// These texts should stay recognisable by the aliases in fields, or a filled-in template loses its
// header row. "اسم المنتج" is an exact alias and scores 1010, while "الكمية" is found because it
// contains the 4-letter alias "كمية".
QStringList ExcelImportKinds::templateHeaders(ExcelImportKind kind) {
    switch (kind) {
    case ExcelImportKind::Products:
        return {QStringLiteral("اسم المنتج"), QStringLiteral("باركود"), QStringLiteral("سعر البيع"),
                QStringLiteral("سعر التكلفة"), QStringLiteral("الكمية"), QStringLiteral("الوحدة")};
    case ExcelImportKind::Customers:
        return {QStringLiteral("اسم العميل"), QStringLiteral("الهاتف"), QStringLiteral("العنوان"),
                QStringLiteral("رقم العميل"), QStringLiteral("حد الائتمان")};
    case ExcelImportKind::Suppliers:
        return {QStringLiteral("اسم المورد"), QStringLiteral("الهاتف"), QStringLiteral("العنوان"),
                QStringLiteral("رقم المورد"), QStringLiteral("حد الائتمان")};
    case ExcelImportKind::Purchases:
        return {QStringLiteral("رقم الفاتورة"), QStringLiteral("التاريخ"),   QStringLiteral("اسم المورد"),
                QStringLiteral("طريقة الدفع"), QStringLiteral("اسم المنتج"), QStringLiteral("الكمية"),
                QStringLiteral("سعر الوحدة")};
    case ExcelImportKind::Sales:
        return {QStringLiteral("رقم الفاتورة"), QStringLiteral("التاريخ"),   QStringLiteral("اسم العميل"),
                QStringLiteral("طريقة الدفع"), QStringLiteral("اسم المنتج"), QStringLiteral("الكمية"),
                QStringLiteral("سعر الوحدة")};
    case ExcelImportKind::Expenses:
        return {QStringLiteral("البيان"), QStringLiteral("المبلغ"), QStringLiteral("التاريخ"), QStringLiteral("ملاحظات")};
    }
    return {};
}

// The order matters on equal scores: a products header "sale/cost" scores 4 for both fields and
// goes to sale, which is listed first. Aliases of fewer than 3 characters would match only a
// header that equals them.
std::vector<ExcelImportField> ExcelImportKinds::fields(ExcelImportKind kind) {
    switch (kind) {
    case ExcelImportKind::Products:
        return {
            {QStringLiteral("name"), aliases({"اسم", "اسم المنتج", "الصنف", "المنتج", "name", "product", "item"}), 0},
            {QStringLiteral("barcode"), aliases({"باركود", "barcode", "sku", "رمز"}), 1},
            {QStringLiteral("sale"), aliases({"سعر البيع", "بيع", "sale", "sale price"}), 2},
            {QStringLiteral("cost"), aliases({"تكلفة", "سعر التكلفة", "شراء", "cost", "cost price"}), 3},
            {QStringLiteral("qty"), aliases({"كمية", "الرصيد", "stock", "quantity", "qty", "رصيد"}), 4},
            {QStringLiteral("unit"), aliases({"وحدة", "unit"}), 5},
        };
    // Both partner kinds share one list, so the words for customer and supplier are accepted on
    // either sheet.
    case ExcelImportKind::Customers:
    case ExcelImportKind::Suppliers:
        return {
            {QStringLiteral("name"),
             aliases({"اسم", "الاسم", "اسم العميل", "اسم المورد", "name", "customer", "supplier"}), 0},
            {QStringLiteral("phone"), aliases({"هاتف", "الهاتف", "phone", "mobile", "جوال"}), 1},
            {QStringLiteral("address"), aliases({"عنوان", "العنوان", "address"}), 2},
            {QStringLiteral("number"), aliases({"رقم", "رقم العميل", "رقم المورد", "number", "code", "كود"}), 3},
            {QStringLiteral("credit"), aliases({"حد الائتمان", "ائتمان", "credit", "credit limit"}), 4},
        };
    case ExcelImportKind::Purchases:
    case ExcelImportKind::Sales: {
        // The two invoice kinds differ only in the key and aliases of the partner in column 2.
        // planInvoices picks the same key by the same test; if the two differed, the column lookup
        // would give -1 and the partner would be empty.
        const bool purchase = kind == ExcelImportKind::Purchases;
        // The longer aliases settle headers that share a word: "invoice date" is an exact alias of
        // date and scores 1012, against 7 for the "invoice" it contains.
        return {
            {QStringLiteral("invoice"), aliases({"رقم الفاتورة", "رقم", "invoice", "invoice no", "invoice number"}), 0},
            {QStringLiteral("date"), aliases({"تاريخ", "التاريخ", "date", "invoice date"}), 1},
            purchase ? ExcelImportField{QStringLiteral("supplier"),
                                        aliases({"المورد", "اسم المورد", "supplier", "supplier name"}), 2}
                     : ExcelImportField{QStringLiteral("customer"),
                                        aliases({"العميل", "اسم العميل", "customer", "customer name"}), 2},
            {QStringLiteral("payment"), aliases({"طريقة الدفع", "دفع", "payment", "payment type"}), 3},
            {QStringLiteral("product"),
             aliases({"منتج", "الصنف", "اسم المنتج", "product", "product name", "item"}), 4},
            {QStringLiteral("qty"), aliases({"كمية", "quantity", "qty"}), 5},
            {QStringLiteral("price"), aliases({"سعر", "السعر", "سعر الوحدة", "unit price", "price", "cost"}), 6},
        };
    }
    // "عنوان" names the title here and the address in the partner list. They do not clash, as a
    // sheet is matched against the fields of one kind.
    case ExcelImportKind::Expenses:
        return {
            {QStringLiteral("title"), aliases({"بيان", "البيان", "عنوان", "title", "description"}), 0},
            {QStringLiteral("amount"), aliases({"مبلغ", "المبلغ", "amount", "value"}), 1},
            {QStringLiteral("date"), aliases({"تاريخ", "التاريخ", "date"}), 2},
            {QStringLiteral("notes"), aliases({"ملاحظات", "notes", "note"}), 3},
        };
    }
    return {};
}
