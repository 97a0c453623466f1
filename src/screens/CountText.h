// The count lines of the collection screens ("12 of 30"): a translated pattern filled with two
// integers, checked before use so that no translation can make it read what it was not given.
#pragma once

#include <string>

// Fills the pattern with first and second, in that order. The pattern may hold at most two integer
// conversions (%d, %i or %u with optional flags, a width and a precision of up to two digits each)
// and "%%"; any other conversion, a length modifier, '*', positional arguments, more than two
// conversions or an empty pattern give the plain "first/second" instead.
std::string formatCountText(const std::string& pattern, int first, int second);
