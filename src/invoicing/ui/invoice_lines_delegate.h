#pragma once

#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints and edits the cells of the invoice lines table: the quantity and
// price cells as a field between a minus and a plus button, the unit as a
// chip that opens the unit choice, the delete cross. A click on a button
// steps the value; a click on the value opens a number field, which hands
// its text over on Enter or when it loses the focus, and only when the
// user changed the text written from the value.
class InvoiceLinesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kStepButtonWidth = 26;

    explicit InvoiceLinesDelegate(QObject* parent = nullptr);

    void setPriceDigits(int digits) { _priceDigits = digits; }
    // -1 on the minus button, +1 on the plus button, 0 on the value.
    static int stepZone(const QRect& cell, const QPoint& pos, bool rightToLeft);
    // The tooltip of a stepper's button (zone -1 or +1) in the quantity or
    // price column; empty on the value.
    static QString stepTooltip(int column, int zone);
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

Q_SIGNALS:
    void stepRequested(int row, int column, int direction, const QString& typedText);
    void commitRequested(int row, int column, const QString& text);
    void deleteRequested(int row);
    void unitRequested(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool isStepperCell(const QModelIndex& index) const;
    // Draws the text laid out once and kept: a long invoice repaints the
    // same names and figures on every scroll and every new line.
    void drawText(QPainter* painter, const QRect& rect, int alignment, const QString& text, const QFont& font,
                  Qt::LayoutDirection direction, bool wrap) const;
    mutable QHash<QString, QStaticText> _texts;
    // The stepper frames and unit chips, drawn once per size.
    QPixmap frame(const QSize& size, const QColor& border, const QColor& fill, int radius, qreal dpr) const;
    mutable QHash<QString, QPixmap> _frames;
    int _priceDigits = 2;
};
