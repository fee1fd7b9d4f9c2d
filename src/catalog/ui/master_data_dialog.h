#pragma once

#include <QDialog>
#include <QString>
#include <exception>
#include <functional>

class QHBoxLayout;
class QLabel;
class ProgressRing;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The frame the small catalogue dialogs (taxes, categories, units, price
// lists) share: a header band in the dialog's accent colour with title,
// subtitle and close button, a progress bar shown while loading, the add
// button, and the list of rows (or the empty text when there are none).
// The dialog is at most its width limit wide (560 unless the dialog sets
// another) and at most 86 % of the window's height tall.
class MasterDataDialog : public QDialog {
    Q_OBJECT
public:
    MasterDataDialog(QWidget* parent, const QString& title, const QString& subtitle, const QColor& accentColor,
                     const QString& addLabel, const QString& emptyText);

    QPushButton* addButton() const { return _addButton; }
    QProgressBar* loadingBar() const { return _loadingBar; }
    QLabel* emptyLabel() const { return _emptyLabel; }
    QPushButton* closeButton() const { return _closeButton; }
    ProgressRing* loadingRing() const { return _loadingRing; }
    // The row that holds the add control, aligned to the start side; a
    // dialog may put more controls (a name field) into it.
    QHBoxLayout* addControlRow() const { return _addRow; }
    // The row widgets currently listed, in order.
    QList<QWidget*> rowWidgets() const;

    // The delete confirmation: "Delete" titled, the question as content,
    // Cancel answers no, the filled Delete answers yes; closing it any other
    // way answers no. It opens over the parent and returns at once; `yes`
    // runs once Delete was pressed.
    static void confirmDelete(QWidget* parent, const QString& question, std::function<void()> yes);
    // A failure in its text form: a refusal of the service as
    // "Exception: " followed by its message, anything else as its own text.
    static QString failureText(const std::exception& error);
    // Adds the Cancel / Save row of an edit prompt (object names
    // <prefix>Cancel and <prefix>Save); Save is the default button.
    // Sets up an edit prompt owned by this dialog: object name, title, the
    // dialog's direction, an optional minimum width, and a bold heading;
    // returns the layout its fields go into.
    QVBoxLayout* beginPrompt(QDialog& prompt, const QString& objectName, const QString& title, int minWidth = 0) const;
    static void addPromptButtons(QDialog& prompt, class QVBoxLayout* layout, const QString& objectPrefix);

    // The width limit for a window of the given width: `wide` from 720
    // pixels on, `narrow` below.
    static int widthLimitFor(int windowWidth, int wide, int narrow);
    // The size limit the dialog applies when shown over the window: the
    // width limit (and 16 pixels off each side of the window), 86 % of the
    // window's height (and 20 pixels off top and bottom).
    QSize sizeLimitFor(const QSize& window) const;

protected:
    void showEvent(QShowEvent* event) override;
    // The width limit: `wide` on windows at least 720 wide, `narrow` on
    // smaller ones.
    void setWidthLimit(int wide, int narrow);
    void setLoading(bool loading);
    // While busy the progress bar shows and the add control and the row
    // buttons are disabled.
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    // Replaces the listed rows (the widgets are taken over).
    void setRows(const QList<QWidget*>& rows);
    // One row: a delete button at the start, a title with a line under it,
    // an edit button at the end (either button may be left out).
    QWidget* makeRow(const QString& title, const QString& subtitle, const QString& editTooltip,
                     std::function<void()> onEdit, std::function<void()> onDelete);
    // One row whose end holds a menu button (tooltip `menuTooltip`) with the
    // given entries in order.
    struct RowAction {
        QString label;
        std::function<void()> run;
    };
    QWidget* makeMenuRow(const QString& title, const QString& subtitle, const QString& menuTooltip,
                         const QList<RowAction>& actions);
    // Reports one text in the snack bar while the dialog is open.
    void toast(const QString& text, bool isError = false);
    // Runs one change (which reloads the rows itself) and reports `done`;
    // a failure is reported by its text. Nothing is reported once the
    // dialog has closed.
    void applyChange(const std::function<void()>& changeAndReload, const QString& done);

private:
    QColor _accent;
    bool _busy = false;
    bool _finished = false;
    bool _loading = false;
    QPushButton* _addButton = nullptr;
    QPushButton* _closeButton = nullptr;
    QProgressBar* _loadingBar = nullptr;
    QLabel* _emptyLabel = nullptr;
    QHBoxLayout* _addRow = nullptr;
    ProgressRing* _loadingRing = nullptr;
    QScrollArea* _scroll = nullptr;
    int _wideLimit = 560;
    int _narrowLimit = 560;
    bool _sized = false;
    QWidget* _rowsHost = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
};
