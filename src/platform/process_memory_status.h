#pragma once

#include <QByteArray>
#include <QFile>

// The process's own memory figures from /proc/self/status, in kB (-1 when
// unreadable): "VmRSS:" the resident size, "VmHWM:" its peak.
inline qint64 processMemoryKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Resets the peak to the memory in use and returns that, in kB.
inline qint64 processMemoryResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
    return processMemoryKb("VmRSS:");
}
