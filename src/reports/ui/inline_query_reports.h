#pragma once

#include "reports/query_report_spec.h"
#include "ui_kit/inline_query_report_host.h"

#include <functional>

class AccountingService;

// The report catalogue behind the inline report hosts of the cash, customer
// and supplier screens: a request becomes the title's view through the
// report dispatcher, with the host's customer or supplier preselected, the
// store's tax percent and currency, and the store-movement detail table
// shown in the same place.
class InlineQueryReports {
public:
    static InlineQueryReportHost::Builder builder(AccountingService& service);

    // openInlineReportSpec: a ready table shown in the host at once, with a
    // back control when `onBack` is given.
    static void openInlineReportSpec(InlineQueryReportHost& host, QueryReportSpec spec, AccountingService& service,
                                     std::function<void()> onBack = {});
};
