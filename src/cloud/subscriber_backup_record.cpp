/*
 * Turns one entry of the server's backup list into a record and decides which ids may go into a
 * request path. Texts are read strictly, so a wrong type throws, while numbers and times are read
 * leniently and fall back to 0 or no time. The quota reader shares the number rule.
 */
#include "cloud/subscriber_backup_record.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <stdexcept>

namespace {

QString textOf(const OrderedJson& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return {};
    }
    if (!it->is_string()) {
        throw std::runtime_error(std::string("backup record: ") + key + " is not a text");
    }
    return QString::fromStdString(it->get<std::string>());
}

// A blank or unreadable time gives none, so it does not fail the record.
std::optional<QDateTime> localTimeOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(t, Qt::ISODate);
    }
    if (!when.isValid()) {
        return std::nullopt;
    }
    // A text with a zone is converted; one without is local time already.
    return when.timeSpec() == Qt::LocalTime ? when : when.toLocalTime();
}

} // namespace

qint64 SubscriberBackupRecord::integerOf(const OrderedJson& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return 0;
    }
    if (it->is_number_integer()) {
        return it->get<qint64>();
    }
    if (it->is_number_unsigned()) {
        return qint64(std::min<quint64>(it->get<quint64>(), quint64(std::numeric_limits<qint64>::max())));
    }
    if (it->is_number_float()) {
        // 12.9 becomes 12 and -2.9 becomes -2; infinity and NaN give 0.
        const double d = std::trunc(it->get<double>());
        return std::isfinite(d) ? qint64(d) : 0;
    }
    // The text " 42 " gives 42. "4.5", true and null do not parse as whole numbers and give 0.
    const QString text = it->is_string() ? QString::fromStdString(it->get<std::string>())
                                         : QString::fromStdString(it->dump());
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

bool SubscriberBackupRecord::isSafeId(const QString& id) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return safe.match(id).hasMatch();
}

SubscriberBackupRecord SubscriberBackupRecord::fromJson(const OrderedJson& json) {
    SubscriberBackupRecord r;
    // Trimmed before callers test it with isSafeId, so surrounding spaces do not cost a backup its
    // place in the list.
    r.id = textOf(json, "id").trimmed();
    r.createdAt = localTimeOf(textOf(json, "createdAt"));
    r.sizeBytes = integerOf(json, "sizeBytes");
    r.sha256 = textOf(json, "sha256");
    r.label = textOf(json, "label").trimmed();
    r.devicePlatform = textOf(json, "devicePlatform").trimmed();
    r.deviceLabel = textOf(json, "deviceLabel").trimmed();
    return r;
}
