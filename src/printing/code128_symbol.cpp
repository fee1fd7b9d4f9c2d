#include "printing/code128_symbol.h"

#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"

#include <QDebug>

#include <zint.h>

#include <memory>

Code128Symbol Code128Symbol::encode(const QString& text) {
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        throw ServiceException(QStringLiteral("Code 128: out of memory"));
    }
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    // The text is UTF-8; what Latin-1 cannot hold is refused, not encoded as bytes.
    symbol->input_mode = UNICODE_MODE;
    symbol->height = 10;
    const QByteArray data = text.toUtf8();
    if (data.isEmpty()) {
        throw ServiceException(AppLocalizations::invNoBarcodeCantPrint());
    }
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector) {
        // The library's own words go to the log; the user reads the program's.
        qWarning().noquote() << "Code 128 refused" << text << ":" << QString::fromUtf8(symbol->errtxt);
        throw ServiceException(AppLocalizations::invBarcodeLabelCannotEncode());
    }
    Code128Symbol out;
    // The vector is in pixels at the default scale; one module is as wide as
    // the narrowest bar step, so bars are taken relative to the symbol width.
    const double modules = symbol->width;
    const double scale = symbol->vector->width > 0 ? modules / symbol->vector->width : 1.0;
    double left = -1;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        if (left < 0 || r->x < left) {
            left = r->x;
        }
    }
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        out._bars.append({(r->x - std::max(0.0, left)) * scale, r->width * scale});
    }
    double right = 0;
    for (const Bar& b : out._bars) {
        right = std::max(right, b.x + b.width);
    }
    out._width = right;
    return out;
}
