// How long the bcrypt work of a sign-in takes: one check against a stored
// hash (the usual sign-in), one new hash (re-hashing a legacy password, or
// saving a user), and the worst sign-in path: a failed check followed by a
// new hash (the owner's password taken over from the cloud account). A
// second sign-in attempt on the same row reuses the first check's answer, so
// no path does more than this. The sign-in screens call the service on the
// UI thread, so these must stay well under ~150 ms.
#include "foundation/password_crypto.h"

#include <benchmark/benchmark.h>

namespace {
const QString& storedHash() {
    static const QString h = PasswordCrypto::hash(QStringLiteral("correct horse"));
    return h;
}

void BM_Verify(benchmark::State& state) {
    const QString h = storedHash();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PasswordCrypto::verifyPlainOrHash(QStringLiteral("correct horse"), h));
    }
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond);

void BM_Hash(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(PasswordCrypto::hash(QStringLiteral("correct horse")));
    }
}
BENCHMARK(BM_Hash)->Unit(benchmark::kMillisecond);

void BM_WorstSignIn(benchmark::State& state) {
    const QString h = storedHash();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PasswordCrypto::verifyPlainOrHash(QStringLiteral("wrong"), h));
        benchmark::DoNotOptimize(PasswordCrypto::hash(QStringLiteral("correct horse")));
    }
}
BENCHMARK(BM_WorstSignIn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
