#pragma once

#include "banking/finance_money_format.h"
#include "printing/cash_movement_report_pdf.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class AccountingService;
class QWidget;

// Builds the cash movement report off the interface thread (a progress
// window with a cancel shows while it takes long) and previews it once it
// is ready, or tells the user in a snack bar why it could not. Nothing is
// written before the preview.
class CashMovementPdfPreview {
public:
    // Where a finished report goes; the default is the PDF preview dialog.
    using Output = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                      const QString& title)>;
    static Output& output();
    static void resetOutput();

    // The report of rows given newest first with the balance after each:
    // the newest kMaxRows are printed and the rest only counted. The
    // balances before and after the period go in only when given.
    static CashMovementReportPdf::Input inputFor(const std::vector<QVariantMap>& newestFirst,
                                                 const std::vector<double>& balances, std::optional<double> opening,
                                                 std::optional<double> closing, const QString& periodText,
                                                 const FinanceMoneyFormat& money, const QString& storeName,
                                                 const QStringList& storeLines);
    // The period text: the two days as yyyy-MM-dd joined by " — ".
    static QString periodText(const QDate& from, const QDate& to);

    // Starts the build; the preview opens when it is done, unless the
    // parent was closed or the user cancelled first. False (after a snack
    // bar) when it could not start, false without a word for a parent not
    // shown.
    static bool show(QWidget* parent, const CashMovementReportPdf::Input& input);

    // The cash screen's direct report: this month to today, no filter.
    static bool openCashMovementPdfPreview(AccountingService& service, QWidget* parent,
                                           const FinanceMoneyFormat& money, const QString& storeName,
                                           const QStringList& storeLines);
};
