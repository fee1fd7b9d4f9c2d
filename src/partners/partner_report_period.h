#pragma once

#include <QDate>
#include <optional>

// The period of a partner report with the preset it came from. Presets are
// counted from today; a picked bound makes the period custom and pulls the
// other bound along so that From never comes after To.
class PartnerReportPeriod {
public:
    enum class Preset { month, lastMonth, year, all, custom };

    PartnerReportPeriod() = default;
    PartnerReportPeriod(Preset preset, const QDate& from, const QDate& to) : _preset(preset), _from(from), _to(to) {}

    // This month: the first day of today's month to today.
    static PartnerReportPeriod thisMonth(const QDate& today);
    // The bounds of a preset. `all` starts on the partner's first ledger day,
    // or on 1 January ten years back when it has no ledger rows; `custom`
    // keeps the current bounds.
    PartnerReportPeriod withPreset(Preset preset, const QDate& today,
                                   const std::optional<QDate>& firstLedgerDay = std::nullopt) const;
    // A picked From: To follows when it was before it. The period is custom.
    PartnerReportPeriod withFrom(const QDate& day) const;
    // A picked To: From follows when it was after it. The period is custom.
    PartnerReportPeriod withTo(const QDate& day) const;

    Preset preset() const { return _preset; }
    const QDate& from() const { return _from; }
    const QDate& to() const { return _to; }
    bool operator==(const PartnerReportPeriod& other) const = default;

private:
    Preset _preset = Preset::month;
    QDate _from;
    QDate _to;
};
