// A cloud-account server on this machine for trying the account screens by
// hand: ruzidov-cloud-peer --port 8787 --mode up [--account e-mail:password]
// Point the program at it with SIGNUP_API_BASE_URL=http://127.0.0.1:8787.
#include "support/cloud_peer_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Turns the command line into a running server: the mode name is resolved first, so a wrong one
// exits with 2 before any server exists, and a failed start exits with 1. Accounts and mode are
// then set before app.exec() hands control to the event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local cloud-account server for RuziDov (127.0.0.1 only)"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                      QStringLiteral("N"), QStringLiteral("8787")});
    parser.addOption({QStringLiteral("mode"),
                      QStringLiteral("up, refuse, hang, html502, gzip, noise, bad-types, cut, stall or garbage."), QStringLiteral("MODE"),
                      QStringLiteral("up")});
    parser.addOption({QStringLiteral("account"), QStringLiteral("An account that exists from the start."),
                      QStringLiteral("EMAIL:PASSWORD")});
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only options declared above.
    parser.process(app);

    QTextStream out(stdout);
    const auto mode = CloudPeerServer::modeFromName(parser.value(QStringLiteral("mode")));
    if (!mode) {
        out << "unknown mode: " << parser.value(QStringLiteral("mode")) << "\n";
        return 2;
    }
    CloudPeerServer server;
    if (!server.start(static_cast<quint16>(parser.value(QStringLiteral("port")).toUInt()))) {
        out << "cannot listen on 127.0.0.1:" << parser.value(QStringLiteral("port")) << "\n";
        return 1;
    }
    // values() returns every occurrence, so --account may be repeated.
    for (const QString& a : parser.values(QStringLiteral("account"))) {
        const int colon = a.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            server.addAccount({a.left(colon), a.mid(colon + 1), {}, {}, {}, QStringLiteral("+970")});
        }
    }
    server.setMode(*mode);
    server.setEcho(true);
    QObject::connect(&server, &QObject::destroyed, &app, &QCoreApplication::quit);
    out << "ruzidov-cloud-peer listening on " << server.baseUrl() << " (mode " << parser.value(QStringLiteral("mode"))
        << ")\n";
    // QTextStream buffers, and exec() blocks, so the address could stay unseen without this flush.
    out.flush();
    return app.exec();
}
