#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

// The look of one run of PDF text: families in the order they are tried
// (the document's font first, then the bundled Latin face), size in points,
// weight, slant, colour and the line height as a multiple of the font's
// own line spacing.
struct PdfTextStyle {
    QStringList families;
    double sizePt = 12.0;
    bool bold = false;
    bool italic = false;
    QColor color = QColor(0, 0, 0);
    double lineHeight = 1.0;

    QFont font() const {
        QFont f;
        f.setFamilies(families);
        f.setPointSizeF(sizePt);
        f.setBold(bold);
        f.setItalic(italic);
        f.setKerning(true);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }
    PdfTextStyle withSize(double size) const {
        PdfTextStyle s = *this;
        s.sizePt = size;
        return s;
    }
    PdfTextStyle withColor(const QColor& c) const {
        PdfTextStyle s = *this;
        s.color = c;
        return s;
    }
};
