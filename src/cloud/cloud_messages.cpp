/*
 * Forwards each failure text to the localization class, so no wording is kept here.
 */
#include "cloud/cloud_messages.h"

#include "l10n/app_localizations.h"

QString CloudMessages::accountIdsSaveFailed() { return AppLocalizations::cloudMsgAccountIdsSaveFailed(); }

QString CloudMessages::installIdSaveFailed() {
    return AppLocalizations::cloudMsgInstallIdSaveFailed();
}
