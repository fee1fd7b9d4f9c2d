#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

// One appointment of the desk calendar: a title, an optional note and,
// when wanted, the time of day of its desktop alert.
struct CalendarAppointment {
    QString id;
    QString title;
    QString note;
    bool remind = false;
    std::optional<int> hour;
    std::optional<int> minute;

    // remind with both hour and minute.
    bool hasTimedAlert() const { return remind && hour && minute; }

    // Throws std::invalid_argument when "id", "title" or "note" holds
    // another kind than a string; a missing id gets a new one.
    static CalendarAppointment fromJson(const OrderedJson& object);
    // "id", "title", "note", "remind", then "hour" and "minute" when set.
    OrderedJson toJson() const;
    // The trimmed string under key; empty when missing or null. Throws
    // std::invalid_argument when the key holds another kind.
    static QString jsonText(const OrderedJson& object, const char* key);
};
