#pragma once

#include "foundation/ordered_json.h"

#include <QDateTime>
#include <QString>

// The four tags of a quick note, stored by their names.
enum class QuickNoteTag { general, shortage, order, customer };

// One note of the quick-notes board: a title, a body, a tag, a pin mark and
// the moment of its last change.
struct QuickNoteItem {
    QString id;
    QString title;
    QString body;
    QuickNoteTag tag = QuickNoteTag::general;
    bool pinned = false;
    QDateTime updatedAt;

    // Both title and body are blank.
    bool isBlank() const;
    // The one-line label for lists: the trimmed title, else the first line
    // of the body cut to 48 characters and "…".
    QString preview() const;

    // Reads one stored note; throws std::invalid_argument on a value of the
    // wrong kind under "id", "title", "body", "tag" or "updatedAt".
    static QuickNoteItem fromJson(const OrderedJson& object, const QDateTime& now, const QString& newId);
    OrderedJson toJson() const;

    static QString tagWord(QuickNoteTag tag);
    static QuickNoteTag tagFromStorage(const QString& word);
    // ISO-8601 in UTC with milliseconds and "Z".
    static QString utcText(const QDateTime& moment);
};
