// The named parameters of a statement text: every ":name" that stands outside
// quoted literals, quoted identifiers and comments becomes a "?" placeholder
// of a server-side prepared statement.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

struct NamedParameters {
    // Each name once, as first written, in order of first use; names match
    // without regard to case.
    std::vector<std::string> names;
    // The names index of each placeholder, in the order of the text.
    std::vector<std::size_t> order;
    // The text with every parameter replaced by "?"; empty when it has none.
    std::string text;
};

NamedParameters parseNamedParameters(std::string_view sql);

} // namespace tavrel
