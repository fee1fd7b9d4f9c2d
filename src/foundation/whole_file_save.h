#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QSaveFile;

// Replaces a file with new bytes all at once: the bytes go to a temporary
// file beside it that is renamed over the old one only when every byte
// reached the disk. A full disk or any other failed write leaves the old file
// whole.
//
// The file is written unbuffered: a buffered QSaveFile takes the bytes into
// memory, reports them all as written and commits even when the later flush
// failed ("No space left on device"), which leaves a short or empty file in
// place of the old one.
class WholeFileSave {
public:
    // nullopt on success, else the reason the file was not replaced.
    [[nodiscard]] static std::optional<QString> write(const QString& path, const QByteArray& bytes);

    // For a writer that streams its content: opens `file` unbuffered.
    [[nodiscard]] static bool open(QSaveFile& file);
    // Writes one piece; false (and the file cancelled) when it did not all
    // reach the disk.
    [[nodiscard]] static bool append(QSaveFile& file, const QByteArray& bytes);
    // Flushes and commits; false when any earlier write or the commit failed.
    [[nodiscard]] static bool finish(QSaveFile& file);
};
