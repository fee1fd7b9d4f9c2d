#pragma once

#include "foundation/document_side.h"

#include "l10n/app_text_table.h"
#include "l10n/app_texts.h"

#include <QString>
#include <QStringList>

// The second group of texts: the home screen's surroundings (notification
// hub, print question and invoice PDF, printer tools, program update, about
// and agents pages, void screens, audit log and users). Same language rule as
// AppLocalizations: English for English, Arabic for every other language.
class AppLocalizationsHome : public AppHomeTexts {
public:
    static bool isEnglish() { return AppTextTable::isEnglish(); }
    // True when texts run right to left (Arabic); the invoice PDF uses it for
    // its text direction.
    static bool rtlLayout() { return !AppTextTable::isEnglish(); }

    // kind "overdue" shows the days without sign, "due_today" no days, any
    // other kind the days as given.
    static QString notificationsChequeAlert(const QString& chequeNumber, const QString& kind, qint64 daysUntilDue);
    // The warehouse name is trimmed.
    static QString pdfInvoiceWarehouseLine(const QString& warehouseName);
    // "label: amount" in both languages.
    static QString pdfSplitPaymentLine(const QString& label, const QString& amount);
    static QString pdfTaxLine(const QString& label, const QString& value);
    // The partner line of the invoice PDF; a blank name gives the walk-in
    // customer or supplier line.
    static QString pdfInvoicePartnerLine(DocumentSide side, const QString& name);
    // Item, unit, unit price, quantity, total.
    static QStringList pdfInvoiceTableHeaders();
    // "a4", "thermal80" or "thermal58"; any other code is returned unchanged.
    static QString invoicePaperFormatLabel(const QString& code);
    // Header of a table column named by a record field (exact comparison);
    // an unknown key is its own label.
    static QString dataGridColumnLabel(const QString& key);
    // Entity type and action of an audit row; unknown values are unchanged.
    static QString auditEntityLabel(const QString& entityType);
    static QString auditActionLabel(const QString& action);
};
