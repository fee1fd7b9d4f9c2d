/*
 * Proposes the next number by a text edit on the last digit run.
 */
#include "banking/next_reference_number.h"

#include <QRegularExpression>
#include <limits>

std::optional<QString> NextReferenceNumber::propose(const QString& previous) {
    const QString text = previous.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // The lookahead rejects a run with a digit anywhere after it: in "12-34" the 12 fails and 34
    // matches.
    static const QRegularExpression lastRun(QStringLiteral("([0-9]+)(?!.*[0-9])"));
    const QRegularExpressionMatch m = lastRun.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QString run = m.captured(1);
    bool ok = false;
    const qint64 value = run.toLongLong(&ok);
    // The largest value is refused before adding one, which would overflow.
    if (!ok || value == std::numeric_limits<qint64>::max()) {
        return std::nullopt;
    }
    const QString next = QString::number(value + 1).rightJustified(run.size(), QLatin1Char('0'));
    QString out = text;
    out.replace(m.capturedStart(1), run.size(), next);
    return out;
}
