#pragma once

// The period of the home figures. Held in memory only: every start, and
// every return to the guest session, begins with allTime. The order is the
// order of the period menu and the position the texts are looked up by.
enum class DashboardKpiPeriod { allTime = 0, today = 1, week = 2, month = 3, last30Days = 4 };
