/*
 * Picks the text edge from the interface language, unaffected by Qt's right-to-left mirroring.
 */
#include "partners/ui/partner_text_alignment.h"

#include "l10n/app_localizations.h"

Qt::Alignment partnerReadingStart() {
    return Qt::AlignAbsolute | Qt::AlignVCenter | (AppLocalizations::isEnglish() ? Qt::AlignLeft : Qt::AlignRight);
}
