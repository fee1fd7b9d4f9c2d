#pragma once

#include "partners/partner_directory_query.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

// The filter-and-sort editor: the eight views and the twelve sorts as
// chips, Reset (back to the default choice, not applied) and Apply.
class PartnerDirectoryQueryEditor : public QDialog {
    Q_OBJECT
public:
    PartnerDirectoryQueryEditor(const PartnerDirectoryQuery& initial, PartnerKind kind, QWidget* parent = nullptr);

    PartnerDirectoryQuery pending() const { return _pending; }
    void chooseView(PartnerDirectoryView view);
    void chooseSort(PartnerDirectorySort sort);
    void reset();
    void apply();
    // The applied query once Apply was pressed.
    const std::optional<PartnerDirectoryQuery>& applied() const { return _applied; }

private:
    void refresh();

    PartnerDirectoryQuery _pending;
    std::optional<PartnerDirectoryQuery> _applied;
    std::vector<std::pair<PartnerDirectoryView, QPushButton*>> _viewChips;
    std::vector<std::pair<PartnerDirectorySort, QPushButton*>> _sortChips;
};

// Opens the editor on the current query; onChanged runs only on Apply,
// after the editor closed.
void openPartnerDirectoryQuerySheet(QWidget* parent, PartnerKind kind,
                                    const std::function<void(const PartnerDirectoryQuery&)>& onChanged,
                                    const PartnerDirectoryQuery& current);

// The strip above a partner list that shows the current query (the sort,
// or the view and the sort), highlighted with a reset button when it is
// not the default one; a tap opens the editor.
class PartnerDirectoryQueryBar : public QFrame {
    Q_OBJECT
public:
    PartnerDirectoryQueryBar(PartnerKind kind, QColor accent = QColor(), QWidget* parent = nullptr);

    void setQuery(const PartnerDirectoryQuery& query);
    void setCompact(bool compact);
    const PartnerDirectoryQuery& query() const { return _query; }
    QString shownText() const;
    bool isHighlighted() const { return !_query.isDefault(); }
    bool resetShown() const;
    void pressReset();
    void openEditor();

Q_SIGNALS:
    void changed(const PartnerDirectoryQuery& query);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    PartnerKind _kind;
    QColor _accent;
    PartnerDirectoryQuery _query;
    QLabel* _icon = nullptr;
    QLabel* _text = nullptr;
    QToolButton* _reset = nullptr;
    QLabel* _expand = nullptr;
};
