#pragma once

#include "foundation/outcome.h"

#include <QObject>
#include <QTest>
#include <optional>
#include <stdexcept>

// Waits in the test for an asynchronous operation's answer and hands back
// its value, or throws what it failed with (the program itself never
// waits). start gets the owner of the operation's requests and the reply.
template <class T, class Start>
T awaited(Start start, int timeoutMs = 30000) {
    std::optional<Outcome<T>> answer;
    QObject owner;
    start(&owner, Reply<T>([&answer](const Outcome<T>& o) { answer.emplace(o); }));
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, timeoutMs)) {
        throw std::runtime_error("no answer in time");
    }
    return answer->value();
}
