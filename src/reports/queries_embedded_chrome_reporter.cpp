/*
 * Keeps a differing chrome until frameDrawn, which records it as handed before calling the
 * receiver, so an equal rebuild made inside that call leaves nothing due.
 */
#include "reports/queries_embedded_chrome_reporter.h"

bool QueriesEmbeddedChromeReporter::rebuilt(const QueriesEmbeddedChrome& chrome) {
    if (_handed && *_handed == chrome) {
        _due.reset();
        return false;
    }
    _due = chrome;
    return true;
}

void QueriesEmbeddedChromeReporter::frameDrawn(bool stillShown) {
    if (!_due) {
        return;
    }
    QueriesEmbeddedChrome chrome = std::move(*_due);
    _due.reset();
    if (!stillShown) {
        return;
    }
    _handed = chrome;
    if (_onChrome) {
        _onChrome(chrome);
    }
}
