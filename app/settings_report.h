// Loading the settings as both starts do, the window's FormCreate and the start
// where nobody can answer a box: a value that a box rejects is reported.
#pragma once

#include "app/message_boxes.h"
#include "fields/fields.h"

#include <string>

namespace tavrel {

// Loads the nine keys into the boxes; the values that boxes reject go into the
// error box together, one line each. Returns whether there was one: the boxes
// then hold starting values in place of the operator's settings, and the run
// does not start.
bool loadSettingsReporting(WindowFields& fields, const std::string& path, MessageBoxes& boxes);

} // namespace tavrel
