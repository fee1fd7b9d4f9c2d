#pragma once

#include "foundation/document_side.h"
#include "returns/return_voucher.h"

#include <QByteArray>
#include <QString>
#include <functional>

class AccountingService;
class QWidget;

// Shows a return voucher in the report PDF preview: the lines of one save
// of the returns desk, or a saved return read again. A failure is told in a
// snack bar over the context ("تعذر الطباعة: …" in the interface language)
// and never reaches the caller.
class ReturnVoucherPrinter {
public:
    using Presenter = std::function<void(const QByteArray& pdf, const QString& fileName, const QString& title)>;

    // True when the voucher was shown.
    static bool print(QWidget* context, const ReturnVoucherInput& input, const Presenter& presenter = {});
    // A saved return by its id; a return without lines says so instead.
    static bool reprint(AccountingService& service, QWidget* context, DocumentSide side,
                        const QString& returnId, const Presenter& presenter = {});
};
