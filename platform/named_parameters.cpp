/*
 * Scans a statement once, stepping over quoted literals, quoted identifiers and comments with
 * skippable, and turns each ":name" outside them into "?". Distinct names are collected
 * case-insensitively, and order records each placeholder's index into them. The rewritten text is
 * built from the untouched runs between parameters and is stored only when at least one parameter
 * was found.
 */
#include "platform/named_parameters.h"

#include <strings.h>

namespace tavrel {
namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the quoted literal or comment that starts at text[i], 0 if none.
std::size_t skippable(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == '\'' || c == '"' || c == '`') {
        std::size_t k = i + 1;
        while (k < text.size()) {
            // A backslash escapes the next character in '...' and "..." but not in backtick
            // identifiers.
            if (text[k] == '\\' && c != '`') {
                k += 2;
            } else if (text[k] == c) {
                // A doubled quote, as in 'it''s', stays inside the literal.
                if (k + 1 < text.size() && text[k + 1] == c) {
                    k += 2;
                } else {
                    return k + 1 - i;
                }
            } else {
                ++k;
            }
        }
        // An unterminated quote runs to the end of the text.
        return text.size() - i;
    }
    if (c == '#' || (c == '-' && text.substr(i, 3) == "-- ")) {
        const std::size_t end = text.find('\n', i);
        return (end == std::string_view::npos ? text.size() : end) - i;
    }
    if (c == '/' && text.substr(i, 2) == "/*") {
        const std::size_t end = text.find("*/", i + 2);
        return (end == std::string_view::npos ? text.size() : end + 2) - i;
    }
    return 0;
}

} // namespace

NamedParameters parseNamedParameters(std::string_view sql) {
    NamedParameters parsed;
    // Only a colon can start a parameter; most statements have none.
    if (sql.find(':') == std::string_view::npos) {
        return parsed;
    }
    std::string prepared;
    prepared.reserve(sql.size());
    std::size_t copied = 0; // sql[copied, i) still to be appended to prepared
    for (std::size_t i = 0; i < sql.size();) {
        // Skipping first keeps a ":x" inside a literal or comment as plain text.
        if (const std::size_t skip = skippable(sql, i)) {
            i += skip;
            continue;
        }
        if (sql[i] == ':' && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end])) {
                ++end;
            }
            const std::string_view name = sql.substr(i + 1, end - i - 1);
            std::size_t index = 0;
            // For ":a, :B, :A", names become {a, B} and order becomes {0, 1, 0}.
            while (index < parsed.names.size() &&
                   !(parsed.names[index].size() == name.size() &&
                     strncasecmp(parsed.names[index].data(), name.data(), name.size()) == 0)) {
                ++index;
            }
            if (index == parsed.names.size()) {
                parsed.names.emplace_back(name);
            }
            parsed.order.push_back(index);
            // Only the run since the last parameter is copied, so skipped literals still reach the
            // output.
            prepared.append(sql.substr(copied, i - copied));
            prepared += '?';
            i = end;
            copied = end;
            continue;
        }
        ++i;
    }
    if (!parsed.names.empty()) {
        prepared.append(sql.substr(copied));
        parsed.text = std::move(prepared);
    }
    return parsed;
}

} // namespace tavrel
