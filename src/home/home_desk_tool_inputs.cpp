/*
 * Cleans the stored code before testing it, so one of only spaces gives the default.
 */
#include "home/home_desk_tool_inputs.h"

#include "l10n/app_localizations.h"

QString HomeDeskToolInputs::converterCurrencyCode(const QString& storeCurrencyCode) {
    const QString code = storeCurrencyCode.trimmed().toUpper();
    return code.isEmpty() ? AppLocalizations::homeCurrencyDefaultCode() : code;
}
