#pragma once

#include "ui_kit/inline_query_report_host.h"

#include <functional>

class AccountingService;
class QWidget;

// The suppliers module as the home screen opens it: the supplier screen
// with its balances and reports on it, and the report menu's supplier
// statement opening the detailed statement flow. The screen itself knows
// nothing of its reports; this is where the two are put together.
class SupplierModule {
public:
    // Opens the module over the parent and returns at once; the screen goes
    // when closed, after `closed` has run. `reports` builds the catalogue's
    // supplier reports shown in the list's place; without it the toolbar
    // offers none of them.
    static void open(AccountingService& service, QWidget* parent, bool openAdd = false,
                     InlineQueryReportHost::Builder reports = {}, std::function<void()> closed = {});
};
