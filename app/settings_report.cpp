#include "app/settings_report.h"

#include "platform/inifile.h"

#include <vector>

namespace tavrel {

SettingsLoad loadSettingsReporting(WindowFields& fields, const std::string& path,
                                   MessageBoxes& boxes) {
    SettingsLoad load = loadSettings(fields, path);
    if (load.failures.empty()) {
        return load;
    }
    std::string text;
    for (const std::string& failure : load.failures) {
        if (!text.empty()) {
            text += '\n';
        }
        text += failure;
    }
    boxes.ShowError(text);
    return load;
}

RunSettings runSettingsFor(const WindowFields& fields, const std::string& path) {
    RunSettings settings = runSettingsFrom(fields);
    if (!settings.port.holdsNumber()) {
        settings.port = WholeNumberSetting::failing(unusablePortMessage(fields.porta.text(), path));
    }
    return settings;
}

void saveSettingsAtClose(const WindowFields& fields, const std::string& path,
                         std::span<const std::string> leftAsStored) {
    try {
        saveSettings(fields, path, leftAsStored);
    } catch (const WriteFailure& failure) {
        throw Exception(failure.withReason());
    }
}

} // namespace tavrel
