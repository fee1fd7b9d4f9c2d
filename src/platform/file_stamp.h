#pragma once

#include <QString>
#include <QtGlobal>

// What one stat says of a file: whether it is there, its size, its
// modification and change times and its identity (inode and device). Equal
// stamps name the same unchanged file, with one exception: a rewrite in
// place to the same size within one tick of the file system's clock keeps
// the stamp. A stamp taken once the file had not been modified for a while
// is settled: any later write shows in the times. Whoever keeps what it
// read from a file trusts an equal stamp only when the stamp it read under
// was settled.
class FileStamp {
public:
    // How long a file must lie unmodified for its stamp to be settled: more
    // than the coarsest clock of the file systems the program meets.
    static constexpr qint64 kSettleMs = 2000;

    static FileStamp of(const QString& path);

    bool exists() const { return _exists; }
    qint64 size() const { return _size; }
    bool settled() const { return _settled; }
    // Same file, same size and times (whether settled is not compared).
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }

private:
    bool _exists = false;
    qint64 _size = -1;
    qint64 _modified = -1;
    qint64 _changed = -1;
    qint64 _identity = -1;
    bool _settled = false;
};
