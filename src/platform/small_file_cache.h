#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Process-wide memory of small files read over and over (the installation
// and cloud identity files every outbox row needs). A read costs one stat
// while the file keeps its size, times and inode; the file is read again
// when any of them moves, or when the program itself wrote it and said so
// with forget(). (An outside rewrite in place to the same size within one
// tick of the file system's clock is the one change it cannot see.)
class SmallFileCache {
public:
    // The file's bytes; none when it does not exist or cannot be opened.
    static std::optional<QByteArray> read(const QString& path);
    // To call after writing or removing the file.
    static void forget(const QString& path);
};
