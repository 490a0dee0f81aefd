// The two encodings that ERP.INI comes in: UTF-8, and the Windows ANSI code
// page of the ERP's own tools, Windows-1252; and ASCII alone, for a new file
// on a Windows whose ANSI code page is neither. The program holds every text
// in UTF-8 (text.h) and turns it into the file's encoding only where it is
// written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

enum class TextEncoding {
    Utf8,
    Windows1252,
    // A code page this program has no table for: only the characters that
    // every ANSI code page writes alike, so that nothing is written that the
    // system's own tools would read as other characters.
    Ascii,
};

// How a file whose bytes do not show its encoding is written: a new one, or
// one of ASCII alone, which reads alike in every encoding. The line end is
// that of a file without any.
struct PlainFileFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string_view lineEnd = "\n";
};

// Windows' plain text, in the system's ANSI code page (GetACP()) with CRLF:
// Windows-1252 for 1252, UTF-8 for 65001 (the system set to "Use Unicode
// UTF-8 for worldwide language support"), ASCII alone for any other.
PlainFileFormat windowsFileFormat(unsigned int ansiCodePage);

// "UTF-8" or "Windows-1252", for messages; for ASCII alone, also why:
// "ASCII (tavrel does not write this system's ANSI code page, 1250)".
std::string encodingName(TextEncoding encoding);

// A file's encoding: the plain one for a file of ASCII alone (by default
// UTF-8), otherwise UTF-8 when all of it is valid UTF-8, Windows-1252 when not.
TextEncoding encodingOf(std::string_view content, TextEncoding plain = TextEncoding::Utf8);

// The bytes of a file in that encoding as UTF-8. Every Windows-1252 byte has
// a character, the five the code page leaves unassigned included (U+0081,
// U+008D, U+008F, U+0090, U+009D, as Windows maps them), so that a text read
// and written back keeps its bytes.
std::string decodeText(std::string_view bytes, TextEncoding encoding);

// The UTF-8 text in that encoding; nullopt when a character has no byte there.
std::optional<std::string> encodeText(std::string_view utf8, TextEncoding encoding);

// The first character of the UTF-8 text that the encoding cannot hold, as
// UTF-8; nullopt when it can hold them all.
std::optional<std::string> firstCharacterNotIn(std::string_view utf8, TextEncoding encoding);

} // namespace tavrel
