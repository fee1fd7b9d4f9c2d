// The floor for the cold-start measurement: a bare Qt window that opens the
// same database file as the program, reads one figure from it, shows the
// window and prints "done" once the window is on screen.
//   ruzidov-bare-window PATH-TO-DATABASE
#include <QApplication>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: ruzidov-bare-window DATABASE\n", stderr);
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open()) {
        std::fputs("cannot open the database\n", stderr);
        return 1;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("SELECT COUNT(*) FROM products"));
    const QString products = q.next() ? q.value(0).toString() : QStringLiteral("?");
    QLabel window(QStringLiteral("products: ") + products);
    window.resize(1024, 700);
    window.show();
    QTimer::singleShot(0, &app, [&app] {
        std::puts("done");
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
