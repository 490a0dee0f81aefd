// Table-driven cases that carry their own name: the name is the test's name
// in the output and what a failure prints for the case. A test file takes
// both with `using testing::PrintTo;` and `testing::caseName`.
#pragma once

#include <ostream>
#include <string>

namespace tavrel::testing {

template <typename Case>
concept NamedCase = requires(const Case& c, std::ostream& os) {
    os << c.name;
};

// The case's name as the name of its test, for INSTANTIATE_TEST_SUITE_P.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

// Found by GoogleTest's printer through the using-declaration in the test's namespace.
template <NamedCase Case> void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace tavrel::testing
