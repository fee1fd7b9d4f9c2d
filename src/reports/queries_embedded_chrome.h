#pragma once

#include <QString>
#include <functional>
#include <optional>

// What an embedded report view that draws no header of its own hands to its
// host: the title for the host's header and its print action. Two chromes
// are equal when their title and print state are; the action takes no part.
struct QueriesEmbeddedChrome {
    std::optional<QString> title;
    bool canPrint = false;
    std::function<void()> onPrintPdf;

    bool operator==(const QueriesEmbeddedChrome& o) const { return title == o.title && canPrint == o.canPrint; }
};
