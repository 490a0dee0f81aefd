// Loading the settings as both starts do, the window's FormCreate and the start
// where nobody can answer a box: a value that a box rejects is reported.
#pragma once

#include "app/message_boxes.h"
#include "fields/fields.h"

#include <optional>
#include <string>

namespace tavrel {

// Loads the nine keys into the boxes; a file that cannot be read and the
// stored values that boxes cannot hold go into the error box together, one
// line each. Returns that box's text when there was one: the boxes then hold
// starting values or defaults in place of the operator's settings, and the
// run does not start.
std::optional<std::string> loadSettingsReporting(WindowFields& fields, const std::string& path,
                                                 MessageBoxes& boxes);

// Where Windows keeps a newer copy of the settings file for this user in the
// VirtualStore (platform/virtual_store.h): which file the program reads and
// why, as one line on standard error (and in tavrel.log), and as the text the
// window shows; nullopt otherwise.
std::optional<std::string> reportVirtualStoreCopy(const std::string& path);

} // namespace tavrel
