#pragma once

#include <Qt>

// The reading start of the interface language as an absolute alignment:
// right in Arabic, left in English, whatever script a text is written in
// (a Latin supplier name stays at the right of an Arabic card).
Qt::Alignment partnerReadingStart();
