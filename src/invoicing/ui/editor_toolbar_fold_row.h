#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class EditorTopActionChip;
class QMenu;

// The invoice editor's action bar row: its controls on one line, centred,
// in the order given (from the start side). When the line is too narrow
// for all of them, the last ones fold into a "more" chip at the end of the
// line, whose menu runs what the folded controls would; nothing is cut and
// the line never scrolls sideways.
class EditorToolbarFoldRow : public QWidget {
    Q_OBJECT
public:
    // What a folded control offers in the menu.
    struct Entry {
        QString icon;
        QString text;
        std::function<void()> run;
        bool enabled = true;
    };
    static constexpr int kGap = 8;

    explicit EditorToolbarFoldRow(QWidget* parent = nullptr);

    void addControl(QWidget* control, QList<Entry> entries);
    // How many controls, from the end, the line folds at the given width.
    static int foldedCount(const QList<int>& widths, int moreWidth, int width);
    int foldedCount() const { return _folded; }
    EditorTopActionChip* moreChip() const { return _more; }
    // The menu of the folded controls' entries, as the "more" chip opens it.
    QMenu* buildMenu(QWidget* parent) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    void openMenu();

    struct Item {
        QWidget* control = nullptr;
        QList<Entry> entries;
    };
    QList<Item> _items;
    EditorTopActionChip* _more = nullptr;
    int _folded = 0;
};
