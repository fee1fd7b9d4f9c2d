/*
 * Holds the notes in memory and converts them to and from one stored text. decode reads a board
 * object and turns any other non-empty text into a single legacy note; encode writes the board
 * back within a length limit, giving up notes where it must. One order, set by before, serves
 * sorting, searching and the choice of notes to give up.
 */
#include "desk/quick_notes_board.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

qint64 epochMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Pinned notes come first, then the later change. Equal notes compare false both ways, as the sort
// requires, and the stable sorts keep their present order.
bool QuickNotesBoard::before(const QuickNoteItem& a, const QuickNoteItem& b) {
    if (a.pinned != b.pinned) {
        return a.pinned;
    }
    return a.updatedAt.toMSecsSinceEpoch() > b.updatedAt.toMSecsSinceEpoch();
}

QString QuickNotesBoard::newId(const QString& prefix) const {
    qint64 micros = epochMicros();
    // Two notes made within one microsecond (or read in one pass) must not
    // share an id: the dialog selects and deletes notes by id.
    for (;;) {
        // If "n_500" is taken, "n_501" is tried next. Only ids already in notes are checked, so a
        // note must be added before the next id is asked for.
        const QString id = prefix + QString::number(micros);
        const bool taken = std::any_of(notes.begin(), notes.end(), [&](const QuickNoteItem& n) { return n.id == id; });
        if (!taken) {
            return id;
        }
        ++micros;
    }
}

QuickNotesBoard QuickNotesBoard::decode(const QString& stored, const QDateTime& now) {
    QuickNotesBoard board;
    const QString t = stored.trimmed();
    if (t.isEmpty()) {
        return board;
    }
    if (t.startsWith(QLatin1Char('{'))) {
        try {
            const auto object = JsonText::parseObject(t.toUtf8());
            if (object) {
                const auto list = object->find("notes");
                if (list != object->end() && list->is_array()) {
                    for (const OrderedJson& element : *list) {
                        // The limit applies in stored order, before sorting, so the notes cut off
                        // are the last in the array and not the oldest.
                        if (board.notes.size() >= kMaxNotes) {
                            break;
                        }
                        if (element.is_object()) {
                            // One member of the wrong kind throws out of the whole loop. The notes
                            // read so far are then cleared and the complete text becomes the
                            // legacy note.
                            board.notes.append(QuickNoteItem::fromJson(element, now, board.newId(QStringLiteral("n_"))));
                        }
                    }
                    board.sortInPlace();
                    return board;
                }
            }
        } catch (const std::exception&) {
            // Read as text below.
        }
        board.notes.clear();
    }
    QuickNoteItem legacy;
    legacy.id = board.newId(QStringLiteral("legacy_"));
    legacy.body = stored.left(kLegacyBodyChars);
    legacy.updatedAt = now;
    board.notes.append(legacy);
    return board;
}

QString QuickNotesBoard::write(const QList<QuickNoteItem>& list) {
    OrderedJson o = OrderedJson::object();
    o["v"] = 1;
    o["notes"] = OrderedJson::array();
    for (const QuickNoteItem& n : list) {
        o["notes"].push_back(n.toJson());
    }
    return QString::fromUtf8(JsonText::dumpCompact(o));
}

QString QuickNotesBoard::encode(int maxChars) const {
    QList<QuickNoteItem> kept;
    for (const QuickNoteItem& n : notes) {
        if (!n.isBlank()) {
            kept.append(n);
        }
    }
    // Puts the oldest note of each group last, where the loops below remove from.
    std::stable_sort(kept.begin(), kept.end(), before);
    QString text = write(kept);
    if (text.size() <= maxChars) {
        return text;
    }
    QList<QuickNoteItem> pinned;
    QList<QuickNoteItem> unpinned;
    for (const QuickNoteItem& n : kept) {
        (n.pinned ? pinned : unpinned).append(n);
    }
    // The text is written anew after each removal until it fits. With one pinned and three
    // unpinned notes, the oldest unpinned goes first and the pinned one is touched only when all
    // three are gone.
    while (!unpinned.isEmpty()) {
        unpinned.removeLast();
        text = write(pinned + unpinned);
        if (text.size() <= maxChars) {
            return text;
        }
    }
    // The pinned notes alone are too long: the oldest pinned ones go too, so
    // the stored text stays a board that reads back (never a cut JSON text).
    while (!pinned.isEmpty()) {
        pinned.removeLast();
        text = write(pinned);
        if (text.size() <= maxChars) {
            return text;
        }
    }
    // The empty board is returned whatever maxChars is.
    return write({});
}

QuickNoteItem& QuickNotesBoard::createEmpty(QuickNoteTag tag, const QDateTime& now) {
    QuickNoteItem n;
    n.id = newId(QStringLiteral("n_"));
    n.tag = tag;
    n.updatedAt = now;
    notes.prepend(n);
    // The reference points into notes and holds only until the list is changed. The note stays in
    // front, even of pinned ones, until the next sort.
    return notes.first();
}

void QuickNotesBoard::sortInPlace() { std::stable_sort(notes.begin(), notes.end(), before); }

QList<QuickNoteItem> QuickNotesBoard::filtered(const QString& query) const {
    const QString q = query.trimmed().toLower();
    QList<QuickNoteItem> sorted = notes;
    // Sorts a copy, so searching leaves the order of notes alone.
    std::stable_sort(sorted.begin(), sorted.end(), before);
    if (q.isEmpty()) {
        return sorted;
    }
    QList<QuickNoteItem> out;
    for (const QuickNoteItem& n : sorted) {
        if (n.title.toLower().contains(q) || n.body.toLower().contains(q) ||
            QuickNoteItem::tagWord(n.tag).contains(q)) {
            out.append(n);
        }
    }
    return out;
}

int QuickNotesBoard::nonBlankCount() const {
    return int(std::count_if(notes.begin(), notes.end(), [](const QuickNoteItem& n) { return !n.isBlank(); }));
}

// The pointer leads into notes: edits through it change the board, and adding, removing or sorting
// notes makes it stale. An unknown id gives null.
QuickNoteItem* QuickNotesBoard::find(const QString& id) {
    for (QuickNoteItem& n : notes) {
        if (n.id == id) {
            return &n;
        }
    }
    return nullptr;
}

const QuickNoteItem* QuickNotesBoard::find(const QString& id) const {
    for (const QuickNoteItem& n : notes) {
        if (n.id == id) {
            return &n;
        }
    }
    return nullptr;
}
