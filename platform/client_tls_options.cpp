/*
 * Works out whether the option files ask for TLS, which CA file and folder they name, and whether
 * a line would make Connector/C turn its certificate check off anyway. clientTlsDemand drives it:
 * lastSwitch, sslModeAsking and lastOf search the option lines newest first, so a later line wins,
 * and refuse throws on a value they cannot read. describe names the deciding line in the messages.
 * switchesTheLibrarysCheckOff then scans the lines in file order for one the library would read as
 * switching its check off.
 */
#include "platform/client_tls_options.h"

#include "platform/exception.h"
#include "platform/translation.h"

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tavrel {
namespace {

// Only ASCII a to z are raised, so "on", "On" and "ON" compare alike.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string describe(const ClientOption& line) {
    return withValues(
        inUserLanguage("OptionFiles", "%1 in %2, line %3"),
        {line.written + (line.bare ? "" : "=" + line.value), line.file, std::to_string(line.line)});
}

[[noreturn]] void refuse(const ClientOption& line, const std::string& takes) {
    throw Exception(
        withValues(inUserLanguage("OptionFiles", "%1 in %2, line %3 is '%4': it takes %5"),
                   {line.written, line.file, std::to_string(line.line), line.value, takes}));
}

// A switch's last line, under any of its names or their skip-, disable- and
// enable- forms, and whether it turns the switch on.
struct Switch {
    const ClientOption* line = nullptr;
    bool on = false;
};

// A line named "skip-ssl" or "disable-ssl" gives off, and "ssl" or "enable-ssl" is read by its
// value. Any other value, such as "ssl=yes", throws. With no matching line the result has a null
// line and on false.
Switch lastSwitch(const ClientOptions& options, std::initializer_list<std::string_view> names) {
    for (auto line = options.lines.rbegin(); line != options.lines.rend(); ++line) {
        for (const std::string_view name : names) {
            const std::string& given = line->name;
            const auto is = [&](std::string_view prefix) {
                // The name must be exactly prefix plus name, so "ssl-ca" does not match "ssl"
                // under the empty prefix.
                return given.size() == prefix.size() + name.size() &&
                       given.compare(0, prefix.size(), prefix) == 0 &&
                       given.compare(prefix.size(), name.size(), name) == 0;
            };
            if (is("skip-") || is("disable-")) {
                return {&*line, false};
            }
            if (!is("") && !is("enable-")) {
                continue;
            }
            if (line->bare) {
                return {&*line, true};
            }
            const std::string value = upper(line->value);
            if (value == "1" || value == "ON" || value == "TRUE") {
                return {&*line, true};
            }
            if (value == "0" || value == "OFF" || value == "FALSE") {
                return {&*line, false};
            }
            refuse(*line, inUserLanguage("OptionFiles", "1, on or true, or 0, off or false"));
        }
    }
    return {};
}

// The last line under any of the names wins, so "tls-ca" after "ssl-ca" decides the CA.
const ClientOption* lastOf(const ClientOptions& options,
                           std::initializer_list<std::string_view> names) {
    for (auto line = options.lines.rbegin(); line != options.lines.rend(); ++line) {
        for (const std::string_view name : names) {
            if (line->name == name) {
                return &*line;
            }
        }
    }
    return nullptr;
}

// ssl-mode's line when it asks for TLS.
const ClientOption* sslModeAsking(const ClientOptions& options) {
    // Only the last ssl-mode line is read: DISABLED and PREFERRED give null, and an unknown mode
    // throws even though it asks for nothing.
    const ClientOption* line = options.find("ssl-mode");
    if (line == nullptr) {
        return nullptr;
    }
    const std::string mode = upper(line->value);
    if (mode == "REQUIRED" || mode == "VERIFY_CA" || mode == "VERIFY_IDENTITY") {
        return line;
    }
    if (mode != "DISABLED" && mode != "PREFERRED") {
        refuse(*line,
               inUserLanguage("OptionFiles",
                              "DISABLED, PREFERRED, REQUIRED, VERIFY_CA or VERIFY_IDENTITY"));
    }
    return nullptr;
}

// How Connector/C reads a line of its certificate check: only under its own
// names, a value as C's atoi into a one-byte switch, a bare name as 0 where
// nothing follows it in the file, and not at all where a line end or a blank
// does (it then takes the blank as part of the name).
bool switchesTheLibrarysCheckOff(const ClientOption& line) {
    // written keeps case and any "loose-" prefix, so "loose-ssl-verify-server-cert" is not counted
    // here.
    if (line.written != "ssl-verify-server-cert" && line.written != "tls-verify-peer") {
        return false;
    }
    if (line.bare) {
        return line.unterminated;
    }
    // atoi reads "yes" as 0 and "2" as 2, and the one-byte cast turns 256 into 0.
    return static_cast<signed char>(std::atoi(line.value.c_str())) == 0;
}

} // namespace

TlsDemand clientTlsDemand(const ClientOptions& options) {
    TlsDemand demand;
    const Switch verify = lastSwitch(options, {"ssl-verify-server-cert", "tls-verify-peer"});
    const ClientOption* mode = sslModeAsking(options);
    const Switch ssl = lastSwitch(options, {"ssl"});
    const Switch enforce = lastSwitch(options, {"ssl-enforce", "tls-enforce"});
    // The first switch or mode in this order names the request: a verify line that is on wins over
    // an ssl-mode of REQUIRED, which wins over ssl and then enforce.
    if (verify.on) {
        demand.askedBy = describe(*verify.line);
    } else if (mode != nullptr) {
        demand.askedBy = describe(*mode);
    } else if (ssl.on) {
        demand.askedBy = describe(*ssl.line);
    } else if (enforce.on) {
        demand.askedBy = describe(*enforce.line);
    }
    if (const ClientOption* ca = lastOf(options, {"ssl-ca", "tls-ca"}); ca != nullptr) {
        demand.ca = ca->value;
    }
    if (const ClientOption* path = lastOf(options, {"ssl-capath", "tls-capath"}); path != nullptr) {
        demand.caPath = path->value;
    }
    if (!demand.asked()) {
        return demand;
    }
    // Every line is checked, not only the last, because the library acts on each line it reads.
    // The first such line in file order is the one reported.
    for (const ClientOption& line : options.lines) {
        if (switchesTheLibrarysCheckOff(line)) {
            demand.undoneBy = withValues(
                inUserLanguage(
                    "OptionFiles",
                    "%1 switches the client library's certificate check off (%2), and without it "
                    "the "
                    "library would log in without TLS; TLS is asked for by %3, so the run does not "
                    "connect"),
                {describe(line),
                 line.bare
                     ? inUserLanguage("OptionFiles",
                                      "it reads a bare name on a last line without a line end as 0")
                     : inUserLanguage("OptionFiles",
                                      "it reads the value as a number, and this one as 0"),
                 demand.askedBy});
            break;
        }
    }
    return demand;
}

} // namespace tavrel
