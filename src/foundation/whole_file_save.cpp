/*
 * Drives a QSaveFile through open, append and finish, in that order; write() runs all three for
 * bytes already in memory. A failed append or flush cancels the save, so a later commit cannot
 * replace the target.
 */
#include "foundation/whole_file_save.h"

#include <QSaveFile>

bool WholeFileSave::open(QSaveFile& file) { return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

bool WholeFileSave::append(QSaveFile& file, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop continues from there; zero counts
        // as failure, or it might never end.
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    if (file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return true;
}

bool WholeFileSave::finish(QSaveFile& file) {
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QString> WholeFileSave::write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!open(file)) {
        return file.errorString();
    }
    if (!append(file, bytes) || !finish(file)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
    }
    return std::nullopt;
}
