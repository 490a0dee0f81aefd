/*
 * Converts between the program's UTF-8 text and a settings file's bytes in UTF-8, Windows-1252 or
 * ASCII. Reading uses encodingOf to pick the encoding from the bytes, then decodeText to turn them
 * into UTF-8; writing goes through encodeText, with firstCharacterNotIn naming the character that
 * makes it fail. Both directions share kHighControls, so the byte a character is written as is the
 * table index where decodeText found it plus 0x80.
 */
#include "platform/text_encoding.h"

#include "platform/files.h"
#include "platform/text.h"
#include "platform/translation.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavrel {
namespace {

// The characters of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code points below 0x80 and from 0xA0 to 0xFF are their own byte; any other is searched for in
// kHighControls, index k giving byte 0x80+k, and one found nowhere has no byte.
std::optional<unsigned char> windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t k = 0; k < kHighControls.size(); ++k) {
        if (kHighControls[k] == c) {
            return static_cast<unsigned char>(0x80 + k);
        }
    }
    return std::nullopt;
}

// True for an empty text, so an empty file takes encodingOf's plain encoding.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The byte of a character in the encoding, nullopt when it has none.
std::optional<unsigned char> byteIn(TextEncoding encoding, char32_t c) {
    // Only reached for the two one-byte encodings: encodeText returns before it for UTF-8, and
    // firstCharacterNotIn skips it there.
    if (encoding == TextEncoding::Ascii) {
        return c < 0x80 ? std::optional<unsigned char>(static_cast<unsigned char>(c))
                        : std::nullopt;
    }
    return windows1252Byte(c);
}

} // namespace

// Every case ends lines with CRLF; only the encoding follows the code page.
PlainFileFormat windowsFileFormat(unsigned int ansiCodePage) {
    constexpr unsigned int kWindows1252 = 1252;
    constexpr unsigned int kUtf8 = 65001;
    switch (ansiCodePage) {
    case kWindows1252:
        return {TextEncoding::Windows1252, "\r\n"};
    case kUtf8:
        return {TextEncoding::Utf8, "\r\n"};
    default:
        return {TextEncoding::Ascii, "\r\n"};
    }
}

std::string encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Windows1252:
        return "Windows-1252";
    case TextEncoding::Ascii:
        break;
    }
    // An ansiCodePage() of 0 gives the message without a number; any other is quoted into the %1
    // form.
    const unsigned int codePage = ansiCodePage();
    return codePage == 0
               ? inUserLanguage("SettingsFile",
                                "ASCII (tavrel does not write this system's ANSI code page)")
               : withValues(inUserLanguage(
                                "SettingsFile",
                                "ASCII (tavrel does not write this system's ANSI code page, %1)"),
                            {std::to_string(codePage)});
}

TextEncoding encodingOf(std::string_view content, TextEncoding plain) {
    if (isAscii(content)) {
        return plain;
    }
    // Windows-1252 is the fallback because decodeText gives every one of its bytes a character, so
    // a file that is not UTF-8 still reads.
    return isValidUtf8(content) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

// ASCII alone is read as Windows-1252, which gives its bytes their characters
// as every other ANSI code page does.
std::string decodeText(std::string_view bytes, TextEncoding encoding) {
    // UTF-8 bytes come back as they are, unchecked.
    if (encoding == TextEncoding::Utf8) {
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Byte 0xE9 becomes U+00E9, written C3 A9; this growth of bytes from 0x80 up is why half
        // again the size is reserved.
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

std::optional<std::string> encodeText(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        if (!isValidUtf8(utf8)) {
            return std::nullopt;
        }
        return std::string(utf8);
    }
    std::string out;
    // Each character becomes exactly one byte, so the output is never longer than the input.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto decoded = utf8CharacterAt(utf8, i);
        if (!decoded) {
            // One malformed sequence or one character without a byte fails the whole text; nothing
            // partial is returned.
            return std::nullopt;
        }
        const auto byte = byteIn(encoding, decoded->c);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
        i += decoded->length;
    }
    return out;
}

std::optional<std::string> firstCharacterNotIn(std::string_view utf8, TextEncoding encoding) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto decoded = utf8CharacterAt(utf8, i);
        if (!decoded) {
            // A malformed sequence is reported as its single first byte, for UTF-8 too, where that
            // is the only thing refused.
            return std::string(utf8.substr(i, 1));
        }
        if (encoding != TextEncoding::Utf8 && !byteIn(encoding, decoded->c)) {
            return std::string(utf8.substr(i, decoded->length));
        }
        i += decoded->length;
    }
    return std::nullopt;
}

} // namespace tavrel
