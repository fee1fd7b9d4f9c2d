#pragma once

#include "printing/partner_voucher_pdf_input.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

// Builds a partner voucher or report PDF and shows it in the report
// preview, from which it is printed, saved or shared. Returns with the
// preview open; a failed build throws before anything is shown.
class PartnerVoucherPrinter {
public:
    // The voucher, offered under the title's file name (fallback "voucher").
    static void printVoucher(QWidget* parent, const PartnerVoucherPdfInput& voucher);
    // Any report bytes. `closed` runs once the preview has closed: true only
    // when it was closed with "Back to date".
    static void preview(QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title,
                        bool showBackToDateStep = false, std::function<void(bool backToDate)> closed = {});
    // The bytes of the last document handed to the preview (diagnostics
    // and tests).
    static QByteArray lastPdf();
    static QString lastFileName();
};
