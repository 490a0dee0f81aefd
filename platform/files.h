// What the operating system gives the settings file: the program's own folder,
// a whole file read in one pass, and a file replaced atomically. Paths are
// UTF-8 text on every system; POSIX and Win32 twins implement this header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// The folder of the running executable with its trailing separator ("/" or
// "\"), or the empty text when the system does not tell.
std::string programDirectory();

// A whole file, byte for byte, or why it could not be read.
struct FileRead {
    std::optional<std::string> content;
    bool missing = false; // the reason is that the file does not exist
    std::string reason;   // the system's words for why, when there is no content
};
FileRead readWholeFile(const std::string& path);

// Writes the content to a new file beside path and puts it in path's place in
// one step, so that readers see the old or the new file whole, never a part;
// a crash or a full disk leaves the old one. An existing file keeps its
// permissions (and owner where the user may give it back); a write-protected
// one is left alone. A link is written through, not replaced. On failure,
// with nothing changed, the reason ("the file is write-protected", or the
// system's words); nullopt once the content is in place.
[[nodiscard]] std::optional<std::string> replaceFileAtomically(const std::string& path,
                                                               std::string_view content);

} // namespace tavrel
