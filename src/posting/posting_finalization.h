#pragma once

#include <QString>

// What finalize wrote on the document's row: the versions it moved to and
// when it was posted. The "post" payloads carry them.
struct PostingFinalization {
    qint64 transactionVersion = 0;
    qint64 rowVersion = 0;
    QString postedAt;
};
