/*
 * Converts one appointment between its struct and a JSON object. Reading is strict for the texts,
 * which go through jsonText(), and lenient for the rest: a remind that is not a boolean counts as
 * false, and an hour or minute that is not a number stays unset.
 */
#include "desk/calendar_appointment.h"

#include "foundation/uuid_text.h"

#include <cmath>
#include <stdexcept>

namespace {

// Fractions are cut, so 9.7 reads as 9. The range is not checked here: an hour of 25 stays 25.
std::optional<int> appointmentWhole(const OrderedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return std::nullopt;
    }
    return int(std::trunc(it->get<double>()));
}

} // namespace

QString CalendarAppointment::jsonText(const OrderedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return QString();
    }
    if (!it->is_string()) {
        throw std::invalid_argument(key);
    }
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

CalendarAppointment CalendarAppointment::fromJson(const OrderedJson& object) {
    CalendarAppointment a;
    a.id = jsonText(object, "id");
    // Texts are trimmed first, so an id of blanks also gets a new one.
    if (a.id.isEmpty()) {
        a.id = UuidText::v4();
    }
    a.title = jsonText(object, "title");
    a.note = jsonText(object, "note");
    const auto remind = object.find("remind");
    a.remind = remind != object.end() && remind->is_boolean() && remind->get<bool>();
    a.hour = appointmentWhole(object, "hour");
    a.minute = appointmentWhole(object, "minute");
    return a;
}

OrderedJson CalendarAppointment::toJson() const {
    OrderedJson o = OrderedJson::object();
    o["id"] = id.toStdString();
    o["title"] = title.toStdString();
    o["note"] = note.toStdString();
    o["remind"] = remind;
    if (hour) {
        o["hour"] = *hour;
    }
    if (minute) {
        o["minute"] = *minute;
    }
    return o;
}
