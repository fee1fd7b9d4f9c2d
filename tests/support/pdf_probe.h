#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Looks at a generated PDF from outside, through the poppler tools: page
// count and sizes (pdfinfo), fonts (pdffonts), the text (pdftotext, folded
// with NFKC so shaped Arabic reads as letters, bidi marks dropped) and the
// boxes of single words.
class PdfProbe {
public:
    explicit PdfProbe(const QByteArray& pdf);
    bool isValid() const { return _valid; }
    QString path() const { return _path; }

    QString info() const;
    int pageCount() const;
    // Width and height of each page in points, as pdfinfo prints them.
    QList<QSizeF> pageSizes() const;
    QString fonts() const;
    // Every font row embedded ("emb" yes).
    bool allFontsEmbedded() const;
    // The font names pdffonts lists, without their subset prefix
    // ("NotoSansArabic-Bold").
    QStringList fontNames() const;
    // The whole text, NFKC, bidi marks removed, white space simplified.
    QString text() const;
    // The text of one page (1-based).
    QString pageText(int page) const;
    struct Word {
        QString text;
        double xMin, yMin, xMax, yMax;
        int page;
    };
    QList<Word> words() const;
    // The first word equal to `text` after NFKC, or none (xMin < 0).
    Word findWord(const QString& text) const;
    int countOf(const QString& needle) const;
    // Writes one PNG per page at the resolution; returns the file paths.
    QStringList renderPng(const QString& prefix, int dpi = 72) const;

    static QString run(const QString& program, const QStringList& args);
    static QString normalize(const QString& raw);

private:
    QTemporaryDir _dir;
    QString _path;
    bool _valid = false;
};
