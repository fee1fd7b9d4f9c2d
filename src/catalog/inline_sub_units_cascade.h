#pragma once

#include "catalog/inline_sub_draft.h"
#include "catalog/inline_sub_units_source.h"
#include "catalog/product_units_inline_result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The state and arithmetic behind the product editor's sub-units panel.
//
// The user describes the packaging top-down: the outer unit (a carton) with
// its sale price, cost and the stock counted in it, then rows of smaller
// units, each with how many of it make one unit of the row above. The last
// row with a name and a count above 0 is the stock unit. Prices and costs of
// the rows follow from the outer unit ("cascade") unless the user typed them;
// result() gives the unit tree and the stock unit's values for the editor.
//
// The panel's widgets show the texts held here: every edit goes through one
// of the edit members, which tell whether the editor is to be told now
// (report); afterwards the widget copies the texts back into its fields.
class InlineSubUnitsCascade {
public:
    explicit InlineSubUnitsCascade(const InlineSubUnitsSource& source);

    // ---- Reading numbers ----
    // Trimmed, every "," as ".", read as a decimal number; none when it does
    // not read or is not finite.
    static std::optional<double> readNumber(const QString& text);
    // readNumber kept only above 0.
    static std::optional<double> parsePositive(const QString& text);
    // formatPlainUnitPrice of a value above 0; "0" for anything else.
    static QString fmt(std::optional<double> value);

    // ---- State ----
    const InlineSubUnitsSource& source() const { return _source; }
    const QString& outerName() const { return _outer; }
    const std::vector<InlineSubDraft>& rows() const { return _rows; }
    const QString& outerPriceText() const { return _outerPriceText; }
    const QString& outerCostText() const { return _outerCostText; }
    const QString& outerQtyText() const { return _outerQtyText; }
    bool outerPriceEdited() const { return _outerPriceEdited; }
    bool outerCostEdited() const { return _outerCostEdited; }

    std::optional<double> outerPrice() const { return parsePositive(_outerPriceText); }
    std::optional<double> outerCost() const { return parsePositive(_outerCostText); }
    // The outer quantity field when it reads as 0 or more.
    std::optional<double> outerQty() const;
    // Stock units in one outer unit: the product of the counts of the named
    // rows; 0 when one of them has no count above 0; 1 without named rows.
    double stockFactor() const;
    std::optional<double> computedStockSale() const;
    std::optional<double> computedStockCost() const;
    std::optional<double> computedStockQty() const;

    // The rows as a unit tree under the outer unit (rows without a name or a
    // count above 0 left out), and what the panel reports to the editor.
    UnitTree toTree() const;
    ProductUnitsInlineResult result() const;

    // ---- Edits; each returns true when the editor is to be told ----
    bool setOuterPriceText(const QString& text); // marks the outer price typed; cascade
    bool setOuterCostText(const QString& text);  // marks the outer cost typed; cascade
    bool setOuterQtyText(const QString& text);   // report only
    bool addRow();                               // a new row (count 12, no name); cascade, no report
    bool setRowName(int row, const QString& name);
    bool setRowQtyText(int row, const QString& text);
    // A typed price or cost counts as typed unless the text is blank.
    bool setRowPriceText(int row, const QString& text);
    bool setRowCostText(int row, const QString& text);
    bool removeRow(int row);

    // How a new configuration from the editor was taken in.
    struct ConfigurationChange {
        bool rebuilt = false; // a new outer unit: rows and outer fields started over
        bool report = false;  // the cascade ran and the editor is to be told
    };
    // Each rebuild of the editor hands its current values; they are compared
    // with the previous ones. A new outer unit name starts the panel over
    // (no report). A one-unit product takes a changed stock sale price or
    // cost above 0 into an outer field the user has not typed in.
    ConfigurationChange setSource(const InlineSubUnitsSource& source);

    // Recomputes the rows' amounts from the outer fields.
    void recalcCascade();

    // ---- Row presentation ----
    // The names the row dropdowns offer: the given defaults, then the
    // catalogue's names, trimmed, blanks and repeats (also of the outer
    // name) dropped without regard to case.
    static QStringList offeredNames(const QStringList& defaults, const QStringList& catalogNames,
                                    const QString& outerName);
    // One row's dropdown entries: its own trimmed name first when it is not
    // blank and not offered, then the offered names.
    static QStringList rowNameChoices(const QString& rowName, const QStringList& offered);
    // The unit a row's count is counted in: the previous row's trimmed name
    // when there is one and it is not blank, else the outer name.
    QString containerNameOfRow(int row) const;

private:
    void startFrom(const InlineSubUnitsSource& source);
    void rowsFromTree();
    void writeInitialOuterValues();
    bool validRow(int row) const;
    QString newRowId();

    InlineSubUnitsSource _source;
    QString _outer;
    std::vector<InlineSubDraft> _rows;
    QString _outerPriceText;
    QString _outerCostText;
    QString _outerQtyText;
    bool _outerPriceEdited = false;
    bool _outerCostEdited = false;
    qint64 _lastRowMicros = 0;
};
