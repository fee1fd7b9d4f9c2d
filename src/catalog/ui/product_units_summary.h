#pragma once

#include "catalog/unit_tree.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QToolButton;

// The product editor's units drop-down: "No unit", the tree's main (outer)
// unit and the catalogue's unit names, less the units inside the current
// chain. Choosing an entry calls the choice callback with the name, or with
// none for "No unit". While loading only a thin progress bar shows. A tune
// button opens the unit catalogue's management when that action is given.
class ProductUnitsSummary : public QWidget {
    Q_OBJECT
public:
    using ChooseMainUnit = std::function<void(const std::optional<QString>&)>;

    explicit ProductUnitsSummary(ChooseMainUnit onChoose, QWidget* parent = nullptr);

    // Empty: no manage button.
    void setManageAction(std::function<void()> onManage);
    void setState(const UnitTree& tree, const QStringList& catalogUnitNames, bool loading);

    QComboBox* comboBox() const { return _combo; }
    QToolButton* manageButton() const { return _manage; }
    QProgressBar* loadingBar() const { return _loadingBar; }
    QLabel* captionLabel() const { return _caption; }
    // The values of the entries, in order ("__none__" first).
    QStringList entryValues() const;

private:
    void _rebuildEntries();
    void _retranslate();

    ChooseMainUnit _onChoose;
    std::function<void()> _onManage;
    UnitTree _tree;
    QStringList _catalogNames;
    bool _loading = false;
    QWidget* _content = nullptr;
    QLabel* _caption = nullptr;
    QComboBox* _combo = nullptr;
    QToolButton* _manage = nullptr;
    QProgressBar* _loadingBar = nullptr;
};
