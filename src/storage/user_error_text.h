#pragma once

#include <QString>
#include <exception>

// The one text a screen shows for a failure it caught. A refusal of a
// service shows its own message; a failure of the database engine shows the
// program's sentence for it in the interface language (locked or busy, disk
// full, read-only, damaged file, a broken rule, a duplicate), and anything
// else a general sentence. The engine's own words ("database is locked",
// "UNIQUE constraint failed: …", a JSON parser's text) go to the diagnostic
// log only, never to the screen.
class UserErrorText {
public:
    static QString of(const std::exception& error);
    // For a catch (...) block: the error being handled.
    static QString ofCurrentException();
    // As of(), but a refusal keeps the printable form "Exception: …" that
    // some screens show; engine and other failures read as in of().
    static QString printable(const std::exception& error);
    // Whether of() would replace the error's own text.
    static bool hidesOwnText(const std::exception& error);
};
