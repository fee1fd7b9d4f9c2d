#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Every report of the program is named by its Arabic title, compared as an
// exact text and shown in Arabic in both interface languages. The catalogue
// says which titles open a screen of their own, which are built as a table
// from one query, which answer with a notice, and which titles the hub's
// two menus list.
class ReportCatalogue {
public:
    enum class Kind { DedicatedScreen, Spec, Unsupported, Unknown };

    // The 53 titles: dedicated screens, then table reports, then notices.
    static const QStringList& dedicatedTitles();
    static const QStringList& specTitles();
    static const QStringList& unsupportedTitles();
    static QStringList allTitles();

    static Kind kindOf(const QString& title);
    // The notice of an unsupported title; for any title outside the
    // catalogue the notice "لم يُربط هذا البند بعد.".
    static QString noticeFor(const QString& title);
    static QString unknownTitleNotice();
    static QString noticeTitle();

    // The reports hub's menus, in menu order.
    static const QStringList& salesMenu();
    static const QStringList& purchasesMenu();

    // Titles that go to the cash-movement window and the expense reports
    // when opened from the smart report dialog.
    static QString cashMovementTitle();
    static QString capitalTitle();
    static QString chequesTitle();
    static QString profitTitle();
    static QString salesInvoicesTitle();
    // "عرض حركة المتجر" and its chart "عرض حركة المتجر - الرسم البياني".
    static QString storeMovementTitle();
    static QString storeMovementChartTitle();
    // The dedicated titles whose screens this version has: the profit
    // report and the two invoice lists.
    static bool listedAsTable(const QString& title);
    // 0 all expenses, 1 by account, 2 one account; none for other titles.
    static std::optional<int> expenseReportKind(const QString& title);
    // Titles that ask for a supplier or a customer first.
    static bool asksForSupplier(const QString& title);
    static bool asksForCustomer(const QString& title);

    // "2025-03-07": year, month and day in plain decimal digits.
    static QString fmtDay(const QDate& day);
    // "من 2025-03-01 إلى 2025-03-07".
    static QString periodLine(const QDate& from, const QDate& to);
};
