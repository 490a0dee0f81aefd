#include "platform/client_options.h"

#include "platform/exception.h"
#include "platform/text.h"
#include "platform/translation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

namespace tavrel {
namespace {

// The client programs follow includes this deep; a file that includes itself
// stops there.
constexpr int kIncludeDepth = 10;
// The largest bound taken: a year, far beyond any wait that means anything.
constexpr long long kMostSeconds = 365LL * 24 * 3600;

// The option files' blanks are C's white space, and their names compare with
// A to Z in either case, as the client library reads them.
bool isBlank(char c) {
    return kWhiteSpace.find(c) != std::string_view::npos;
}

std::string dashed(std::string_view text) {
    std::string name(text);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// "read_timeout", "loose-read-timeout" and "read-timeout" name one option.
std::string optionName(std::string_view written) {
    std::string name = toLowerCase(dashed(written), Letters::Ascii);
    constexpr std::string_view loose = "loose-";
    if (name.compare(0, loose.size(), loose) == 0) {
        name.erase(0, loose.size());
    }
    return name;
}

// What the client programs take as an option's name: letters, digits, '-'
// and '_'. Anything else on a line of their groups they refuse.
bool isOptionName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// The escapes of a value, as the client library and the client programs
// read them: \n, \t, \r, \b, \s (a blank), \", \' and \\; before any other
// character the backslash stays. So a Windows path is written with '/' or
// "\\": "C:\tls" would hold a tab.
char escaped(char c) {
    switch (c) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case 'b':
        return '\b';
    case 's':
        return ' ';
    case '"':
    case '\'':
    case '\\':
        return c;
    default:
        return '\0';
    }
}

// A value as the file writes it: quoted ('...' or "...") or bare up to a
// comment that follows a blank, with its escapes read.
std::string optionValue(std::string_view text) {
    text = trim(text, kWhiteSpace);
    const char quote =
        !text.empty() && (text.front() == '"' || text.front() == '\'') ? text.front() : '\0';
    const bool quoted = quote != '\0';
    if (quoted) {
        text.remove_prefix(1);
    } else {
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '#' && (text[i - 1] == ' ' || text[i - 1] == '\t')) {
                text = trim(text.substr(0, i), kWhiteSpace);
                break;
            }
        }
    }
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (quoted && text[i] == quote) {
            break;
        }
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (const char c = escaped(text[i + 1]); c != '\0') {
                value += c;
                ++i;
                continue;
            }
        }
        value += text[i];
    }
    return value;
}

// Paths are UTF-8 text on every system; Windows' own calls take them wide.
std::filesystem::path pathOf(const std::string& file) {
    return std::filesystem::path(std::u8string(file.begin(), file.end()));
}

std::string textOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The files that "!includedir" takes, as the client programs take them.
bool isIncludedFile(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::string extension = toLowerCase(textOf(path.extension()), Letters::Ascii);
    return extension == ".cnf" || extension == ".ini";
#else
    return path.extension() == ".cnf";
#endif
}

// A line of a file that the client programs refuse. In a file read for
// itself the run refuses it too; in an included one the reading of that file
// ends there, as theirs does.
class FileFault : public Exception {
public:
    using Exception::Exception;
};

std::string placeOf(const std::string& file, int line) {
    return withValues(inUserLanguage("OptionFiles", "Option file %1, line %2: "),
                      {file, std::to_string(line)});
}

class Reader {
public:
    explicit Reader(const std::vector<std::string>& groups) {
        for (const std::string& group : groups) {
            groups_.insert(toLowerCase(group, Letters::Ascii));
        }
    }

    void readFile(const std::string& file, int depth) {
        std::ifstream in(pathOf(file), std::ios::binary);
        if (!in || depth > kIncludeDepth) {
            return;
        }
        try {
            readLines(in, file, depth);
        } catch (const FileFault&) {
            if (depth == 0) {
                throw;
            }
        }
    }

    ClientOptions& options() { return options_; }

private:
    enum class Group { None, Read, Skipped };

    void readLines(std::ifstream& in, const std::string& file, int depth) {
        Group group = Group::None;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // As the client programs see the line: with its line end, when it has one.
            const bool terminated = !in.eof();
            std::string_view text = line;
            while (!text.empty() && isBlank(text.front())) {
                text.remove_prefix(1);
            }
            if (text.empty() || text.front() == '#' || text.front() == ';') {
                continue;
            }
            if (text.front() == '!') {
                include(file, number, text, terminated, depth);
                continue;
            }
            if (text.front() == '[') {
                const auto end = text.find(']');
                if (end == std::string_view::npos) {
                    throw FileFault(
                        placeOf(file, number) +
                        withValues(
                            inUserLanguage("OptionFiles", "the group name '%1' has no closing ']'"),
                            {trim(text, kWhiteSpace)}));
                }
                groupName_ =
                    toLowerCase(trim(text.substr(1, end - 1), kWhiteSpace), Letters::Ascii);
                group = groups_.count(groupName_) != 0 ? Group::Read : Group::Skipped;
                continue;
            }
            if (group == Group::None) {
                // Not quoted: the line may hold a password.
                throw FileFault(
                    placeOf(file, number) +
                    inUserLanguage("OptionFiles", "an option before the first [group]"));
            }
            if (group == Group::Skipped) {
                continue;
            }
            take(file, number, text, terminated);
        }
    }

    void take(const std::string& file, int number, std::string_view text, bool terminated) {
        const auto equals = text.find('=');
        const std::string_view written =
            trim(text.substr(0, std::min(equals, text.find('#'))), kWhiteSpace);
        if (!isOptionName(written)) {
            // An error in whichever file: the client programs stop on it as on
            // an unknown option. Not quoted: the line may hold a password.
            throw Exception(
                placeOf(file, number) +
                inUserLanguage("OptionFiles", "the line is no option (a name, or name=value)"));
        }
        ClientOption option;
        option.name = optionName(written);
        option.bare = equals == std::string_view::npos;
        option.value = option.bare ? "" : optionValue(text.substr(equals + 1));
        option.group = groupName_;
        option.file = file;
        option.line = number;
        option.written = dashed(written);
        option.unterminated = !terminated && !isBlank(text.back());
        options_.lines.push_back(std::move(option));
    }

    void include(const std::string& from, int number, std::string_view directive, bool terminated,
                 int depth) {
        // "!include FILE" and "!includedir DIR", a blank after '!' allowed;
        // another word after '!' is passed over, as by the client programs.
        directive.remove_prefix(1);
        while (!directive.empty() && isBlank(directive.front())) {
            directive.remove_prefix(1);
        }
        const std::string raw = std::string(directive) + (terminated ? "\n" : "");
        const auto startsWith = [&](std::string_view keyword) {
            return raw.size() > keyword.size() && raw.compare(0, keyword.size(), keyword) == 0 &&
                   isBlank(raw[keyword.size()]);
        };
        const bool isDir = startsWith("includedir");
        const std::string_view keyword = isDir ? "includedir" : "include";
        if (!isDir && !startsWith(keyword)) {
            return;
        }
        const std::string argument(trim(std::string_view(raw).substr(keyword.size()), kWhiteSpace));
        if (argument.empty()) {
            throw FileFault(placeOf(from, number) +
                            (isDir ? inUserLanguage("OptionFiles", "'!includedir' names no folder")
                                   : inUserLanguage("OptionFiles", "'!include' names no file")));
        }
        std::filesystem::path target = pathOf(argument);
        if (target.is_relative()) {
            target = pathOf(from).parent_path() / target;
        }
        if (!isDir) {
            readFile(textOf(target), depth + 1);
            return;
        }
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(target, error), end; !error && entry != end;
             entry.increment(error)) {
            if (isIncludedFile(entry->path())) {
                files.push_back(entry->path());
            }
        }
        if (error) {
            throw FileFault(
                placeOf(from, number) +
                withValues(inUserLanguage("OptionFiles",
                                          "the folder %1 of '!includedir' cannot be read (%2)"),
                           {argument, error.message()}));
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            readFile(textOf(file), depth + 1);
        }
    }

    std::set<std::string> groups_;
    std::string groupName_; // of the line being read
    ClientOptions options_;
};

std::optional<unsigned int> seconds(const ClientOptions& options, const std::string& name) {
    const ClientOption* found = options.find(name);
    if (found == nullptr) {
        return std::nullopt;
    }
    constexpr WholeNumberRules kSeconds{
        .signs = WholeNumberRules::Signs::None, .least = 1, .most = kMostSeconds};
    const std::string& text = found->value;
    // Up to a NUL byte, where the client library's C text ends.
    const auto value = wholeNumberAs<unsigned int>(text.c_str(), kSeconds);
    if (!value) {
        throw Exception(withValues(
            inUserLanguage("OptionFiles",
                           "%1 in %2 is '%3': it must be a whole number of seconds from 1 to %4"),
            {name, found->file, text, std::to_string(kMostSeconds)}));
    }
    return *value;
}

// A folder once, in the order first met, as the library keeps its list.
void addFolder(std::vector<std::string>& folders, std::string folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(std::move(folder));
    }
}

} // namespace

std::vector<std::string> posixClientOptionFiles(const char* mariadbHome, const char* mysqlHome,
                                                const char* home) {
    std::vector<std::string> folders;
    addFolder(folders, "/etc");
    addFolder(folders, "/etc/mysql");
    if (const char* own = mariadbHome != nullptr ? mariadbHome : mysqlHome; own != nullptr) {
        addFolder(folders, own);
    }
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        files.push_back(folder + "/my.cnf");
    }
    if (home != nullptr) {
        files.push_back(std::string(home) + "/.my.cnf");
    }
    return files;
}

std::vector<std::string> windowsClientOptionFiles(const WindowsOptionFolders& given) {
    std::vector<std::string> folders;
    if (!given.systemWindows.empty()) {
        addFolder(folders, given.systemWindows);
    }
    if (!given.windows.empty()) {
        addFolder(folders, given.windows);
    }
    addFolder(folders, "C:");
    if (!given.program.empty()) {
        addFolder(folders, given.program);
    }
    const char* own = given.mariadbHome != nullptr ? given.mariadbHome : given.mysqlHome;
    if (own != nullptr) {
        addFolder(folders, own);
    }
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        files.push_back(folder + "\\my.ini");
        files.push_back(folder + "\\my.cnf");
    }
    return files;
}

std::vector<std::string> clientOptionGroups() {
    return {"client", "client-server", "client-mariadb", kClientOptionGroup};
}

const ClientOption* ClientOptions::find(const std::string& name) const {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->name == name) {
            return &*line;
        }
    }
    return nullptr;
}

ClientOptions readClientOptions(const std::vector<std::string>& files,
                                const std::vector<std::string>& groups) {
    Reader reader(groups);
    for (const std::string& file : files) {
        reader.readFile(file, 0);
    }
    return std::move(reader.options());
}

ClientTimeouts clientTimeouts(const ClientOptions& options) {
    return {seconds(options, "read-timeout"), seconds(options, "write-timeout")};
}

std::optional<int> sessionCount(const std::string& text) {
    // Decimal digits alone, one or two of them.
    constexpr WholeNumberRules kSessions{
        .signs = WholeNumberRules::Signs::None, .least = 1, .most = kMostSessions};
    if (text.size() > 2) {
        return std::nullopt;
    }
    return wholeNumberAs<int>(text, kSessions);
}

std::optional<int> clientSessions(const ClientOptions& options) {
    for (auto line = options.lines.rbegin(); line != options.lines.rend(); ++line) {
        if (line->name != "sessions" || line->group != kClientOptionGroup) {
            continue;
        }
        if (const std::optional<int> count = sessionCount(line->value)) {
            return count;
        }
        throw Exception(withValues(
            inUserLanguage("OptionFiles",
                           "sessions in %1 is '%2': it must be a whole number of sessions from 1 "
                           "to %3"),
            {line->file, line->value, std::to_string(kMostSessions)}));
    }
    return std::nullopt;
}

} // namespace tavrel
