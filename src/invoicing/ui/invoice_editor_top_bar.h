#pragma once

#include "foundation/document_side.h"
#include "invoicing/invoice_editor_toolbar_model.h"

#include <QFrame>

class QLabel;
class QMenu;
class QToolButton;

// The invoice editor's title band: the back arrow, the screen title and,
// in the compact layout, the date, open-drafts and "more" buttons (the
// "more" menu lists the toolbar's entries the compact layout hides). It
// reports taps; the editor decides what they do.
class InvoiceEditorTopBar : public QFrame {
    Q_OBJECT
public:
    InvoiceEditorTopBar(DocumentSide side, bool rightToLeft, const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Compact: the three buttons stand where the wide layout keeps a
    // spacer.
    void setCompact(bool compact);
    // The title is smaller on a compact window.
    void setCompactTitle(bool compact);
    // The date button is live only where the store lets the date change.
    void setDateEditable(bool editable);
    // The drafts button's badge and tooltip, and the first "more" entry.
    void setDraftsIndicator(int badge, const QString& label);
    // The "more" menu for the toolbar's state; its first entry is the
    // drafts label.
    void setMenuEntries(const InvoiceEditorToolbarModel::Inputs& in, const QString& draftsLabel);

    QWidget* compactActions() const { return _compactActions; }
    QToolButton* moreButton() const { return _moreButton; }
    QMenu* moreMenu() const { return _moreMenu; }

Q_SIGNALS:
    void backRequested();
    void dateRequested();
    void draftsRequested();
    // A "more" entry was chosen: its menu value.
    void menuEntryChosen(const QString& value);

private:
    QToolButton* makeCompactButton(const QString& name, const QString& icon);

    QLabel* _title = nullptr;
    QToolButton* _back = nullptr;
    QWidget* _spacer = nullptr;
    QWidget* _compactActions = nullptr;
    QToolButton* _compactDate = nullptr;
    QToolButton* _compactDrafts = nullptr;
    QLabel* _compactDraftsBadge = nullptr;
    QToolButton* _moreButton = nullptr;
    QMenu* _moreMenu = nullptr;
};
