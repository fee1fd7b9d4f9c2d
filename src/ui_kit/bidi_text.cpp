#include "ui_kit/bidi_text.h"

#include "l10n/app_locale_state.h"

#include <QStringList>

QString BidiText::paragraphs(const QString& text, Qt::LayoutDirection direction) {
    if (text.isEmpty()) {
        return text;
    }
    const QChar mark = direction == Qt::RightToLeft ? kRightToLeftMark : kLeftToRightMark;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (!line.startsWith(mark)) {
            line.prepend(mark);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString BidiText::paragraphs(const QString& text) {
    return paragraphs(text, AppLocaleState::instance().layoutDirection());
}

QString BidiText::leftToRight(const QString& text) {
    return kLeftToRightMark + text + kLeftToRightMark;
}

QString BidiText::unbrokenPath(const QString& path) {
    QString out;
    out.reserve(path.size() * 2 + 2);
    out.append(kLeftToRightIsolate);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char(' ')) {
            out.append(kNoBreakSpace);
            continue;
        }
        out.append(c);
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('-')
            || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char(':');
        if (separator && i + 1 < path.size()) {
            out.append(kWordJoiner);
        }
    }
    out.append(kPopDirectionalIsolate);
    return out;
}
