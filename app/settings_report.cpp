#include "app/settings_report.h"

#include "app/no_display.h"
#include "platform/files.h"
#include "settings/settings.h"

#include <vector>

namespace tavrel {

std::optional<std::string> loadSettingsReporting(WindowFields& fields, const std::string& path,
                                                 MessageBoxes& boxes) {
    const std::vector<std::string> failures = loadSettings(fields, path);
    if (failures.empty()) {
        return std::nullopt;
    }
    std::string text;
    for (const std::string& failure : failures) {
        if (!text.empty()) {
            text += '\n';
        }
        text += failure;
    }
    boxes.ShowError(text);
    return text;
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
