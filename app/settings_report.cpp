/*
 * Loads, saves and notes the settings file with its failures reported. All of a load's failures
 * become one error box. A close's WriteFailure is rethrown as Exception carrying its reason. A
 * newer VirtualStore copy is written as a line to standard error and returned for the window.
 */
#include "app/settings_report.h"

#include "app/no_display.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <vector>

namespace tavrel {

std::string settingsFailuresText(const SettingsLoad& load) {
    std::string text;
    for (const std::string& failure : load.failures) {
        // Newlines go only between failures, so one failure gives its text alone and none gives an
        // empty string.
        if (!text.empty()) {
            text += '\n';
        }
        text += failure;
    }
    return text;
}

SettingsLoad loadSettingsReporting(WindowFields& fields, const std::string& path,
                                   MessageBoxes& boxes) {
    SettingsLoad load = loadSettings(fields, path);
    if (!load.failures.empty()) {
        boxes.ShowError(settingsFailuresText(load));
    }
    return load;
}

void saveSettingsAtClose(const WindowFields& fields, const std::string& path,
                         std::span<const std::string> leftAsStored) {
    try {
        saveSettings(fields, path, leftAsStored);
    } catch (const WriteFailure& failure) {
        throw Exception(failure.withReason());
    }
}

std::optional<std::string> reportVirtualStoreCopy(const std::string& path) {
    const auto copy = newerVirtualStoreCopy(path);
    if (!copy) {
        return std::nullopt;
    }
    const std::string note = virtualStoreNote(*copy);
    writeStandardErrorLine(note);
    return note;
}

} // namespace tavrel
