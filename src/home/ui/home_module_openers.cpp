/*
 * Keeps one callable per module key and runs it with the request it is given. Shortcut keys are
 * first turned into such a request by requestForShortcut, which picks the module and the archive
 * flag; open then looks the module up and reports whether it had an opener.
 */
#include "home/ui/home_module_openers.h"

// An empty opener removes the entry instead of being stored, so has() stays truthful and open()
// cannot call an empty std::function, which would throw.
void HomeModuleOpeners::set(const QString& module, Opener opener) {
    if (opener) {
        _openers.insert(module, std::move(opener));
    } else {
        _openers.remove(module);
    }
}

bool HomeModuleOpeners::open(const Request& request) const {
    const auto it = _openers.constFind(request.module);
    if (it == _openers.constEnd()) {
        return false;
    }
    (*it)(request);
    return true;
}

// The request starts with the tile's own key as module, and a known shortcut replaces it.
// "sales_archive" gives module "sales" with the archive flag set, whichever tile it came from.
HomeModuleOpeners::Request HomeModuleOpeners::requestForShortcut(const QString& tileKey, const QString& key) {
    Request r{tileKey, key, false};
    if (key == QLatin1String("sales_invoice") || key == QLatin1String("sales_quote")) {
        r.module = QStringLiteral("sales");
    } else if (key == QLatin1String("sales_archive")) {
        r.module = QStringLiteral("sales");
        r.openArchiveOnStart = true;
    } else if (key == QLatin1String("purchase_invoice")) {
        r.module = QStringLiteral("purchases");
    } else if (key == QLatin1String("purchase_archive")) {
        r.module = QStringLiteral("purchases");
        r.openArchiveOnStart = true;
    } else if (key.startsWith(QLatin1String("customers_"))) {
        r.module = QStringLiteral("customers");
    } else if (key.startsWith(QLatin1String("suppliers_"))) {
        r.module = QStringLiteral("suppliers");
    } else if (key.startsWith(QLatin1String("cash_"))) {
        r.module = QStringLiteral("cash");
    } else if (key == QLatin1String("banks_open") || key == QLatin1String("cheques_open")) {
        r.module = QStringLiteral("banks");
    } else if (key.startsWith(QLatin1String("expenses_"))) {
        r.module = QStringLiteral("expenses");
    } else if (key.startsWith(QLatin1String("inventory_"))) {
        r.module = QStringLiteral("inventory");
    } else if (key.startsWith(QLatin1String("queries_"))) {
        r.module = QStringLiteral("queries");
    } else {
        r.shortcut.clear(); // any other key runs the tile's own action
    }
    return r;
}
