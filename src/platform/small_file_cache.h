#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Process-wide memory of small files read over and over (the installation
// and cloud identity files every outbox row needs). A read costs one stat
// while the file keeps its stamp (size, times and inode, see FileStamp);
// the file is read again when the stamp moves, while the file is still
// fresh (a rewrite in place within one tick of the clock keeps the stamp),
// or when the program itself wrote it and said so with forget().
class SmallFileCache {
public:
    // The file's bytes; none when it does not exist or cannot be opened.
    static std::optional<QByteArray> read(const QString& path);
    // To call after writing or removing the file.
    static void forget(const QString& path);
};
