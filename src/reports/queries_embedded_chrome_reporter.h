#pragma once

#include "reports/queries_embedded_chrome.h"

#include <functional>
#include <optional>

// The rule by which an embedded view hands its chrome to its host: once
// when first shown and again after each rebuild whose chrome differs from
// the last one handed over, each time only once the frame is drawn and the
// view is still shown. A rebuild with an equal chrome hands nothing over, so
// a host that rebuilds itself on receipt does not loop.
class QueriesEmbeddedChromeReporter {
public:
    using Receiver = std::function<void(const QueriesEmbeddedChrome&)>;
    explicit QueriesEmbeddedChromeReporter(Receiver onChrome) : _onChrome(std::move(onChrome)) {}

    // The view was built (or rebuilt) with this chrome; true when a
    // hand-over is now due at the end of the frame.
    bool rebuilt(const QueriesEmbeddedChrome& chrome);
    // The frame was drawn: hands the due chrome over when still shown.
    void frameDrawn(bool stillShown);

private:
    Receiver _onChrome;
    std::optional<QueriesEmbeddedChrome> _handed;
    std::optional<QueriesEmbeddedChrome> _due;
};
