#pragma once

#include "partners/partner_directory_row.h"
#include "partners/ui/customer_report_run.h"

class CustomersDirectoryPage;

// The period reports of one customer row: the reconciliation letter (its
// balance as of the chosen day), the sales invoices of a period, the
// opening-balance and cash movement and the payment movement. Each is one
// CustomerReportRun over the directory; none of them reloads it.
class CustomerReportActions {
public:
    static CustomerReportRun reconciliation(CustomersDirectoryPage& directory, const PartnerDirectoryRow& row);
    static CustomerReportRun invoices(CustomersDirectoryPage& directory, const PartnerDirectoryRow& row);
    static CustomerReportRun openingMovement(CustomersDirectoryPage& directory, const PartnerDirectoryRow& row);
    static CustomerReportRun payments(CustomersDirectoryPage& directory, const PartnerDirectoryRow& row);
};
