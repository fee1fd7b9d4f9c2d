/*
 * Keeps the appointments in memory as a list of days and mirrors that list to one stored JSON
 * text. load() replaces the list, while add() and remove() change it and then rewrite the whole
 * text through persist(), whose error they pass on. Days are found by comparing dayKey() strings,
 * so reading and writing depend on the same zero-padded form. The two grid functions are plain
 * arithmetic for a month view and use no stored state.
 */
#include "desk/calendar_appointment_book.h"

#include "desk/desk_preference_store.h"

#include <QDebug>

CalendarAppointmentBook::CalendarAppointmentBook(DeskPreferenceStore& store) : _store(store) {}

QString CalendarAppointmentBook::dayKey(const QDate& day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

void CalendarAppointmentBook::load() {
    _days.clear();
    try {
        const auto text = _store.getString(QString::fromLatin1(kStoreKey));
        if (!text || text->trimmed().isEmpty()) {
            return;
        }
        const auto object = JsonText::parseObject(text->toUtf8());
        if (!object) {
            return;
        }
        for (auto it = object->begin(); it != object->end(); ++it) {
            // A day that is not an array, or an element that is not an object, is skipped by
            // itself; a text field of the wrong kind throws and ends the whole load.
            if (!it.value().is_array()) {
                continue;
            }
            QList<CalendarAppointment> list;
            for (const OrderedJson& element : it.value()) {
                if (element.is_object()) {
                    list.append(CalendarAppointment::fromJson(element));
                }
            }
            if (!list.isEmpty()) {
                _days.append({QString::fromStdString(it.key()), list});
            }
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "calendar appointments unreadable:" << e.what();
        // Days read before the exception are dropped too, so a partly read calendar is never kept.
        _days.clear();
    }
}

std::optional<QString> CalendarAppointmentBook::persist() {
    OrderedJson object = OrderedJson::object();
    for (const auto& day : _days) {
        if (day.second.isEmpty()) {
            continue;
        }
        OrderedJson list = OrderedJson::array();
        for (const CalendarAppointment& a : day.second) {
            list.push_back(a.toJson());
        }
        object[day.first.toStdString()] = list;
    }
    return _store.setString(QString::fromLatin1(kStoreKey), QString::fromUtf8(JsonText::dumpCompact(object)));
}

QList<CalendarAppointment> CalendarAppointmentBook::entriesFor(const QDate& day) const {
    const QString key = dayKey(day);
    for (const auto& d : _days) {
        if (d.first == key) {
            return d.second;
        }
    }
    return {};
}

std::optional<QString> CalendarAppointmentBook::add(const QDate& day, const CalendarAppointment& appointment) {
    const QString key = dayKey(day);
    bool found = false;
    for (auto& d : _days) {
        if (d.first == key) {
            d.second.append(appointment);
            found = true;
        }
    }
    if (!found) {
        _days.append({key, {appointment}});
    }
    return persist();
}

std::optional<QString> CalendarAppointmentBook::remove(const QDate& day, const QString& id) {
    const QString key = dayKey(day);
    for (int i = 0; i < _days.size(); ++i) {
        if (_days[i].first != key) {
            continue;
        }
        QList<CalendarAppointment>& list = _days[i].second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const CalendarAppointment& a) { return a.id == id; }),
                   list.end());
        if (list.isEmpty()) {
            // This invalidates the list reference and shifts the later indexes, so the loop has to
            // end right after it.
            _days.removeAt(i);
        }
        break;
    }
    return persist();
}

int CalendarAppointmentBook::leadingCells(const QDate& firstOfMonth, int firstDayOfWeekSunday0) {
    // The remainder turns Qt's Sunday from 7 into 0 and leaves the other weekdays as they are.
    const int weekday = firstOfMonth.dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7
    // The difference can be negative, and C++ keeps that sign in a remainder, hence the added 7. A
    // 1st on Wednesday (3) in a week starting on Saturday (6) gives −3, then 4 leading cells.
    return ((weekday - firstDayOfWeekSunday0) % 7 + 7) % 7;
}

int CalendarAppointmentBook::gridCellCount(const QDate& firstOfMonth, int firstDayOfWeekSunday0) {
    const int leading = leadingCells(firstOfMonth, firstDayOfWeekSunday0);
    // Adding 6 before the integer division rounds up to whole weeks: 30 days after 4 leading cells
    // give 40 / 7 = 5 weeks, or 35 cells.
    return ((firstOfMonth.daysInMonth() + leading + 6) / 7) * 7;
}
