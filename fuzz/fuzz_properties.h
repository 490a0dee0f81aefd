// The properties the fuzz targets check. Each takes one input and aborts the
// process (through a failed check) when the property does not hold, so that
// libFuzzer and the corpus replay report the input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrel::fuzz {

// ERP.INI: after a write, a read returns the written value (as the reading
// rules give it) and every other line is unchanged.
void checkIniWrite(const std::uint8_t* data, std::size_t size);

// Numeric box: a set text is rejected with the box's message or becomes the
// text of a whole number; setting that text again changes nothing.
void checkNumericText(const std::uint8_t* data, std::size_t size);

// Date box: after normalising, the text is a valid day in dd/mm/yyyy or the
// empty box, its date agrees, and normalising again changes nothing.
void checkDateText(const std::uint8_t* data, std::size_t size);

// Named parameters: every placeholder stands for one name of the list, the
// text loses exactly the parameters' names, and the text sent to the server
// holds no parameter of its own.
void checkNamedParameters(const std::uint8_t* data, std::size_t size);

} // namespace tavrel::fuzz
