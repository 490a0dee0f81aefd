// The program's names: the application's title, which captions every message
// box it shows, and the name that starts every line it writes to standard
// error and output.
#pragma once

namespace tavrel {

// The trailing blank belongs to the title.
inline constexpr char kApplicationTitle[] = "Tavrel ";

inline constexpr char kProgramName[] = "tavrel";

} // namespace tavrel
