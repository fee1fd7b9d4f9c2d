#pragma once

#include "backup/backup_stream_reader.h"

// Reads a backup file (BackupStreamReader) on a helper thread while the
// calling thread takes its rows, so parsing the file and writing its rows
// overlap. Rows reach the callbacks on the calling thread in file order,
// in batches passed through a short queue, so memory stays near a few
// thousand rows. A refusal of the reader is thrown here as the reader would
// throw it; when a callback throws, the reader is stopped and the callback's
// exception goes on. Either way the helper thread has ended when read
// returns or throws.
class BackupRowPipeline {
public:
    static BackupStreamReader::Summary read(const QString& path, const BackupStreamReader::Tables& tables,
                                            const BackupStreamReader::Callbacks& callbacks);

    static constexpr int kBatchRows = 4096;
    static constexpr int kQueuedBatches = 8;
};
