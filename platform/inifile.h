// The reader and writer of a Windows-style settings file ("[section]" lines
// followed by "key=value" lines). Every call opens the file for one pass.
//
// Names match without regard to case. A value read is the text after the first
// "=", trimmed, with one pair of matching quotes removed, at most 2047
// characters. A write replaces each key's line where it stands or adds it at
// the end of its section (a missing section goes to the end of the file),
// leaves every other line byte for byte, and replaces the file atomically: a
// crash or a full disk leaves either the old or the new file whole.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrel {

class IniFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // nullopt when the file, the section or the key is absent.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // The default when absent or when the value is no whole number (parseInteger).
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;

    // One key and the value to store for it.
    struct Entry {
        std::string_view key;
        std::string value;
    };
    // Stores the keys in the section with one replace of the file: the lines
    // come out as if each key were written in turn, in the order given. A
    // failure, a value with a line break included, leaves the file as it was
    // and fails with "Unable to write to %s".
    void write(std::string_view section, std::span<const Entry> entries) const;

private:
    std::string path_;
};

} // namespace tavrel
