#include "reports/shared_column_texts.h"

#include "storage/direct_statement.h"
#include "storage/sqlite_values.h"

#include <QLatin1StringView>
#include <QStringView>
#include <algorithm>
#include <utility>

SharedColumnTexts::SharedColumnTexts(int columns) : _columns(std::size_t(std::max(columns, 0))) {}

QString SharedColumnTexts::text(const DirectStatement& q, int column) {
    if (q.kind(column) != DirectStatement::Kind::text) {
        return q.value(column).toString();
    }
    Column& c = _columns[std::size_t(column)];
    const QByteArrayView stored = q.utf8(column);
    bool ascii = true;
    const qsizetype units = stored.data() != nullptr ? SqliteValues::utf16Length(stored, ascii) : -1;
    if (units < 0) {
        // Bytes SQLite turns itself: made, never compared.
        return q.string(column);
    }
    if (!c.on && !c.nextOn) {
        // A column that is never shared: made straight from the bytes.
        if (ascii) {
            return QString::fromLatin1(stored);
        }
        QString out(units, Qt::Uninitialized);
        SqliteValues::writeUtf16(stored, reinterpret_cast<char16_t*>(out.data()));
        return out;
    }
    QStringView wide;
    if (!ascii) {
        _wide.resize(std::size_t(units));
        SqliteValues::writeUtf16(stored, _wide.data());
        wide = QStringView(_wide.data(), units);
    }
    // A text made from these bytes before is the same text.
    const auto same = [&](const QString& held) {
        if (held.isNull() || held.size() != units) {
            return false;
        }
        return ascii ? QLatin1StringView(stored.data(), stored.size()) == QStringView(held) : wide == QStringView(held);
    };
    // Made as SqliteValues::text makes it from well-formed bytes.
    const auto made = [&] {
        if (ascii) {
            return QString::fromLatin1(stored);
        }
        QString out(units, Qt::Uninitialized);
        std::copy(_wide.begin(), _wide.end(), reinterpret_cast<char16_t*>(out.data()));
        return out;
    };
    ++c.seen;
    if (c.nextOn && same(c.last)) {
        ++c.nextFound;
        return c.last;
    }
    if (c.nextOn && c.seen >= kTrial && c.nextFound * 4 < c.seen) {
        // The text just before is seldom this one's (ids, names).
        c.nextOn = false;
    }
    if (c.on) {
        ++c.tried;
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            if (same(c.kept[i])) {
                ++c.found;
                // A text found moves up one place: the texts that come back
                // most stay at the front, a text met once stays at the
                // back, where the next new one takes its place.
                if (i > 0) {
                    std::swap(c.kept[i], c.kept[i - 1]);
                    --i;
                }
                c.last = c.kept[i];
                return c.last;
            }
        }
    }
    c.last = made();
    if (!c.on) {
        return c.last;
    }
    if (c.tried >= kTrial && c.found * 4 < c.tried) {
        c.on = false;
        c.kept = {};
    } else if (c.kept.size() < kKept) {
        c.kept.push_back(c.last);
    } else {
        c.kept.back() = c.last;
    }
    return c.last;
}
