/*
 * Reads the tab-separated calling-code resource into two lists and a hash by code, all filled in
 * one pass on first use. The accessors share that one object and hand out references or copies
 * from it. A missing resource ends the program, because no caller could work with empty tables.
 */
#include "l10n/dial_code_table.h"

#include <QFile>
#include <QHash>
#include <QStringList>

// Stays outside any namespace because Q_INIT_RESOURCE declares an external function and cannot be
// used inside one.
static void initDialCodeResource() { Q_INIT_RESOURCE(app_texts); }

namespace {

struct Tables {
    QList<AuthDialCodeOption> options;
    QList<CountryInfo> countries;
    QHash<QString, CountryInfo> byDial;

    Tables() {
        initDialCodeResource();
        QFile file(QStringLiteral(":/l10n/dial_codes.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("The calling-code resource is missing");
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
                continue;
            }
            const QStringList c = line.split(QLatin1Char('\t'));
            if (c.size() != 6) {
                continue;
            }
            options.append({c[0], c[4], c[5]});
            CountryInfo info{c[1], c[0], c[2], c[3]};
            countries.append(info);
            // The first line of a shared code wins, so file order decides which country a lookup
            // gives.
            if (!byDial.contains(info.dial)) {
                byDial.insert(info.dial, info);
            }
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

const QList<AuthDialCodeOption>& DialCodeTable::authDialCodeOptions() { return tables().options; }

const QList<CountryInfo>& DialCodeTable::countries() { return tables().countries; }

std::optional<CountryInfo> DialCodeTable::countryByDial(const QString& dial) {
    const auto& map = tables().byDial;
    const auto it = map.constFind(dial);
    if (it == map.constEnd()) {
        return std::nullopt;
    }
    return *it;
}
