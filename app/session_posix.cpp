/*
 * POSIX side of the session functions: text goes straight to stdout or stderr and is flushed at
 * once, and a display counts as present when DISPLAY or WAYLAND_DISPLAY is set. Session-end
 * watching and console attachment do nothing.
 */
#include "app/session.h"

#include <cstdio>
#include <cstdlib>

namespace tavrel {
namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset.
    return value != nullptr && *value != '\0';
}

void writeText(FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

void writeStandardOutput(std::string_view text) {
    writeText(stdout, text);
}

void writeStandardError(std::string_view text) {
    writeText(stderr, text);
}

bool displayAvailable() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

const char* platformWithoutDisplay() {
    return "offscreen";
}

void writeReportLine(const std::string& line) {
    writeStandardError(line + "\n");
}

void writeSummaryLine(const std::string& line) {
    writeStandardOutput(line + "\n");
}

std::shared_ptr<void> watchForSessionEnd(std::function<void()>) {
    return nullptr;
}

void useStartersConsole() {}

} // namespace tavrel
