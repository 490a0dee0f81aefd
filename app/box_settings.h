// The boxes as a commission run takes them: the settings value the engine is
// fed, made from the window's field models when a run starts. Apart from the
// window's Qt code, so that the tests of the run make it the same way.
#pragma once

#include "engine/run_settings.h"
#include "fields/fields.h"

#include <string>

namespace tavrel {

// The texts as they stand, the port's text read as a whole number, the
// numeric boxes' whole numbers, and the date box's day unless it shows the
// empty box. A box that holds no whole number gives a setting that fails
// with the box's words where the run uses it.
RunSettings runSettingsFrom(const WindowFields& fields);

// The same, with a port box that gives the connection no port named by its
// key, the settings file and what the key must hold.
RunSettings runSettingsFor(const WindowFields& fields, const std::string& settingsPath);

} // namespace tavrel
