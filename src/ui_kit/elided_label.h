#pragma once

#include <QLabel>
#include <QString>

// A one-line label that shortens its text with an ellipsis when it is given
// less width than the text needs, instead of cutting it off at the edge.
// text() stays the whole text and is offered as the tool tip while it is
// shortened; the label may shrink to a few characters' width.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return _full; }
    // What is drawn at the current width.
    QString shownText() const { return QLabel::text(); }
    bool isElided() const { return QLabel::text() != _full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refit();

    QString _full;
};
