#pragma once

#include "foundation/report_id.h"

#include <QFrame>
#include <QString>
#include <optional>

// A panel of the store-movement dashboard that a tap may open a report
// from: it carries the report and payment filter, shows the pointing hand
// and emits tapped() on a click only when it has a report.
class StoreMovementTapTile : public QFrame {
    Q_OBJECT
public:
    explicit StoreMovementTapTile(QWidget* parent = nullptr);

    void setTarget(std::optional<ReportId> report, const std::optional<QString>& paymentType = {});
    std::optional<ReportId> report() const { return _report; }
    std::optional<QString> paymentType() const { return _paymentType; }
    bool isTappable() const { return _report.has_value(); }

Q_SIGNALS:
    void tapped(ReportId report, const std::optional<QString>& paymentType);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<ReportId> _report;
    std::optional<QString> _paymentType;
};
