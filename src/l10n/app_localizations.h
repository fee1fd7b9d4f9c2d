#pragma once

#include "foundation/document_side.h"
#include "foundation/payment_kind.h"
#include "l10n/app_text_table.h"
#include "l10n/app_texts.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <type_traits>

// The main group of the program's texts. Every accessor returns the Arabic or
// the English text of a fixed pair, chosen by the current interface language
// at the moment of the call (AppLocaleState); a screen re-reads its texts when
// AppLocaleState::languageChanged fires.
//
// Plain texts and texts with simple arguments are generated from
// app_texts.tsv (see AppTexts); the members declared here choose or build
// their text from codes, numbers and flags. None of them fails: an unknown
// code falls back as documented on each member.
class AppLocalizations : public AppTexts {
public:
    // True when the current language is English.
    static bool isEnglish() { return AppTextTable::isEnglish(); }

    // The interface languages, Arabic first (the default), then English.
    static QStringList supportedLanguageCodes() { return {QStringLiteral("ar"), QStringLiteral("en")}; }
    // True for a locale whose language is Arabic or English, whatever its
    // country; every other language is unsupported (and reads Arabic texts).
    static bool isSupported(const QLocale& locale) {
        return locale.language() == QLocale::Arabic || locale.language() == QLocale::English;
    }

    // HTML-escaping for texts placed into mail bodies: "&" first, then "<",
    // ">" and the double quote.
    static QString activationEsc(const QString& text);

    // --- Coded messages -------------------------------------------------
    // The user message for a failure of saving or posting an invoice: strips
    // one "Exception: " / "Bad state: " / "StateError: " prefix, takes the code
    // before the first colon, maps known codes, then the outbox labels, else
    // shows the message itself (or the generic sync error when empty).
    static QString invoicePostingUserMessage(const QString& error);
    // The label of an outbox / cloud failure code. Unknown codes are treated
    // as raw messages: database errors get a restart hint (naming a missing
    // column or table), anything else is shown as is, cut to 117 characters
    // and "…" when longer than 120.
    static QString zorvCloudOutboxErrorLabel(const QString& code);
    // The message for a failure code of the server backups.
    static QString subscriberBackupError(const QString& code);

    // --- Payment types and partner-balance directions -------------------
    // The label of a payment kind (a stored code read as PaymentKinds::fromStored does).
    static QString invoicePaymentMethodLabel(const QString& code);
    // The same in a given language: a report card whose labels are Arabic
    // names the method in Arabic too.
    static QString invoicePaymentMethodLabel(const QString& code, AppLocaleState::Language language);
    static QString invoicePaymentMethodLabel(PaymentKind kind);
    static QString invoicePaymentMethodLabel(PaymentKind kind, AppLocaleState::Language language);
    // Sale: the partner is a customer (sales invoice), else a supplier.
    // A balance within 0.000001 of zero gives the neutral label.
    static QString txInvoiceAccountRemainingDirectionLabel(DocumentSide side, double balance);
    static QString txInvoicePreviousBalanceDirectionLabel(DocumentSide side, double balance);
    static QString txInvoiceNetBalanceDirectionLabel(DocumentSide side, double balance);
    static QString txInvoiceChangeDirectionLabel(DocumentSide side);
    static QString txInvoiceRemainingDirectionLabel(DocumentSide side);

    // --- Home tiles, shortcuts, colours, periods ------------------------
    // Default title / subtitle of a home tile; an unknown id is its own title
    // and has an empty subtitle.
    static QString dashboardTileTitle(const QString& tileId);
    static QString dashboardTileSubtitle(const QString& tileId);
    // Label of a shortcut chip; an unknown code is its own label.
    static QString dashShortcutLabel(const QString& code);
    // Label of a theme colour key; an unknown key is its own label.
    static QString themeColorLabel(const QString& key);
    // By the position of the period in DashboardKpiPeriod (0 all time,
    // 1 today, 2 week to date, 3 month to date, 4 last 30 days). A position
    // outside 0..4 reads as all time.
    static QString dashboardKpiPeriodChip(int position);
    static QString dashboardKpiContextLine(int position);
    template <typename E>
        requires std::is_enum_v<E>
    static QString dashboardKpiPeriodChip(E period) {
        return dashboardKpiPeriodChip(static_cast<int>(period));
    }
    template <typename E>
        requires std::is_enum_v<E>
    static QString dashboardKpiContextLine(E period) {
        return dashboardKpiContextLine(static_cast<int>(period));
    }

    // --- Spreadsheet import --------------------------------------------
    // By the position of the kind in ExcelImportKind (0 products, 1 customers,
    // 2 suppliers, 3 purchase invoices, 4 sales invoices, 5 expenses); a
    // position outside 0..5 reads as products.
    static QString excelImportKindName(int position);
    static QString excelImportKindHint(int position);
    template <typename E>
        requires std::is_enum_v<E>
    static QString excelImportKindName(E kind) {
        return excelImportKindName(static_cast<int>(kind));
    }
    template <typename E>
        requires std::is_enum_v<E>
    static QString excelImportKindHint(E kind) {
        return excelImportKindHint(static_cast<int>(kind));
    }
    // The errors part is added only when there is at least one error.
    static QString excelImportDoneSummary(qint64 imported, qint64 skipped, qint64 errorCount);

    // --- Greeting, month changes ----------------------------------------
    // By the hour of the local time: 5-11 morning, 12-16 afternoon,
    // 17-21 evening, 22-4 welcome.
    static QString splashStartupGreeting(const QDateTime& time);
    static QString splashStartupGreeting(int hour);
    // "Change +1.5%": a plus sign for zero and above, the number's own minus
    // sign below zero, one decimal.
    static QString monthChangePct(double percent);
    static QString momChangeUp(double percent);
    // Shows the absolute value; zero is 0.0 without a sign.
    static QString momChangeDown(double percent);

    // --- Other computed labels ------------------------------------------
    // The display name of a role key (compared as given); an unknown key is
    // shown unchanged.
    static QString securityRole(const QString& role);
    static QString invBarcodeLabelA4PerPage(qint64 count);
    // The label of a label paper by its code ("a4", "thermal50x30", …).
    static QString invBarcodeLabelPaper(const QString& code);
    // The error text without a leading "Exception: ".
    static QString customersDeleteFailed(const QString& error);
    static QString secEditInvDateSub(bool allowed);
    // " · " in English, " ← " in Arabic.
    static QString dashboardPreviewJoin(const QStringList& parts);
    static QString settingsSearchResultLocation(const QString& section, const QString& item);
    static QString ownerFeedbackMailBodyPrefix(const QString& storeLine, const QString& accountLine);
    // The shortest text that reads back to the same double, always with a
    // fractional part, then "%": 15 gives "15.0%", 7.5 gives "7.5%".
    static QString invTaxPercentSummary(double percent);
};
