// Conversions between text and numbers as the ERP's tools make them, and the
// UTF-8 text helpers the fields need.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// A whole number written as optional leading blanks, then either an optional
// sign and decimal digits, or a hexadecimal number after "$" or "0x" (either
// case), within the signed 32-bit range either way. Anything else, trailing
// characters and a number past the range included, is no whole number.
std::optional<int> parseInteger(std::string_view text);

// parseInteger, failing with "'%s' is not a valid integer value".
int strToInt(std::string_view text);

// Every letter of the Latin scripts in lower case; other characters unchanged.
std::string toLowerUtf8(std::string_view text);

// The first maxChars characters (code points) of a UTF-8 text.
std::string truncateUtf8(std::string_view text, std::size_t maxChars);

// The text without the characters of blanks at either end: the blank alone
// unless told otherwise (the settings file's lines lose tabs too).
std::string_view trim(std::string_view text, std::string_view blanks = " ");

// Formats a printf-style message with one text argument in place of %s.
std::string formatMessage(std::string_view pattern, std::string_view argument);

} // namespace tavrel
