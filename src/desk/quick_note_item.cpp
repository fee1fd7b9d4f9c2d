/*
 * Converts a quick note to and from its stored JSON object and derives its list label. fromJson
 * fills gaps with the caller's newId and now, while toJson writes the same six members back.
 * tagWord and tagFromStorage are a pair: a word changed in one must change in the other, or stored
 * tags read back as general.
 */
#include "desk/quick_note_item.h"

#include <stdexcept>

namespace {

// A string member, none when missing or null; throws on another kind.
std::optional<QString> noteText(const OrderedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        // The exception's text is the name of the offending member.
        throw std::invalid_argument(key);
    }
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

bool QuickNoteItem::isBlank() const { return title.trimmed().isEmpty() && body.trimmed().isEmpty(); }

QString QuickNoteItem::preview() const {
    const QString t = title.trimmed();
    if (!t.isEmpty()) {
        return t;
    }
    const QString b = body.trimmed();
    if (b.isEmpty()) {
        return QString();
    }
    // The body was trimmed before, so its first line cannot be blank.
    QString line = b.section(QLatin1Char('\n'), 0, 0);
    if (line.endsWith(QLatin1Char('\r'))) {
        line.chop(1);
    }
    line = line.trimmed();
    // A line of exactly 48 characters stays whole; one of 49 becomes its first 48 and the
    // ellipsis, 49 in all.
    if (line.size() > 48) {
        return line.left(48) + QChar(0x2026);
    }
    return line;
}

QString QuickNoteItem::tagWord(QuickNoteTag tag) {
    switch (tag) {
    case QuickNoteTag::shortage: return QStringLiteral("shortage");
    case QuickNoteTag::order: return QStringLiteral("order");
    case QuickNoteTag::customer: return QStringLiteral("customer");
    // Leaves the switch for the shared return, which also serves a value outside the enumerators.
    case QuickNoteTag::general: break;
    }
    return QStringLiteral("general");
}

QuickNoteTag QuickNoteItem::tagFromStorage(const QString& word) {
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("shortage")) {
        return QuickNoteTag::shortage;
    }
    if (w == QLatin1String("order")) {
        return QuickNoteTag::order;
    }
    if (w == QLatin1String("customer")) {
        return QuickNoteTag::customer;
    }
    return QuickNoteTag::general;
}

QString QuickNoteItem::utcText(const QDateTime& moment) {
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QuickNoteItem QuickNoteItem::fromJson(const OrderedJson& object, const QDateTime& now, const QString& newId) {
    QuickNoteItem note;
    const QString id = noteText(object, "id").value_or(QString()).trimmed();
    note.id = id.isEmpty() ? newId : id;
    note.title = noteText(object, "title").value_or(QString()).trimmed();
    // Kept as stored, unlike the title, so leading spaces and line breaks in the body survive.
    note.body = noteText(object, "body").value_or(QString());
    note.tag = tagFromStorage(noteText(object, "tag").value_or(QString()));
    const auto pinned = object.find("pinned");
    // A value of another kind counts as not pinned and does not throw, unlike the text members.
    note.pinned = pinned != object.end() && pinned->is_boolean() && pinned->get<bool>();
    const QString stamp = noteText(object, "updatedAt").value_or(QString()).trimmed();
    QDateTime at = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!at.isValid()) {
        at = QDateTime::fromString(stamp, Qt::ISODate);
    }
    // Held in local time and written back in UTC by toJson. A missing or unreadable stamp makes
    // the note count as changed at now.
    note.updatedAt = at.isValid() ? at.toLocalTime() : now;
    return note;
}

OrderedJson QuickNoteItem::toJson() const {
    OrderedJson o = OrderedJson::object();
    o["id"] = id.toStdString();
    o["title"] = title.toStdString();
    o["body"] = body.toStdString();
    o["tag"] = tagWord(tag).toStdString();
    o["pinned"] = pinned;
    o["updatedAt"] = utcText(updatedAt).toStdString();
    return o;
}
