/*
 * Sorts report titles into groups and answers questions about them. The Arabic title is itself the
 * key: each lookup compares whole strings exactly, so a changed letter, space or hyphen makes a
 * title a different report. The title lists feed kindOf(), which picks the kind of a title, and
 * noticeFor(), which finds the message for one that is unsupported. The menus and the single-title
 * accessors repeat the same literals, so a renamed title has to change everywhere it occurs. The
 * lists are static locals, built on first use and returned by reference.
 */
#include "reports/ui/report_catalogue.h"

#include <QDate>

namespace {
QString catalogueText(const char* utf8) { return QString::fromUtf8(utf8); }

// Decodes each literal as UTF-8 and keeps the order given, which noticeFor() relies on to pair
// titles with messages.
QStringList textList(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) {
        out << QString::fromUtf8(item);
    }
    return out;
}
} // namespace

const QStringList& ReportCatalogue::dedicatedTitles() {
    static const QStringList titles = textList({
        "استعلام الشيكات", "تقرير رأس المال", "عرض حركة المتجر", "عرض حركة المتجر - الرسم البياني",
        "عرض فواتير المبيعات", "عرض فواتير المشتريات", "تقارير الأرباح", "جرد مخزني", "جرد مخزني حسب التصنيف",
        "جرد مخزني لصنف", "تقرير بالمنتجات حسب تاريخ الإنتهاء", "تقرير بحركة منتج", "تقرير بالمنتجات التالفة",
    });
    return titles;
}

const QStringList& ReportCatalogue::specTitles() {
    static const QStringList titles = textList({
        "تقرير بالمبيعات", "تقرير بفواتير الآجل", "تقرير بالفواتير المرتجع - مبيعات",
        "تقرير بالفواتير التي تم إلغاؤها", "إجمالي الضرائب حسب الصنف", "إجمالي الضرائب حسب العميل",
        "الفواتير المعدلة مبيعات", "تقرير بحركة الصندوق", "حساب الزكاة", "ذمم العملاء", "كشف حساب العميل",
        "تقرير بحركة رصيد الإفتتاحي للعملاء", "تقرير بالفواتير لعميل", "تقرير بالفواتير لعميل - إجمالي",
        "تقرير بسندات القبض لعميل", "تقرير بحركة التسديد لعميل", "تقرير إجمالي حسب الصنف لعميل",
        "تقرير بحركة السداد للعملاء", "تقرير بحركة السداد للعملاء حسب طريقة الدفع", "تقارير المشتريات",
        "تقرير بالفواتير المرتجعة", "تقرير بالفواتير المشتريات التي تم إلغاؤها", "تقرير بالمتبقي للموردين",
        "كشف حساب المورد", "تقرير بحركة الرصيد الإفتتاحي للمورد", "تقرير بالفواتير لمورد",
        "تقرير بالفواتير لمورد إجمالي", "تقرير بسندات الصرف لمورد", "تقرير بحركة التسديد لمورد",
        "تقرير إجمالي حسب الصنف لمورد", "تقرير بحركة السداد للموردين",
        "تقرير بحركة السداد للموردين حسب طريقة الدفع", "تقرير بالمصروفات", "تقرير بالمصروفات حسب الحساب",
        "تقرير بالمصروفات لحساب",
    });
    return titles;
}

// The order matters here: noticeFor() uses a title's position in this list as the index of its
// message.
const QStringList& ReportCatalogue::unsupportedTitles() {
    static const QStringList titles = textList({
        "تقرير بعروض الأسعار", "تقرير بالفواتير المرتجع لعميل", "تقرير بسندات الصرف لعميل", "تقرير بطلبات الشراء",
        "تقرير بسندات القبض لمورد",
    });
    return titles;
}

QStringList ReportCatalogue::allTitles() { return dedicatedTitles() + specTitles() + unsupportedTitles(); }

// The groups are tried in turn and the first match wins, so a title placed in two lists would take
// the earlier kind. A title found in none of them, an empty one included, is Unknown.
ReportCatalogue::Kind ReportCatalogue::kindOf(const QString& title) {
    if (dedicatedTitles().contains(title)) {
        return Kind::DedicatedScreen;
    }
    if (specTitles().contains(title)) {
        return Kind::Spec;
    }
    if (unsupportedTitles().contains(title)) {
        return Kind::Unsupported;
    }
    return Kind::Unknown;
}

// The messages run parallel to unsupportedTitles(): «تقرير بطلبات الشراء» is at index 3 there and
// gets the fourth message here. Adding, removing or moving a title needs the same change in this
// list, or at() would give the wrong message or run past the end. A title that isn't in that list
// gives index -1 and the general notice, even when its report is supported.
QString ReportCatalogue::noticeFor(const QString& title) {
    static const QStringList messages = textList({
        "لا توجد جداول عروض أسعار في النظام الحالي.",
        "فواتير المرتجع غير مخزنة بعد.",
        "لا توجد حركات «صرف» نقدية مرتبطة بالعملاء في النموذج الحالي (الصرف يُسجَّل للمشتريات/الموردين أو يدويًا).",
        "لا توجد طلبات شراء منفصلة عن فواتير المشتريات في النظام الحالي.",
        "سندات القبض للمورد غير مميزة في الصندوق الحالي؛ استخدم «كشف حساب المورد» أو المدفوعات النقدية للمشتريات.",
    });
    const qsizetype at = unsupportedTitles().indexOf(title);
    return at >= 0 ? messages.at(at) : unknownTitleNotice();
}

QString ReportCatalogue::unknownTitleNotice() { return catalogueText("لم يُربط هذا البند بعد."); }
QString ReportCatalogue::noticeTitle() { return catalogueText("غير متاح حاليًا"); }

// The entries mix dedicated and spec titles, so a chosen one still needs kindOf() to tell which it
// is. Each must match its entry in those lists exactly.
const QStringList& ReportCatalogue::salesMenu() {
    static const QStringList titles = textList({
        "تقرير بالمبيعات", "تقارير الأرباح", "عرض فواتير المبيعات", "تقرير بفواتير الآجل",
        "تقرير بالفواتير المرتجع - مبيعات", "تقرير بالفواتير التي تم إلغاؤها", "إجمالي الضرائب حسب الصنف",
        "إجمالي الضرائب حسب العميل", "الفواتير المعدلة مبيعات",
    });
    return titles;
}

const QStringList& ReportCatalogue::purchasesMenu() {
    static const QStringList titles = textList({
        "تقارير المشتريات", "عرض فواتير المشتريات", "تقرير بالفواتير المرتجعة",
        "تقرير بالفواتير المشتريات التي تم إلغاؤها",
    });
    return titles;
}

QString ReportCatalogue::cashMovementTitle() { return catalogueText("تقرير بحركة الصندوق"); }
QString ReportCatalogue::capitalTitle() { return catalogueText("تقرير رأس المال"); }
QString ReportCatalogue::chequesTitle() { return catalogueText("استعلام الشيكات"); }

QString ReportCatalogue::profitTitle() { return catalogueText("تقارير الأرباح"); }
QString ReportCatalogue::salesInvoicesTitle() { return catalogueText("عرض فواتير المبيعات"); }
QString ReportCatalogue::storeMovementTitle() { return catalogueText("عرض حركة المتجر"); }
QString ReportCatalogue::storeMovementChartTitle() { return catalogueText("عرض حركة المتجر - الرسم البياني"); }

bool ReportCatalogue::listedAsTable(const QString& title) {
    return title == profitTitle() || title == salesInvoicesTitle() || title == catalogueText("عرض فواتير المشتريات");
}

// Kind 0 is a real result, so callers must test whether the optional holds a value, not whether
// the number is nonzero.
std::optional<int> ReportCatalogue::expenseReportKind(const QString& title) {
    if (title == catalogueText("تقرير بالمصروفات")) {
        return 0;
    }
    if (title == catalogueText("تقرير بالمصروفات حسب الحساب")) {
        return 1;
    }
    if (title == catalogueText("تقرير بالمصروفات لحساب")) {
        return 2;
    }
    return std::nullopt;
}

// Titles match whole, not by a shared beginning: the supplier total ends in «لمورد إجمالي» without
// a hyphen, while the customer one in asksForCustomer() has « - إجمالي».
bool ReportCatalogue::asksForSupplier(const QString& title) {
    static const QStringList titles = textList({
        "كشف حساب المورد", "تقرير بالفواتير لمورد", "تقرير بالفواتير لمورد إجمالي", "تقرير بسندات الصرف لمورد",
        "تقرير بحركة التسديد لمورد", "تقرير إجمالي حسب الصنف لمورد",
    });
    return titles.contains(title);
}

// Holds spec titles only; the customer reports in unsupportedTitles() give false.
bool ReportCatalogue::asksForCustomer(const QString& title) {
    static const QStringList titles = textList({
        "كشف حساب العميل", "تقرير بالفواتير لعميل", "تقرير بالفواتير لعميل - إجمالي", "تقرير بسندات القبض لعميل",
        "تقرير بحركة التسديد لعميل", "تقرير إجمالي حسب الصنف لعميل",
    });
    return titles.contains(title);
}

// Month and day are padded to two digits, the year is not: 5 March 2024 gives 2024-03-05. An
// invalid date has zero for all its parts and gives 0-00-00.
QString ReportCatalogue::fmtDay(const QDate& day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// The spaces inside the literals separate the words from the dates, as in «من 2024-03-01 إلى
// 2024-03-31». The dates are printed in the order passed, without being compared.
QString ReportCatalogue::periodLine(const QDate& from, const QDate& to) {
    return catalogueText("من ") + fmtDay(from) + catalogueText(" إلى ") + fmtDay(to);
}
