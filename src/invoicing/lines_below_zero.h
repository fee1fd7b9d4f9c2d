#pragma once

#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"

// An invoice or quote whose lines come to less than zero, refused in the
// user's words. The import words it with the product whose line went
// below zero.
class LinesBelowZero : public ServiceException {
public:
    LinesBelowZero() : ServiceException(AppLocalizations::invoiceLinesBelowZero()) {}
};
