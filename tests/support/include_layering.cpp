/*
 * Turns the folder table into a graph and judges the includes of a source tree by it. The
 * constructor does all the parsing and collects its complaints in m_errors; they do not stop
 * check(), so a caller reads errors() too. check() maps both the including file and the included
 * path to a folder with unitOf(), then looks for the second in reach() of the first. Permission is
 * transitive: with rows `a: b` and `b: c`, a may include c.
 */
#include "support/include_layering.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {
const QString kUiKit = QStringLiteral("ui_kit");

bool isScreens(const QString& unit) {
    return unit == kUiKit || unit.endsWith(QLatin1String("/ui"));
}

// Only screens and ui_kit may use Qt Widgets; the domain library does not
// even link it, this names the file that tries.
bool isWidgetsHeader(const QString& header) {
    // A bare header name counts only when it is listed here; the form `QtWidgets/...` is caught by
    // its prefix.
    static const QStringList kHeaders = {
        "QWidget", "QDialog", "QApplication", "QLabel", "QPushButton", "QLayout",
        "QBoxLayout", "QLineEdit", "QMainWindow", "QMessageBox"};
    return header.startsWith(QLatin1String("QtWidgets/")) || kHeaders.contains(header);
}
}  // namespace

IncludeLayering::IncludeLayering(const QString& tableText) {
    struct Row { int line; QString folder; QStringList names; };
    QList<Row> rows;
    QSet<QString> known;
    const QStringList lines = tableText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString folder = line.left(colon).trimmed();
        // `colon <= 0` covers both a line without a colon (-1) and one with nothing before it (0).
        if (colon <= 0 || folder.contains(QRegularExpression("\\s"))) {
            m_errors << QStringLiteral("line %1: not a row `folder: folders`: %2").arg(i + 1).arg(line);
        } else if (known.contains(folder)) {
            m_errors << QStringLiteral("line %1: %2 has a row already").arg(i + 1).arg(folder);
        } else {
            known << folder;
            // Names are kept unresolved until each row is read, so a row may name a folder whose
            // own row comes later. Nothing after the colon is valid: the folder depends on
            // nothing.
            rows.append({i + 1, folder, line.mid(colon + 1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)});
            if (!isScreens(folder))
                m_areas << folder;
        }
    }
    // The screens of every area include their area, ui_kit and the domain root.
    for (const QString& area : std::as_const(m_areas)) {
        // This assigns the edge list, so it must run before the loop below, which appends the
        // extra folders of a row such as `catalog/ui: shell`; the other way round those would be
        // lost.
        known << area + "/ui";
        m_edges[area + "/ui"] = {area, kUiKit, QStringLiteral("domain")};
    }
    for (const Row& row : std::as_const(rows)) {
        QStringList& edges = m_edges[row.folder];
        for (const QString& name : row.names) {
            if (!known.contains(name))
                m_errors << QStringLiteral("line %1: %2 names an unknown folder: %3").arg(row.line).arg(row.folder, name);
            else if (isScreens(name) && !isScreens(row.folder))
                m_errors << QStringLiteral("line %1: %2 may not name %3: only screens include screens and ui_kit")
                                .arg(row.line).arg(row.folder, name);
            else
                edges << name;
        }
    }
    // reach() holds its starting folder only when a path leads back to it. With `a: b` and `b: a`
    // both are listed, and a row naming itself counts as well.
    QStringList looped;  // no folder may reach itself
    for (auto it = m_edges.cbegin(); it != m_edges.cend(); ++it)
        if (reach(it.key()).contains(it.key()))
            looped << it.key();
    if (!looped.isEmpty())
        m_errors << "folders that reach themselves: " + looped.join(", ");
}

// Walks the edges with a work list and expands a folder only the first time it is met. That makes
// the walk end on a table with cycles too, which the constructor relies on to find them.
QSet<QString> IncludeLayering::reach(const QString& unit) const {
    QSet<QString> out;
    for (QStringList todo = m_edges.value(unit); !todo.isEmpty();) {
        const QString next = todo.takeLast();
        if (!out.contains(next))
            todo << m_edges.value(*out.insert(next));
    }
    return out;
}

QString IncludeLayering::unitOf(const QString& path) const {
    QStringList dirs = path.split(QLatin1Char('/'));
    dirs.removeLast();
    if (dirs.value(0) == kUiKit)
        return kUiKit;
    // The part before the first `ui` directory names the area: `catalog/ui/parts/x.h` is looked up
    // as `catalog` and gives `catalog/ui`.
    const int ui = dirs.indexOf(QStringLiteral("ui"));
    const QString folder = (ui < 0 ? dirs : dirs.mid(0, ui)).join(QLatin1Char('/'));
    // The longest matching area wins, so with `catalog` and `catalog/import` in the table,
    // `catalog/import/x.h` belongs to the second. The added slash keeps `catalogue` from matching
    // `catalog`.
    QString best;
    for (const QString& area : m_areas)
        if ((folder == area || folder.startsWith(area + '/')) && area.size() > best.size())
            best = area;
    return best.isEmpty() || ui < 0 ? best : best + "/ui";
}

QStringList IncludeLayering::check(const QString& srcDir) const {
    // `#include "shell/bar.h"` or `#include <QWidget>`: the include as written, and its name.
    static const QRegularExpression includeLine(R"re(^\s*#\s*include\s*(["<]([^">]+)[">]))re");
    const QDir root(srcDir);
    QStringList files, violations;
    for (QDirIterator it(srcDir, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << root.relativeFilePath(it.next());
    // Directory iteration promises no order; sorting keeps the report the same from run to run.
    files.sort();
    for (const QString& file : std::as_const(files)) {
        const QString unit = unitOf(file);
        QFile source(root.filePath(file));
        if (unit.isEmpty() || !source.open(QIODevice::ReadOnly)) {
            violations << file + (unit.isEmpty() ? ": lies in no folder of the table" : ": cannot be read");
            continue;
        }
        // reach() leaves out the unit itself, and a folder may include its own files.
        const QSet<QString> allowed = reach(unit) << unit;
        const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
        for (int n = 0; n < lines.size(); ++n) {
            const QRegularExpressionMatch match = includeLine.match(lines[n]);
            const QString written = match.captured(1), name = match.captured(2);
            QString rule;
            // Only quoted names with a slash are looked up, as paths relative to src/. A line that
            // is no include has empty captures and falls through both branches.
            if (written.startsWith(QLatin1Char('"')) && name.contains(QLatin1Char('/'))) {
                const QString target = unitOf(name);
                if (!allowed.contains(target))
                    rule = target.isEmpty() ? "no folder of the table holds it" : unit + " may not include " + target;
            } else if (written.startsWith(QLatin1Char('<')) && !isScreens(unit) && isWidgetsHeader(name)) {
                rule = unit + " may not include Qt Widgets";
            }
            if (!rule.isEmpty())
                violations << QStringLiteral("%1:%2: includes %3 (%4)").arg(file).arg(n + 1).arg(written, rule);
        }
    }
    return violations;
}
