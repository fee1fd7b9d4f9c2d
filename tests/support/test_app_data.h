#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away application-data folder for one test: LOCALAPPDATA, the XDG
// folders and the working folder all point into a fresh temporary folder,
// and the process-wide path and database state start over. Restores the
// working folder when destroyed.
class TestAppData {
public:
    TestAppData();
    ~TestAppData();
    TestAppData(const TestAppData&) = delete;
    TestAppData& operator=(const TestAppData&) = delete;

    QString root() const { return _dir.path(); }
    QString localAppData() const;  // <root>/local
    QString appDataFolder() const; // <root>/local/RuziDov
    QString workingFolder() const; // <root>/cwd
    QString path(const QString& relative) const;

    // Unsets LOCALAPPDATA (and optionally sets APPDATA).
    void unsetLocalAppData(const QString& appData = {});

    static QByteArray readFile(const QString& path);
    static void writeFile(const QString& path, const QByteArray& bytes);

private:
    QTemporaryDir _dir;
    QString _previousCwd;
};
