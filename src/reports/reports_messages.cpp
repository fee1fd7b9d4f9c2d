/*
 * Fetches the refusal text of the financial reports from AppLocalizations.
 */
#include "reports/reports_messages.h"

#include "l10n/app_localizations.h"

QString ReportsMessages::financialReportsRefused() { return AppLocalizations::reportsFinancialRefused(); }
