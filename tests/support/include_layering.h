#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// Reads the dependency table of src/ (src/dependencies.txt) and checks that
// every source file includes only the folders its own folder may reach.
class IncludeLayering {
public:
    explicit IncludeLayering(const QString& tableText);

    // Malformed rows, unknown folders and cycles, one text each.
    QStringList errors() const { return m_errors; }
    // The folder a path relative to src/ belongs to ("catalog/ui" for a
    // screen of catalog); empty when no folder of the table holds it.
    QString unitOf(const QString& path) const;
    // One text per forbidden include and per file that lies in no folder,
    // e.g. `catalog/foo.cpp:12: includes "shell/bar.h" (catalog may not include shell)`.
    QStringList check(const QString& srcDir) const;

private:
    QSet<QString> reach(const QString& unit) const;

    QMap<QString, QStringList> m_edges;  // folder -> folders it includes directly
    QStringList m_areas;                 // folders that are neither screens nor ui_kit
    QStringList m_errors;
};
