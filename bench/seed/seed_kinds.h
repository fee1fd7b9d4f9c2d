#pragma once

#include <QString>
#include <functional>
#include <vector>

class SeedRun;

// The kinds of data the seeding tool builds, in the order it builds them
// (later kinds use what earlier ones made). A kind whose build is empty is
// not built yet and is refused by name. Adding a kind: write one function
// that makes `count` of it through the services and list it here.
struct SeedKind {
    QString option;      // the command-line option, "products"
    QString description; // for --help
    std::function<void(SeedRun&, qint64 count)> build;
};

class SeedKinds {
public:
    static const std::vector<SeedKind>& all();
    static const SeedKind* find(const QString& option);

    // The kinds themselves.
    static void products(SeedRun& run, qint64 count);
    static void movements(SeedRun& run, qint64 count);
    static void copiedMovements(SeedRun& run, qint64 count);
    static void suppliers(SeedRun& run, qint64 count);
    static void customers(SeedRun& run, qint64 count);
    static void sales(SeedRun& run, qint64 count);
    static void purchases(SeedRun& run, qint64 count);
    static void returns(SeedRun& run, qint64 count);
    static void payments(SeedRun& run, qint64 count);
    static void finance(SeedRun& run, qint64 count);
    static void expenses(SeedRun& run, qint64 count); // seed_expenses.cpp
};
