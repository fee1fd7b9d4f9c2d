/*
 * Picks the text for a refused posting: the table's sentence for its code, else a text that is
 * itself shaped like a code, else the general failure sentence.
 */
#include "posting/posting_refusal_text.h"

#include "l10n/app_text_table.h"
#include "posting/posting_result.h"

#include <QDebug>
#include <QRegularExpression>

QString PostingRefusalText::of(const PostingResult& result) {
    const QString code = result.code().value_or(QString()).trimmed();
    const QString own = result.message().value_or(QString()).trimmed();
    if (!code.isEmpty()) {
        if (const std::optional<QString> known = AppTextTable::lookup(u"postingRefusal", code)) {
            qInfo().noquote() << "posting refused:" << code << own;
            return *known;
        }
    }
    static const QRegularExpression codeShape(QStringLiteral("^[a-z_]+(:.*)?$"));
    // The message goes first because fromStateError keeps the subject only there: code
    // "insufficient_stock", message "insufficient_stock:p1".
    const QString shaped = own.isEmpty() ? code : own;
    if (!shaped.isEmpty() && codeShape.match(shaped).hasMatch()) {
        return shaped;
    }
    qWarning().noquote() << "posting failed at" << result.failedStage().value_or(QString()) << code << own;
    return AppTextTable::lookup(u"postingRefusal", u"failed").value_or(own);
}
