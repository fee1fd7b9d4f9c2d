#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects what the program writes to the debug console while it lives
// (one entry per message, all levels), and stops collecting when it goes.
class ConsoleLines {
public:
    ConsoleLines() : _previous(qInstallMessageHandler(&ConsoleLines::collect)) { lines().clear(); }
    ~ConsoleLines() { qInstallMessageHandler(_previous); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    static QStringList& lines() {
        static QStringList all;
        return all;
    }
    // The messages that begin with the prefix.
    static QStringList startingWith(const QString& prefix) {
        QStringList out;
        for (const QString& line : lines()) {
            if (line.startsWith(prefix)) {
                out.append(line);
            }
        }
        return out;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    QtMessageHandler _previous;
};
