// The settings as both starts use them, the window's and the one where nobody
// can answer a box: loaded with a value that a box rejects reported, taken by
// the run with a port that cannot be used named, and saved as a close saves.
#pragma once

#include "app/message_boxes.h"
#include "fields/fields.h"
#include "settings/settings.h"

#include <optional>
#include <span>
#include <string>

namespace tavrel {

// Loads the nine keys into the boxes; a file that cannot be read and the
// stored values that boxes cannot hold go into the error box together, one
// line each. When there was one (failures not empty), the boxes hold starting
// values or defaults in place of the operator's settings, and the run does
// not start.
SettingsLoad loadSettingsReporting(WindowFields& fields, const std::string& path,
                                   MessageBoxes& boxes);

// The save a close makes: a failure gives its reason too, for it is the last
// that the operator, or the scheduler's log, hears of the settings.
void saveSettingsAtClose(const WindowFields& fields, const std::string& path,
                         std::span<const std::string> leftAsStored);

// The box's text of a load's failures, one line each.
std::string settingsFailuresText(const SettingsLoad& load);

// Where Windows keeps a newer copy of the settings file for this user in the
// VirtualStore (platform/virtual_store.h): which file the program reads and
// why, as one line on standard error (and in tavrel.log), and as the text the
// window shows; nullopt otherwise.
std::optional<std::string> reportVirtualStoreCopy(const std::string& path);

} // namespace tavrel
