#include "platform/inifile.h"

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/translation.h"

#include <cstdio>
#include <strings.h>
#include <vector>

namespace tavrel {
namespace {

// One line of the file: its text and the terminator that followed it.
struct Line {
    std::string_view text;
    std::string_view eol;
};

std::vector<Line> splitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t nl = content.find('\n', start);
        if (nl == std::string_view::npos) {
            std::string_view last = content.substr(start);
            // A CR at the very end is the start of a line end, not text.
            if (last.back() == '\r') {
                lines.push_back({last.substr(0, last.size() - 1), last.substr(last.size() - 1)});
            } else {
                lines.push_back({last, {}});
            }
            break;
        }
        std::size_t textEnd = nl;
        if (textEnd > start && content[textEnd - 1] == '\r') {
            --textEnd;
        }
        lines.push_back(
            {content.substr(start, textEnd - start), content.substr(textEnd, nl + 1 - textEnd)});
        start = nl + 1;
    }
    return lines;
}

// Names and values lose the blanks and tabs around them.
std::string_view trimLine(std::string_view text) {
    return trim(text, " \t");
}

bool equalNames(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The section a header line opens, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimLine(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return trimLine(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{trimLine(line.substr(0, eq)), trimLine(line.substr(eq + 1))};
}

// Where a section's lines lie: its header and the line after its last key.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t end = 0; // one past its last non-blank line
    std::optional<std::size_t> key;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section,
                                       std::string_view key) {
    std::size_t i = 0;
    while (i < lines.size()) {
        const auto name = sectionName(lines[i].text);
        if (name && equalNames(*name, section)) {
            break;
        }
        ++i;
    }
    if (i == lines.size()) {
        return std::nullopt;
    }
    SectionSpan span{i, i + 1, std::nullopt};
    for (std::size_t k = i + 1; k < lines.size() && !sectionName(lines[k].text); ++k) {
        if (!trimLine(lines[k].text).empty()) {
            span.end = k + 1;
        }
        if (!span.key) {
            const auto entry = keyLine(lines[k].text);
            if (entry && equalNames(entry->key, key)) {
                span.key = k;
            }
        }
    }
    return span;
}

} // namespace

WriteFailure::WriteFailure(const std::string& path, std::string reason)
    : Exception(formatMessage("Unable to write to %s", path)), reason_(std::move(reason)) {}

namespace {

// The whole file for a write; nullopt when it does not exist. Other failures throw.
std::optional<std::string> slurpForWrite(const std::string& path) {
    FileRead file = readWholeFile(path);
    if (!file.content && !file.missing) {
        throw WriteFailure(path, file.reason);
    }
    return std::move(file.content);
}

std::string_view withoutBom(std::string_view content) {
    if (content.substr(0, 3) == "\xEF\xBB\xBF") {
        content.remove_prefix(3);
    }
    return content;
}

// A line break in a value would end its line early and forge further lines;
// a key with one, or with "=", would not read back as itself.
bool canWrite(std::string_view key, std::string_view value) {
    return value.find_first_of("\r\n") == std::string_view::npos &&
           key.find_first_of("\r\n=") == std::string_view::npos;
}

// The blanks that a private-profile reader may strip from the ends of a value
// (ours takes blanks and tabs, Windows' every white-space character).
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A value that the reader would not give back as it stands: blanks at an end
// would be stripped, and so would a pair of matching quotes around it.
bool needsQuotes(std::string_view value) {
    if (value.empty()) {
        return false;
    }
    if (isBlank(value.front()) || isBlank(value.back())) {
        return true;
    }
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

// The line that stores a key: the key, "=" and the value in the file's
// encoding, put between double quotes when the reader would otherwise change
// it, so that it reads back unchanged (the reader strips the blanks, then one
// pair of quotes); every other value goes unchanged, blanks inside included,
// and so does one whose blanks mean nothing. Every value that goes into the
// file is written here. nullopt when the encoding cannot hold the value.
std::optional<std::string> keyLineText(std::string_view key, std::string_view value,
                                       TextEncoding encoding, bool blanksMeanNothing) {
    auto encoded = encodeText(value, encoding);
    if (!encoded) {
        return std::nullopt;
    }
    std::string line;
    line.reserve(key.size() + 3 + encoded->size());
    line.append(key).append("=");
    if (needsQuotes(value) && !blanksMeanNothing) {
        line.append("\"").append(*encoded).append("\"");
    } else {
        line.append(*encoded);
    }
    return line;
}

// The content with the key's line replaced where it stands, or added at the
// end of its section, or with the section added at the end of the content;
// every other line stays byte for byte.
std::string withKeyLine(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view entry, std::string_view plainLineEnd) {
    const std::vector<Line> lines = splitLines(content);

    // New lines end like the file's first line, or as plain text does here
    // in a file without any.
    std::string_view eol = plainLineEnd;
    for (const Line& line : lines) {
        if (!line.eol.empty() && line.eol != "\r") {
            eol = line.eol;
            break;
        }
    }

    std::string out;
    out.reserve(content.size() + entry.size() + section.size() + 8);
    const auto emit = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            out.append(lines[k].text).append(lines[k].eol);
        }
    };
    // A last line without a complete line end gets one when a line is added after it.
    const auto emitTerminated = [&](std::size_t from, std::size_t to) {
        emit(from, to);
        if (to > from && lines[to - 1].eol.empty()) {
            out.append(eol);
        } else if (to > from && lines[to - 1].eol == "\r") {
            out.append("\n");
        }
    };

    const auto span = findSection(lines, section, key);
    if (!span) {
        emitTerminated(0, lines.size());
        out.append("[").append(section).append("]").append(eol);
        out.append(entry).append(eol);
    } else if (span->key) {
        const std::size_t k = *span->key;
        emit(0, k);
        out.append(entry).append(lines[k].eol);
        emit(k + 1, lines.size());
    } else {
        emitTerminated(0, span->end);
        out.append(entry).append(eol);
        emit(span->end, lines.size());
    }
    return out;
}

} // namespace

IniText::IniText(std::string_view content, TextEncoding encoding)
    : content_(decodeText(content, encoding)), encoding_(encoding) {}

std::optional<std::string> IniText::read(std::string_view section, std::string_view key) const {
    const std::vector<Line> lines = splitLines(content_);
    const auto span = findSection(lines, section, key);
    if (!span || !span->key) {
        return std::nullopt;
    }
    std::string_view value = keyLine(lines[*span->key].text)->value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return truncateUtf8(value, IniFile::kMaxValueLength);
}

IniText IniFile::load() const {
    const FileRead file = readWholeFile(path_);
    if (!file.content) {
        if (file.missing) {
            return IniText();
        }
        throw Exception(withValues(inUserLanguage("SettingsFile", "Unable to read %1: %2"),
                                   {path_, file.reason}));
    }
    const std::string_view body = withoutBom(*file.content);
    return IniText(body, encodingOfBody(body, body.size() != file.content->size()));
}

// A byte order mark says UTF-8 even where the rest is ASCII alone.
TextEncoding IniFile::encodingOfBody(std::string_view body, bool byteOrderMark) const {
    return encodingOf(body, byteOrderMark ? TextEncoding::Utf8 : plain_.encoding);
}

void IniFile::write(std::string_view section, std::span<const Entry> entries) const {
    for (const Entry& entry : entries) {
        if (!canWrite(entry.key, entry.value)) {
            throw WriteFailure(
                path_, withValues(inUserLanguage("SettingsFile", "a line break in the value of %1"),
                                  {entry.key}));
        }
    }
    const std::string original = slurpForWrite(path_).value_or(std::string());
    const std::string_view body = withoutBom(original);
    const std::string_view bom =
        std::string_view(original).substr(0, original.size() - body.size());
    const TextEncoding encoding = encodingOfBody(body, !bom.empty());
    std::string content(body);
    for (const Entry& entry : entries) {
        const auto line = keyLineText(entry.key, entry.value, encoding, entry.blanksMeanNothing);
        if (!line) {
            throw Exception(
                formatMessage("Unable to write to %s", path_) +
                withValues(inUserLanguage("SettingsFile", ": the file is in %1, which has no '%2'"),
                           {encodingName(encoding),
                            firstCharacterNotIn(entry.value, encoding).value_or("?")}));
        }
        content = withKeyLine(content, section, entry.key, *line, plain_.lineEnd);
    }
    if (const auto reason = replaceFileAtomically(path_, std::string(bom) + content)) {
        throw WriteFailure(path_, *reason);
    }
}

} // namespace tavrel
