// Checked formats of one float: only these reach the formatting function, so a format
// from a file can never read arguments that were not passed.
#pragma once

#include <string>
#include <string_view>

// True for text with "%%" escapes and at most one conversion of the form
// %[-+ #0][width][.precision] with f, F, e, E, g, G, a or A; width and precision at most 99.
bool IsFloatFormat(std::string_view format);

// `value` written with a format IsFloatFormat accepted.
std::string FormatFloat(const std::string& format, float value);
