/*
 * Picks the text that explains a failed posting, passing over blank candidates and returning the
 * chosen one untrimmed.
 */
#include "services/stock_document_posting.h"

QString StockDocumentPostOutcome::failureMessage() const {
    if (!message.trimmed().isEmpty()) {
        return message;
    }
    if (!code.trimmed().isEmpty()) {
        return code;
    }
    return QStringLiteral("Posting failed at ") + failedStage;
}
