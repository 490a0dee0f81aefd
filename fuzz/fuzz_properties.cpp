/*
 * Holds the four fuzz properties and the helpers they share; a property that fails aborts the
 * process through check. checkIniWrite writes the fuzzed content into a scratch ERP.INI, writes
 * one key through IniFile, and compares the old and new lines. checkNumericText and checkDateText
 * drive a NumericBox and a DateBox with the raw bytes and check the texts they keep.
 * checkNamedParameters checks parseNamedParameters by counting lengths and marks. Every input in
 * one process reuses the same scratch directory, which is created on first use.
 */
#include "fuzz_properties.h"

#include "fields/datebox.h"
#include "fields/numericbox.h"
#include "platform/exception.h"
#include "platform/inifile.h"
#include "platform/named_parameters.h"
#include "platform/text.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace tavrel::fuzz {
namespace {

// The check aborts rather than throws, so the checks' own catch blocks for Exception cannot
// swallow a failed property.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// Splits the input at the first two NUL bytes: the file, the key, the value.
std::vector<std::string> parts(const std::uint8_t* data, std::size_t size, std::size_t count) {
    std::vector<std::string> out(count);
    std::size_t part = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Only the first count-1 NULs split the input; later NULs stay as data in the last part.
        // With count 3, "a\0b\0c\0d" gives "a", "b" and "c\0d".
        if (data[i] == 0 && part + 1 < count) {
            ++part;
        } else {
            out[part] += static_cast<char>(data[i]);
        }
    }
    return out;
}

struct Line {
    std::string text;
    bool terminated;
};

// Splits at LF and drops one CR before each LF; terminated tells whether the line had its LF.
// Empty content gives no lines, and "a\r\nb" gives {"a", true}, {"b", false}.
std::vector<Line> lines(const std::string& content) {
    std::vector<Line> out;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t nl = content.find('\n', start);
        if (nl == std::string::npos) {
            // A last line that ends in CR keeps its bytes when a write completes
            // its terminator with LF; it reads the same.
            std::string last = content.substr(start);
            if (!last.empty() && last.back() == '\r') {
                last.pop_back();
            }
            out.push_back({last, false});
            break;
        }
        std::size_t end = nl;
        // The end > start test keeps an empty line from looking at the byte before it, which at
        // start 0 would lie before the string.
        if (end > start && content[end - 1] == '\r') {
            --end;
        }
        out.push_back({content.substr(start, end - start), true});
        start = nl + 1;
    }
    return out;
}

std::string trimmed(std::string_view s) {
    return std::string(trim(s, " \t"));
}

// Strips a UTF-8 byte-order mark, so that encoding detection and the line comparison see only the
// text.
std::string withoutBom(const std::string& content) {
    return content.substr(0, 3) == "\xEF\xBB\xBF" ? content.substr(3) : content;
}

// Whether the reader would change the value as it stands: blanks at its ends,
// or a pair of matching quotes around it.
bool changedByReading(const std::string& value) {
    // An empty value has no ends to lose and needs no quotes.
    if (value.empty()) {
        return false;
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    // For example, " x" and 'x' (quotes included) would be changed by the reader; "x' and a lone
    // quote would not, since a pair needs the same quote at both ends and at least two bytes.
    return blank(value.front()) || blank(value.back()) ||
           (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front());
}

// The directory of the fuzzed ERP.INI, removed when the process ends.
struct ScratchDirectory {
    std::string path;
    ~ScratchDirectory() {
        ::unlink((path + "/ERP.INI").c_str());
        ::rmdir(path.c_str());
    }
};

std::string tempDirectory() {
    // This is a static local, so the directory is made once per process and removed by the
    // destructor at exit.
    static const ScratchDirectory dir{[] {
#ifdef _WIN32
        // No mkdtemp: a random name, taken by the one who creates it.
        std::random_device random;
        // create_directory returns false for a name that already exists, so a name taken by
        // someone else is skipped; 100 attempts are made before giving up.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path() /
                                   ("tavrel-fuzz." + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                return candidate.string();
            }
        }
        // The check aborts here; the return only gives the lambda a value on every path.
        check(false, "temporary directory");
        return std::string();
#else
        // Memory-backed when available: every write ends with an fsync.
        char pattern[] = "/dev/shm/tavrel-fuzz.XXXXXX";
        if (::access("/dev/shm", W_OK) != 0) {
            // The /tmp pattern is shorter than the /dev/shm one, 23 bytes against 27, so it fits
            // in the same buffer.
            std::strcpy(pattern, "/tmp/tavrel-fuzz.XXXXXX");
        }
        // mkdtemp fills the XXXXXX in pattern and returns it, or null when no directory could be
        // made.
        const char* made = ::mkdtemp(pattern);
        check(made != nullptr, "temporary directory");
        return std::string(made);
#endif
    }()};
    return dir.path;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace

void checkIniWrite(const std::uint8_t* data, std::size_t size) {
    // The input is content, NUL, key, NUL, value; a missing part is empty.
    auto p = parts(data, size, 3);
    std::string& content = p[0];
    std::string key = trimmed(p[1]);
    const std::string& value = p[2];
    // A key is a name: no line breaks, no "=", no brackets that would make it a
    // header; in ASCII, as the program's keys are.
    if (key.empty() || key.find_first_of("\r\n=[") != std::string::npos ||
        std::any_of(key.begin(), key.end(), [](char c) { return (c & 0x80) != 0; })) {
        key = "HOST";
    }
    const std::string path = tempDirectory() + "/ERP.INI";
    {
        // The inner scope closes the stream, so the file is complete before IniFile reads it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    const IniFile ini(path);
    const std::string body = withoutBom(content);
    // The expected outcome is judged by the encoding of the content before the write; encodeText
    // gives nullopt for a value that encoding cannot hold.
    const TextEncoding encoding = encodingOf(body);
    const auto encoded = encodeText(value, encoding);
    const bool breaksLine = value.find_first_of("\r\n") != std::string::npos;
    // The write must fail exactly when the value has a line break or cannot be encoded; each
    // branch checks one direction.
    try {
        const IniFile::Entry entry{key, value};
        ini.write("TAVREL", std::span(&entry, 1));
        check(!breaksLine, "a value with a line break was written");
        check(encoded.has_value(), "a value the file's encoding cannot hold was written");
    } catch (const Exception&) {
        check(breaksLine || !encoded, "a plain value was refused");
        check(slurp(path) == content, "a refused write changed the file");
        return;
    }
    const std::string after = slurp(path);
    const std::string newBody = withoutBom(after);
    // load() reads the file anew, so the read sees what the write left on disk.
    const auto read = ini.load().read("TAVREL", key);
    check(read.has_value(), "the written key reads as absent");
    // A file whose one line out of UTF-8 was the key's own can become UTF-8:
    // then the value's Windows-1252 bytes are read as UTF-8, as the rule is.
    if (encodingOf(newBody) == encoding) {
        // The value read back is limited to IniFile::kMaxValueLength, cut as UTF-8.
        check(*read == truncateUtf8(value, IniFile::kMaxValueLength),
              "the read value differs from the written one");
    }

    // Every other line is unchanged: the new file is the old one with the
    // key's line replaced or added (after a new section header, if needed).
    if (after == content) {
        return; // the key's line already read key=value
    }
    // The comparison below runs on the texts without the BOM.
    const auto before = lines(body);
    const auto now = lines(newBody);
    // The head is the common prefix of lines and the tail the common suffix. For example, before
    // ["a","b"] and now ["a","x","b"] give head 1, tail 1, removed 0 and added 1.
    std::size_t head = 0;
    while (head < before.size() && head < now.size() && before[head].text == now[head].text) {
        check(before[head].terminated || head + 1 == before.size(), "a line lost its end");
        ++head;
    }
    std::size_t tail = 0;
    // The bounds subtract head, so the prefix and suffix never share a line; head never exceeds
    // either size, so the subtraction cannot wrap.
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail].text == now[now.size() - 1 - tail].text) {
        ++tail;
    }
    const std::size_t removed = before.size() - head - tail;
    const std::size_t added = now.size() - head - tail;
    check(removed <= 1, "more than one line replaced");
    check(added >= 1 && added <= 2, "not one line added or replaced");
    // The key's line is the last of the changed block, just before the common tail; a new section
    // header, when there is one, comes first.
    const std::string& entry = now[now.size() - tail - 1].text;
    // encoded holds a value here because a successful write has already been checked against it.
    // For example, the value " x" is expected as " x" in double quotes.
    const std::string stored = changedByReading(value) ? "\"" + *encoded + "\"" : *encoded;
    check(entry == key + "=" + stored, "the written line is not key=value, quoted if need be");
    if (added == 2) {
        check(removed == 0 && now[head].text == "[TAVREL]", "an unexpected extra line");
    }
}

void checkNumericText(const std::uint8_t* data, std::size_t size) {
    // An empty input has no byte left to choose the format.
    if (size == 0) {
        return;
    }
    // An even first byte gives "." as the decimal separator and "," for thousands; an odd one
    // swaps them.
    const NumberFormat format = data[0] % 2 == 0 ? NumberFormat{".", ","} : NumberFormat{",", "."};
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // What the settings file's numeric keys are held to: a whole number that
    // the box itself reads the same.
    const std::optional<int> asItStands = wholeNumberAsItStands(text);
    // Starting at 5 lets a rejected text be recognised by the box still holding text "5" and value
    // 5.
    NumericBox box(5, format);
    try {
        box.setText(text);
    } catch (const Exception& e) {
        const std::string_view message = e.message();
        check(message.starts_with('\'') &&
                  message.ends_with("' is not a valid floating point value"),
              "an unexpected failure text");
        check(box.text() == "5" && box.value() == 5, "a rejected text changed the box");
        // Only a text that is not a whole number as it stands may be refused.
        check(!asItStands, "a whole number as it stands was refused by the box");
        return;
    }
    check(!asItStands || box.asInteger() == *asItStands,
          "the box reads another number than the whole number as it stands");
    const std::string shown = box.text();
    // Zero must be the empty text, so "0" never appears; other texts are digits with at most a
    // leading minus, never "-" alone.
    check(shown != "0", "0 has the empty text");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        check((shown[i] >= '0' && shown[i] <= '9') ||
                  (i == 0 && shown[i] == '-' && shown.size() > 1),
              "the text is not a whole number");
    }
    // For the empty text, the zero case, displayText must give "0".
    check(box.displayText() == (shown.empty() ? "0" : shown), "display differs from the text");
    // A fresh box with the same start value shows whether setting the kept text is a fixed point.
    NumericBox again(5, format);
    again.setText(shown);
    check(again.text() == shown && again.value() == box.value(),
          "setting the text again changed it");
    // The bounds are those of a 32-bit int. The value is already whole, so within them the cast is
    // exact; outside them asInteger must throw.
    if (box.value() >= -2147483648.0 && box.value() <= 2147483647.0) {
        check(box.asInteger() == static_cast<int>(box.value()), "whole number differs from value");
    } else {
        bool failed = false;
        try {
            (void)box.asInteger();
        } catch (const Exception&) {
            failed = true;
        }
        check(failed, "an out-of-range number was handed on");
    }
}

void checkDateText(const std::uint8_t* data, std::size_t size) {
    DateBox box;
    box.setText(std::string(reinterpret_cast<const char*>(data), size));
    // A date of 0 means no day; normalize must keep whatever day the text gave.
    const DateTime before = box.date();
    box.normalize();
    const std::string text = box.text();
    check(box.date() == before, "normalising changed the day");
    if (before == 0) {
        check(text == DateBox::kEmptyText, "no day but not the empty box");
    } else {
        check(text.size() == 10 && text[2] == '/' && text[5] == '/', "not dd/mm/yyyy");
        check(formatDayText(box.date()) == text, "text and date disagree");
    }
    // A second normalize must leave the text as the first one made it.
    box.normalize();
    check(box.text() == text, "normalising twice changed the text");
}

void checkNamedParameters(const std::uint8_t* data, std::size_t size) {
    const std::string sql(reinterpret_cast<const char*>(data), size);
    const NamedParameters parsed = parseNamedParameters(sql);
    if (parsed.names.empty()) {
        // With no names, the parser must give an empty text as well, so an empty text is all that
        // is checked.
        check(parsed.order.empty() && parsed.text.empty(), "placeholders without names");
        return;
    }
    std::size_t namesLength = 0;
    for (const std::size_t index : parsed.order) {
        check(index < parsed.names.size(), "a placeholder without its name");
        // Each placeholder use counts its colon plus its name, since the same name may appear in
        // order more than once.
        namesLength += 1 + parsed.names[index].size();
    }
    for (std::size_t k = 0; k < parsed.names.size(); ++k) {
        const std::string& name = parsed.names[k];
        check(!name.empty(), "an empty name");
        check(std::find(parsed.order.begin(), parsed.order.end(), k) != parsed.order.end(),
              "a name without a placeholder");
        check(sql.find(":" + name) != std::string::npos, "a name the text does not hold");
    }
    // Each ":name" of 1+n bytes becomes one "?". For example, "a=:x" (4 bytes) becomes "a=?" (3
    // bytes): 3 + 2 = 4 + 1.
    check(parsed.text.size() + namesLength == sql.size() + parsed.order.size(),
          "the text lost more than the parameters' names");
    const auto marks = [](const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '?'));
    };
    // The '?' marks already in the SQL are kept, and one mark is added for each placeholder.
    check(marks(parsed.text) == marks(sql) + parsed.order.size(), "not one mark per parameter");
    // Parsing the sent text again finds no parameters, so a second pass cannot bind anything.
    check(parseNamedParameters(parsed.text).names.empty(), "the sent text holds a parameter");
}

} // namespace tavrel::fuzz
