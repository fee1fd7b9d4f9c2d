/*
 * Saves the PDF bytes to a temporary file and answers each question by starting a command line
 * tool on it and picking the answer out of the printed text. Nothing is cached, so each call
 * starts the tool again. A tool that fails yields a message in place of its output, and a parser
 * that finds no match in it gives -1 or an empty list. Extracted text and the texts searched for
 * pass through the same normalize, so they can be compared directly.
 */
#include "support/pdf_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>

PdfProbe::PdfProbe(const QByteArray& pdf) {
    // The file lies in the QTemporaryDir member and is removed with it, so path() is of use only
    // while the probe lives.
    _path = _dir.filePath(QStringLiteral("probe.pdf"));
    QFile f(_path);
    // Valid means that all bytes were written, not that they form a readable PDF.
    _valid = f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size();
    f.close();
}

QString PdfProbe::run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // waitForFinished is also false when the program could not be started. The failure comes back
    // as text, so a failed comparison in a test shows the reason.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfProbe::normalize(const QString& raw) {
    // Compatibility folding splits ligatures too: the single lam-alef character U+FEFB becomes the
    // two letters U+0644 and U+0627.
    QString t = raw.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    t.remove(marks);
    return t;
}

QString PdfProbe::info() const { return run(QStringLiteral("pdfinfo"), {_path}); }

int PdfProbe::pageCount() const {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(info());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QList<QSizeF> PdfProbe::pageSizes() const {
    // Without a page range pdfinfo prints one "Page size:" line, which the pattern does not match
    // as it wants a page number. With the range there is a line per page, up to page 9999.
    const QString out = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                        QStringLiteral("-l"), QStringLiteral("9999"), _path});
    static const QRegularExpression size(QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)"));
    QList<QSizeF> sizes;
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

QString PdfProbe::fonts() const { return run(QStringLiteral("pdffonts"), {_path}); }

bool PdfProbe::allFontsEmbedded() const {
    // pdffonts prints two heading lines first, so fewer than three lines means that no font is
    // listed, which counts as not embedded.
    const QStringList lines = fonts().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 3) {
        return false;
    }
    // name type encoding emb sub uni object ID: the "emb" column is the
    // fourth from the end of each row.
    for (int i = 2; i < lines.size(); ++i) {
        // Cells are counted from the end because a type such as "CID TrueType" splits into two.
        // The object ID splits into two as well, so the last five cells are emb, sub, uni and the
        // two numbers.
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 7 || cols[cols.size() - 5] != QLatin1String("yes")) {
            return false;
        }
    }
    return true;
}

QStringList PdfProbe::fontNames() const {
    QStringList names;
    const QStringList lines = fonts().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        // A subset prefix ends at the plus sign: in "ABCDEF+Name" it is at 6, and the name starts
        // at 7.
        const qsizetype plus = name.indexOf(QLatin1Char('+'));
        if (plus >= 0) {
            name = name.mid(plus + 1);
        }
        names << name;
    }
    return names;
}

// The final "-" sends the text to standard output. simplified() turns line and page breaks into
// single spaces, so a phrase can be found across them.
QString PdfProbe::text() const {
    return normalize(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), _path, QStringLiteral("-")}))
        .simplified();
}

QString PdfProbe::pageText(int page) const {
    const QString p = QString::number(page);
    return normalize(run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-f"), p, QStringLiteral("-l"), p, _path,
                          QStringLiteral("-")}))
        .simplified();
}

QList<PdfProbe::Word> PdfProbe::words() const {
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), _path, QStringLiteral("-")});
    // Page tags and words are matched by one pattern to keep their order: each page tag raises the
    // counter, and the words after it belong to that page, even when an earlier page had none.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> out;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString t = m.captured(5);
        t.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        out << Word{normalize(t), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble(), page};
    }
    return out;
}

// Compares whole words as pdftotext cuts them, not parts of words. Page 0 also marks a miss, as
// real pages start at 1.
PdfProbe::Word PdfProbe::findWord(const QString& text) const {
    const QString wanted = normalize(text);
    for (const Word& w : words()) {
        if (w.text == wanted) {
            return w;
        }
    }
    return Word{QString(), -1, -1, -1, -1, 0};
}

// QString::count includes overlapping matches: "aa" is found twice in "aaa".
int PdfProbe::countOf(const QString& needle) const { return text().count(normalize(needle)); }

QStringList PdfProbe::renderPng(const QString& prefix, int dpi) const {
    // The tool appends the page number and ".png" to the prefix, so the files are found by listing
    // the folder afterwards. Older files that fit the same pattern are listed too, so a prefix
    // should be fresh.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), _path, prefix});
    QStringList files;
    const QFileInfo info(prefix);
    for (const QString& name : QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral("*.png")},
                                                                  QDir::Files, QDir::Name)) {
        files << QDir(info.absolutePath()).filePath(name);
    }
    return files;
}
