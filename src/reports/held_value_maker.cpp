/*
 * Reads held values column by column and hands back an earlier copy of a text where it can.
 * value() tries the column's last value, then its short list of recent texts, and only then makes
 * a new one; it records what it returned for the next row.
 */
#include "reports/held_value_maker.h"

#include "storage/held_rows.h"

#include <algorithm>
#include <utility>

HeldValueMaker::HeldValueMaker(int columns) {
    _last.resize(std::size_t(std::max(columns, 0)));
    _recent.resize(std::size_t(std::max(columns, 0)));
}

QVariant HeldValueMaker::valueOf(const HeldRows& held, qsizetype row, int column) {
    const QVariant& previous = _last[std::size_t(column)];
    Recent& recent = _recent[std::size_t(column)];
    if (!recent.on || !held.isText(row, column)) {
        return held.value(row, column, previous);
    }
    const QStringView text = held.text(row, column);
    if (text.data() == nullptr) {
        return held.value(row, column, previous);
    }
    if (previous.typeId() == QMetaType::QString && !previous.isNull() &&
        QStringView(*static_cast<const QString*>(previous.constData())) == text) {
        return previous;
    }
    // Only texts that differ from the one just before are counted, so a long run of one text does
    // not sway the trial.
    ++recent.tried;
    std::vector<QVariant>& kept = recent.kept;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (QStringView(*static_cast<const QString*>(kept[i].constData())) == text) {
            ++recent.found;
            // A text found moves up one place: the texts that come back
            // most stay at the front, a text met once stays at the back,
            // where the next new one takes its place.
            if (i > 0) {
                std::swap(kept[i], kept[i - 1]);
                --i;
            }
            return kept[i];
        }
    }
    QVariant made = held.value(row, column);
    // Tested at each miss from the 512th try on: with 127 found, 508 is below 512 and the list is
    // dropped for good; with 128 it stays on.
    if (recent.tried >= Recent::kTrial && recent.found * 4 < recent.tried) {
        recent.on = false;
        kept = {};
    } else if (kept.size() < Recent::kKept) {
        kept.push_back(made);
    } else {
        kept.back() = made;
    }
    return made;
}

QVariant HeldValueMaker::value(const HeldRows& held, qsizetype row, int column) {
    QVariant value = valueOf(held, row, column);
    // Recorded for every kind of value, since valueOf compares the next row's text with it.
    _last[std::size_t(column)] = value;
    return value;
}
