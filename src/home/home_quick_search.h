#pragma once

#include "home/quick_search_hit.h"

#include <QString>
#include <vector>

class AccountingService;

// The home screen's quick search over the working branch: customers not
// archived by name or phone, products neither hidden nor frozen by name, and
// sales (not voided, not quotes) and purchase invoices (not voided) by part
// of their id. At most kPerKind hits of each kind, in that order. The text
// is matched as typed, anywhere and without regard to letter case: it is
// bound as a LIKE pattern with its own wildcards escaped, never pasted into
// the statement.
class HomeQuickSearch {
public:
    static constexpr int kPerKind = 8;

    explicit HomeQuickSearch(AccountingService& service);

    // The trimmed text without "%", "_" and "'".
    static QString safeLikeFragment(const QString& text);
    // "%fragment%" with "\" escaping every "\", "%" and "_" left in it, for
    // "LIKE ? ESCAPE '\'".
    static QString containsPattern(const QString& fragment);

    // Empty, without reading the database, when the cleaned text is empty.
    std::vector<QuickSearchHit> globalQuickSearch(const QString& text);

private:
    AccountingService& _service;
};
