#include "app/session.h"

#include <cstdio>
#include <cstdlib>

namespace tavrel {
namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void writeTo(FILE* stream, const std::string& line) {
    std::fputs((line + "\n").c_str(), stream);
    std::fflush(stream);
}

} // namespace

bool displayAvailable() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

const char* platformWithoutDisplay() {
    return "offscreen";
}

void writeReportLine(const std::string& line) {
    writeTo(stderr, line);
}

void writeSummaryLine(const std::string& line) {
    writeTo(stdout, line);
}

void useStartersConsole() {}

} // namespace tavrel
