#pragma once

#include "desk/quick_note_item.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The quick-notes board: at most 80 short notes kept as one JSON text
// {"v":1,"notes":[…]} in the store preferences. A stored text that is no
// board (older versions kept plain text there) becomes one note, so nothing
// stored is lost. The written text stays within a character limit by leaving
// out the unpinned notes changed longest ago.
class QuickNotesBoard {
public:
    static constexpr int kMaxNotes = 80;
    static constexpr int kMaxStoredChars = 48000;
    static constexpr int kLegacyBodyChars = 8000;
    static constexpr int kTitleMaxChars = 80;
    static constexpr int kBodyMaxChars = 6000;

    QList<QuickNoteItem> notes;

    static QuickNotesBoard decode(const QString& stored, const QDateTime& now = QDateTime::currentDateTime());
    // The stored text of the non-blank notes, at most maxChars long.
    QString encode(int maxChars = kMaxStoredChars) const;
    // A blank note put at the front.
    QuickNoteItem& createEmpty(QuickNoteTag tag = QuickNoteTag::general,
                               const QDateTime& now = QDateTime::currentDateTime());
    void sortInPlace();
    QList<QuickNoteItem> filtered(const QString& query) const;
    int nonBlankCount() const;
    // The note with the id, or null.
    QuickNoteItem* find(const QString& id);
    const QuickNoteItem* find(const QString& id) const;

    // Pinned first, then the later change first.
    static bool before(const QuickNoteItem& a, const QuickNoteItem& b);

private:
    // "n_" or "legacy_" and the microseconds since the epoch, made distinct
    // from every id already on the board.
    QString newId(const QString& prefix) const;
    static QString write(const QList<QuickNoteItem>& notes);
};
