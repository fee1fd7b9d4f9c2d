#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// One HTTP answer as the program's clients keep it: the status, the raw body
// bytes (possibly gzip-compressed) and the headers.
struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QUrl url;
};
