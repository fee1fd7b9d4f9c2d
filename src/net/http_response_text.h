#pragma once

#include "net/http_response.h"
#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

// How every HTTP exchange of the program turns a response body into text and
// a JSON object. None of these throws.

// The body through maybeGunzipBytes, decoded strictly as UTF-8; bytes that
// are not valid UTF-8 are read as Latin-1 (one character per byte) so the
// rest of the text survives.
QString httpResponseUtf8Text(const HttpResponse& response);
QString httpBodyUtf8Text(const QByteArray& body);

// True when the text, leading white space removed, begins with "<".
bool httpResponseLooksLikeHtml(const QString& text);

// A JSON object from text: blanks and byte-order marks around it are
// trimmed; HTML gives none; a whole-text JSON value other than an object
// gives none; text that is not JSON yields the first balanced {...} in it
// (braces inside strings do not count) when that decodes to an object.
std::optional<OrderedJson> tryDecodeJsonMap(const QString& text);

std::optional<OrderedJson> tryDecodeJsonMapFromResponse(const HttpResponse& response);

// The text from the first "{" through its matching "}", or none.
std::optional<QString> extractFirstJsonObject(const QString& text);
