#include "storage/utf8_text.h"

#include <QString>

QVariant Utf8Text::value(QByteArray bytes) {
    // Read as a QString (by QtSql, should it bind the value itself) it is
    // the text the bytes spell.
    static const bool converts = QMetaType::registerConverter<Utf8Text, QString>(
        [](const Utf8Text& text) { return QString::fromUtf8(text.bytes); });
    Q_UNUSED(converts);
    return QVariant::fromValue(Utf8Text{std::move(bytes)});
}
