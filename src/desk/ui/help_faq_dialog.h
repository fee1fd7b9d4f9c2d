#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class UrlOpener;

// The help catalogue: the desktop's questions and answers by topic, a search
// over question, answer and topic, and the support contact card (a click
// opens the chat, a long press copies the number).
class HelpFaqDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpFaqDialog(QWidget* parent = nullptr, UrlOpener* opener = nullptr);
    static void showHelpFaqDialog(QWidget* parent);

    void setQuery(const QString& text);
    // The category cards shown now, and how many items they hold.
    int shownCategories() const { return _shownCategories; }
    int shownItems() const { return _shownItems; }
    void openWhatsApp();
    void copyNumber();

private:
    void rebuild();

    UrlOpener* _opener;
    QLineEdit* _search = nullptr;
    QVBoxLayout* _list = nullptr;
    QScrollArea* _scroll = nullptr;
    QLabel* _noMatch = nullptr;
    int _shownCategories = 0;
    int _shownItems = 0;
};
