#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

// The returns desk's choice lists: a partner from the picker, the original
// invoice, or the invoice a product comes back from. A title at the
// reading start, an optional search field that refills the rows on every
// keystroke, an optional count line, the rows (title, subtitle and a text
// at their end) and "إلغاء". Choosing a row closes the dialog with the key
// of that row.
class ReturnsDeskPickDialog : public QDialog {
    Q_OBJECT
public:
    struct Row {
        QString key;
        QString title;
        QString subtitle;
        QString trailing;
    };
    struct Setup {
        QString title;
        QSize contentSize{420, 360};
        // Without a hint there is no search field.
        QString searchHint;
        // The rows for a search text (called at once with an empty text).
        // A failure keeps the rows that were shown.
        std::function<std::vector<Row>(const QString& text)> rowsFor;
        // The count line for the number of rows shown; none when empty.
        std::function<QString(int count)> countText;
        QString emptyText;
        // A person mark before each row (the partner picker).
        bool personMark = false;
    };

    ReturnsDeskPickDialog(Setup setup, QWidget* parent);

    // Opens the list over the parent and returns at once; `chosen` runs with
    // the chosen row's key once a row closed it (never on "إلغاء").
    static ReturnsDeskPickDialog* pick(QWidget* parent, Setup setup, std::function<void(const QString& key)> chosen);

    QLineEdit* searchField() const { return _search; }
    QListWidget* list() const { return _list; }
    const std::vector<Row>& rows() const { return _rows; }
    void chooseRow(int index);
    std::optional<QString> chosen() const { return _chosen; }

private:
    void refill(const QString& text);

    Setup _setup;
    std::vector<Row> _rows;
    std::optional<QString> _chosen;
    QLineEdit* _search = nullptr;
    QLabel* _count = nullptr;
    QLabel* _empty = nullptr;
    QListWidget* _list = nullptr;
};
