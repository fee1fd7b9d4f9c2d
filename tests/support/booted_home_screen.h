#pragma once

// The home screen on a fresh application-data folder and database, shown
// at a size and waited for until its start-up work is done. Header only:
// the tests that use it link the UI library.
#include "domain/accounting_service.h"
#include "home/ui/home_screen.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSize>

class BootedHomeScreen {
public:
    TestAppData env;

private:
    // With BOOTED_HOME_STORE naming a folder that holds a store (a RuziDov
    // folder, as the seeding tool leaves it), the home opens a copy of it:
    // to look at the screens with a shop's history.
    bool _seeded = (copyStore(qEnvironmentVariable("BOOTED_HOME_STORE"), env.localAppData()), true);
    bool _folder = (AppDataPaths::initAppDataDirectory(), true);

    static void copyStore(const QString& from, const QString& to) {
        if (from.isEmpty()) {
            return;
        }
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
    }

public:
    AccountingService service{DatabaseService::instance()};

private:
    bool _database = (service.ensureLocalDatabaseReady(), true);

public:
    HomeScreen home{service};

    // Resizes and shows the home; true once it has finished starting within
    // the time given.
    bool show(QSize size = QSize(1600, 1000), int waitMs = 10000) {
        QSignalSpy booted(&home, &HomeScreen::bootstrapFinished);
        home.resize(size);
        home.show();
        return booted.wait(waitMs);
    }
};
