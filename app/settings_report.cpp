#include "app/settings_report.h"

#include "settings/settings.h"

#include <vector>

namespace tavrel {

bool loadSettingsReporting(WindowFields& fields, const std::string& path, MessageBoxes& boxes) {
    const std::vector<std::string> failures = loadSettings(fields, path);
    if (failures.empty()) {
        return false;
    }
    std::string text;
    for (const std::string& failure : failures) {
        if (!text.empty()) {
            text += '\n';
        }
        text += failure;
    }
    boxes.ShowError(text);
    return true;
}

} // namespace tavrel
