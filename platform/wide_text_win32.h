// UTF-8 text to and from the UTF-16 of Windows' wide-character calls, for the
// Win32 twins of the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

std::wstring toWide(std::string_view text);
std::string fromWide(std::wstring_view text);

} // namespace tavrel
