#pragma once

#include <QHash>
#include <QString>
#include <functional>

// How the home screen opens its modules: one opener per module key (a tile
// key such as "sales" or "inventory"), filled by the home screen with the
// screens that exist. A request carries the shortcut that asked for it (or
// none for the tile itself) and whether an invoice screen should open its
// archive at once. A module without an opener is not built yet: open()
// answers false and the caller says so instead of doing nothing.
class HomeModuleOpeners {
public:
    struct Request {
        QString module;
        QString shortcut;
        bool openArchiveOnStart = false;
    };
    using Opener = std::function<void(const Request&)>;

    void set(const QString& module, Opener opener);
    void remove(const QString& module) { _openers.remove(module); }
    bool has(const QString& module) const { return _openers.contains(module); }
    // Runs the module's opener and answers true; false when it has none.
    bool open(const Request& request) const;

    // The module a shortcut key opens, with its archive flag.
    static Request requestForShortcut(const QString& tileKey, const QString& shortcutKey);

private:
    QHash<QString, Opener> _openers;
};
