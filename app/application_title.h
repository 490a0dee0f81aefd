// The application's title: the caption of every message box the program shows.
#pragma once

namespace tavrel {

// The trailing blank belongs to the title.
inline constexpr char kApplicationTitle[] = "Tavrel ";

} // namespace tavrel
