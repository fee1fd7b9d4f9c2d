#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The printable cash movement report: the store block, the title, a box with
// the period and the issue stamp, a box with the number of movements, the
// table of movements with the balance after each, the totals and a footnote,
// in Arabic (right to left) or English. At most `kMaxRows` movements are
// laid out; a longer period prints its newest rows and says so twice.
class CashMovementReportPdf {
public:
    static constexpr int kMaxRows = 800;

    // One table row: the seven values in the order of columnLabels (texts,
    // the stored amount as a number, the balance as a number or nothing).
    using Cells = QVariantList;

    struct Input {
        // The balance before the period and after its last row; only given
        // when the printed rows are the whole period (no filter).
        std::optional<double> opening;
        std::optional<double> closing;
        QList<Cells> reportRows;
        // The stored cashTransactions rows behind the report rows, same order.
        std::vector<QVariantMap> storedRows;
        QString emptyText;
        bool english = false;
        std::function<QString(double)> money;
        QString periodText;
        // Movements of the whole period (or of the filtered list).
        qint64 periodTotal = 0;
        QString storeName;
        QStringList storeLines;
        // True when only the newest kMaxRows of the period are printed.
        bool cut = false;
        QDateTime issuedAt;
    };

    // The newest-first rows of a period, walked oldest first from the
    // opening balance: each row with the balance after it, newest first.
    // A row adds |amount| when its type (trimmed, lower-case) is "in" and
    // takes it away otherwise.
    static std::vector<std::pair<QVariantMap, double>> withRunningBalances(const std::vector<QVariantMap>& newestFirst,
                                                                          double opening);

    // "Date", "Type", "Amount", "Description", "Ref. type", "Ref. ID",
    // "Balance" in the language.
    static QStringList columnLabels(bool english);
    // One report row per stored row; balances in the same order (a missing
    // one prints "-").
    static QList<Cells> reportRowsFor(const std::vector<QVariantMap>& stored,
                                          const std::vector<std::optional<double>>& balances, bool english);
    // The text of one cell.
    static QString cellText(const QVariant& value, const std::function<QString(double)>& money);
    // Sum of the amounts of rows typed exactly "in", and of those typed "out".
    static std::pair<double, double> totals(const std::vector<QVariantMap>& stored);

    // The texts of the rows.
    static QString dateTimeText(const QVariant& value);
    static QString typeText(const QString& type, bool english);
    static QString referenceText(const QString& referenceType, bool english);
    static QString descriptionText(const QString& description, bool english);
    static QString shortId(const QVariant& value);
    // A text's UTF-8 bytes read one by one as Windows-1252 characters (how
    // some stored rows carry their Arabic descriptions).
    static QString misDecoded(const QString& text);

    // The two boxes and the footnote.
    static QString firstBoxText(const QString& periodText, const QDateTime& issuedAt, bool english);
    static QString secondBoxText(qint64 printed, qint64 periodTotal, bool cut, bool english);
    static QString footnoteText(bool cut, bool english);

    // The document.
    static QByteArray build(const Input& input);

    // What a failed build or preview tells the user.
    static QString errorMessage(const QString& failure, bool english);
    // The failure of a build as errorMessage takes it: the writer's page
    // limit word, else the program's sentence for the error.
    static QString failureText(const std::exception& error);
    // "cash_yyyyMMdd_HHmmss.pdf".
    static QString fileName(const QDateTime& now = QDateTime::currentDateTime());
};
