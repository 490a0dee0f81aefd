// Lower case as Unicode defines it, for the boxes that hold their text in lower
// case (the database user name and password).
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// The character's simple lower case from Unicode's character database (one
// character for one: capital I with dot above becomes i, never the dotless
// i); the character itself when it has none.
char32_t lowerCaseOf(char32_t c);

// Every character of a UTF-8 text in its lower case; bytes that are no valid
// UTF-8 stay as they are.
std::string toLowerCase(std::string_view text);

} // namespace tavrel
