#include "platform/client_options.h"

#include "platform/exception.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

namespace tavrel {
namespace {

// The library follows includes this deep; a file that includes itself stops there.
constexpr int kIncludeDepth = 10;
// The largest bound taken: a year, far beyond any wait that means anything.
constexpr unsigned long kMostSeconds = 365UL * 24 * 3600;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// "read_timeout", "loose-read-timeout" and "read-timeout" name one option.
std::string optionName(std::string_view text) {
    std::string name = lowered(trimmed(text));
    std::replace(name.begin(), name.end(), '_', '-');
    constexpr std::string_view loose = "loose-";
    if (name.compare(0, loose.size(), loose) == 0) {
        name.erase(0, loose.size());
    }
    return name;
}

// A value as the file writes it: quoted ('...' or "...", with backslash
// escapes) or bare up to a comment that follows a blank.
std::string optionValue(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        const char quote = text.front();
        std::string value;
        for (std::size_t i = 1; i < text.size() && text[i] != quote; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) {
                ++i;
            }
            value += text[i];
        }
        return value;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '#' && (text[i - 1] == ' ' || text[i - 1] == '\t')) {
            return std::string(trimmed(text.substr(0, i)));
        }
    }
    return std::string(text);
}

class Reader {
public:
    explicit Reader(const std::vector<std::string>& groups) {
        for (const std::string& group : groups) {
            groups_.insert(lowered(group));
        }
    }

    void readFile(const std::filesystem::path& path, int depth) {
        std::ifstream in(path);
        if (!in || depth > kIncludeDepth) {
            return;
        }
        bool wanted = false;
        std::string line;
        while (std::getline(in, line)) {
            const std::string_view text = trimmed(line);
            if (text.empty() || text.front() == '#' || text.front() == ';') {
                continue;
            }
            if (text.front() == '[') {
                const auto end = text.find(']');
                wanted = end != std::string_view::npos &&
                         groups_.count(lowered(trimmed(text.substr(1, end - 1)))) != 0;
                continue;
            }
            if (text.front() == '!') {
                include(path, text, depth);
                continue;
            }
            if (!wanted) {
                continue;
            }
            const auto equals = text.find('=');
            const std::string name = optionName(text.substr(0, equals));
            const std::string value =
                equals == std::string_view::npos ? "" : optionValue(text.substr(equals + 1));
            options_[name] = ClientOption{value, path.string()};
        }
    }

    std::map<std::string, ClientOption>& options() { return options_; }

private:
    void include(const std::filesystem::path& from, std::string_view directive, int depth) {
        constexpr std::string_view includeDir = "!includedir";
        constexpr std::string_view includeFile = "!include";
        const bool isDir = directive.compare(0, includeDir.size(), includeDir) == 0;
        const std::string_view keyword = isDir ? includeDir : includeFile;
        if (directive.compare(0, keyword.size(), keyword) != 0) {
            return;
        }
        std::filesystem::path target(std::string(trimmed(directive.substr(keyword.size()))));
        if (target.empty()) {
            return;
        }
        if (target.is_relative()) {
            target = from.parent_path() / target;
        }
        if (!isDir) {
            readFile(target, depth + 1);
            return;
        }
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(target, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().extension() == ".cnf") {
                files.push_back(entry->path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            readFile(file, depth + 1);
        }
    }

    std::set<std::string> groups_;
    std::map<std::string, ClientOption> options_;
};

std::optional<unsigned int> seconds(const std::map<std::string, ClientOption>& options,
                                    const std::string& name) {
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    const std::string& text = found->second.value;
    char* end = nullptr;
    const unsigned long value = text.empty() || text.front() < '0' || text.front() > '9'
                                    ? 0
                                    : std::strtoul(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || value < 1 || value > kMostSeconds) {
        throw Exception(name + " in " + found->second.file + " is '" + text +
                        "': it must be a whole number of seconds from 1 to " +
                        std::to_string(kMostSeconds));
    }
    return static_cast<unsigned int>(value);
}

} // namespace

std::vector<std::string> clientOptionFiles() {
    std::vector<std::string> files = {"/etc/my.cnf", "/etc/mysql/my.cnf"};
    const char* home = std::getenv("MARIADB_HOME");
    if (home == nullptr) {
        home = std::getenv("MYSQL_HOME");
    }
    if (home != nullptr && *home != '\0') {
        files.push_back(std::string(home) + "/my.cnf");
    }
    if (const char* user = std::getenv("HOME"); user != nullptr && *user != '\0') {
        files.push_back(std::string(user) + "/.my.cnf");
    }
    return files;
}

std::vector<std::string> clientOptionGroups() {
    return {"client", "client-server", "client-mariadb", kClientOptionGroup};
}

std::map<std::string, ClientOption> readClientOptions(const std::vector<std::string>& files,
                                                      const std::vector<std::string>& groups) {
    Reader reader(groups);
    for (const std::string& file : files) {
        reader.readFile(file, 0);
    }
    return std::move(reader.options());
}

ClientTimeouts clientTimeouts(const std::map<std::string, ClientOption>& options) {
    return {seconds(options, "read-timeout"), seconds(options, "write-timeout")};
}

} // namespace tavrel
