// The reader and writer of a Windows-style settings file ("[section]" lines
// followed by "key=value" lines). Every call opens the file for one pass.
//
// Names match without regard to case. A value read is the text after the first
// "=", trimmed, with one pair of matching quotes removed, at most 2047
// characters. A write replaces each key's line where it stands or adds it at
// the end of its section (a missing section goes to the end of the file),
// leaves every other line byte for byte, and replaces the file atomically: a
// crash or a full disk leaves either the old or the new file whole.
//
// The file keeps its encoding (text_encoding.h): values are read from it and
// written into it in UTF-8 when the whole file is valid UTF-8, in Windows-1252
// otherwise, and handed to callers in UTF-8. A file whose bytes do not tell
// (a new one, or one of ASCII alone) takes the plain format it is opened
// with, and new lines end as the file's lines do, or as that format's.
#pragma once

#include "platform/exception.h"
#include "platform/text_encoding.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrel {

// A write that failed: the message is "Unable to write to %s", the reason is
// kept apart for the places that name it (the close of the window).
class WriteFailure : public Exception {
public:
    WriteFailure(const std::string& path, std::string reason);
    const std::string& reason() const noexcept { return reason_; }
    // "Unable to write to %s: " and the reason.
    std::string withReason() const { return message() + ": " + reason_; }

private:
    std::string reason_;
};

// The file's text as one pass read it.
class IniText {
public:
    IniText() = default;
    IniText(std::string_view content, TextEncoding encoding);

    // nullopt when the section or the key is absent.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    TextEncoding encoding() const { return encoding_; }

private:
    std::string content_; // in UTF-8, without a byte order mark
    TextEncoding encoding_ = TextEncoding::Utf8;
};

class IniFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    // plain: how a file is written whose bytes do not show an encoding or a
    // line end; by default UTF-8 and LF, the settings file's system format
    // where the caller gives it (systemFileFormat in files.h).
    explicit IniFile(std::string path, PlainFileFormat plain = {})
        : path_(std::move(path)), plain_(plain) {}
    const std::string& path() const { return path_; }

    // The whole file in one pass. A missing file reads as an empty one; a file
    // that is there but cannot be read (no permission, a folder) fails with
    // "Unable to read %s: <the system's reason>".
    IniText load() const;

    // One key and the value to store for it.
    struct Entry {
        std::string_view key;
        std::string value;
        // Written as it stands, never quoted, for a value whose blanks at its
        // ends mean nothing: the empty date box, "  /  /    ", which reads back
        // as "/  /" and is the empty box all the same.
        bool blanksMeanNothing = false;
    };
    // Stores the keys in the section with one replace of the file: the lines
    // come out as if each key were written in turn, in the order given. A
    // failure, a value with a line break included, leaves the file as it was
    // and fails with a WriteFailure; a value with a character that the
    // file's encoding cannot hold fails with the character named.
    void write(std::string_view section, std::span<const Entry> entries) const;

private:
    TextEncoding encodingOfBody(std::string_view body, bool byteOrderMark) const;

    std::string path_;
    PlainFileFormat plain_;
};

} // namespace tavrel
