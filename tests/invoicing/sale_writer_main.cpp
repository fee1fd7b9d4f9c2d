// A second copy of the program for the tests that run two on one database
// file: it opens the file the environment names (LOCALAPPDATA) through the
// program's own services, signs in as the owner of the given branch and
// makes sales of one line each, printing each new invoice id on a line.
//
//   ruzidov-test-sale-writer ORG BRANCH COUNT MODE PRODUCT...
//
// MODE "sell" opens the file, prints "ready", waits for a line on its input
// (so two copies can be started together) and makes COUNT cash sales, one
// product after another; "die" makes one and ends the process in the middle
// of its posting, as a power cut or a kill would.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "storage/database_service.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sqlite3.h>

namespace {
void dieNow(sqlite3_context*, int, sqlite3_value**) {
    std::fflush(stdout);
    std::_Exit(9);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: ORG BRANCH COUNT MODE PRODUCT...\n");
        return 2;
    }
    const QString mode = args.at(4);
    const QStringList products = args.mid(5);
    QTextStream out(stdout);
    try {
        AccountingService service(DatabaseService::instance());
        service.context().setSession(
            AppUserSession{args.at(1), args.at(2), QStringLiteral("writer"), QStringLiteral("owner"), QStringLiteral("owner")});
        const int count = mode == QLatin1String("die") ? 1 : args.at(3).toInt();
        if (mode == QLatin1String("sell")) {
            DatabaseService::instance().database();
            out << "ready\n";
            out.flush();
            QTextStream in(stdin);
            in.readLine();
        }
        for (int i = 0; i < count; ++i) {
            InvoiceCreateInput input;
            input.invoiceDate = QDateTime::currentDateTime();
            input.paymentKind = PaymentKind::Cash;
            InvoiceLineInput line;
            line.productId = products.at(i % products.size());
            line.quantity = 1;
            line.unitPrice = 5;
            input.lines.push_back(line);
            if (mode == QLatin1String("die")) {
                // Dies as the sale's cash row is written, well inside its
                // posting transaction.
                QSqlDatabase db = DatabaseService::instance().database();
                sqlite3_create_function(Sql::sqliteHandle(db), "die_now", 0, SQLITE_UTF8, nullptr, &dieNow, nullptr,
                                        nullptr);
                Sql::exec(db, QStringLiteral("CREATE TEMP TRIGGER die_in_posting AFTER INSERT ON cashTransactions "
                                             "BEGIN SELECT die_now(); END"));
            }
            out << service.invoicing().createSale(input).invoiceId << '\n';
            out.flush();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
