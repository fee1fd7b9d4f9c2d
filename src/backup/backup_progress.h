#pragma once

#include <QString>
#include <functional>

// Progress of a backup or a restore: steps done of the total, and the table
// (or phase) being worked on. Called on the thread doing the work.
using BackupProgressCallback = std::function<void(int done, int total, const QString& step)>;
