#pragma once

// The cash movement that goes with a customer opening balance.
enum class CustomerOpeningBalanceCashEffect { none, addToCashBox, removeFromCashBox };
