// What the operating system gives the settings file: the program's own folder,
// a whole file read in one pass, a file replaced atomically, and how the
// system's own tools write a text file. Paths are UTF-8 text on every system;
// POSIX and Win32 twins implement this header.
#pragma once

#include "platform/text_encoding.h"
#include "platform/virtual_store.h"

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

// Windows' ANSI code page (GetACP()); 0 on a system that has none.
unsigned int ansiCodePage();

// How a settings file whose bytes do not show an encoding (a new one, or one
// of ASCII alone) is written here: on Windows in the ANSI code page with
// CRLF, as the ERP and Windows' own profile reader read it
// (windowsFileFormat); elsewhere in UTF-8 with LF.
PlainFileFormat systemFileFormat();

// On Windows, where the settings file lies under a protected folder and the
// user's VirtualStore holds a copy of it newer than the file (or the file is
// missing): that copy. nullopt otherwise, and on every other system.
std::optional<VirtualStoreCopy> newerVirtualStoreCopy(const std::string& path);

} // namespace tavrel
