#pragma once

#include <QFrame>
#include <QString>
#include <optional>

// A panel of the store-movement dashboard that a tap may open a report
// from: it carries the report's title and payment filter, shows the pointing
// hand and emits tapped() on a click only when it has a title.
class StoreMovementTapTile : public QFrame {
    Q_OBJECT
public:
    explicit StoreMovementTapTile(QWidget* parent = nullptr);

    void setTarget(const std::optional<QString>& reportTitle, const std::optional<QString>& paymentType = {});
    std::optional<QString> reportTitle() const { return _title; }
    std::optional<QString> paymentType() const { return _paymentType; }
    bool isTappable() const { return _title.has_value(); }

Q_SIGNALS:
    void tapped(const QString& reportTitle, const std::optional<QString>& paymentType);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QString> _title;
    std::optional<QString> _paymentType;
};
