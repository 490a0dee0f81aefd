// The section TAVREL of ERP.INI: loading its nine keys into the window's
// fields and saving them back, in the same order.
#pragma once

#include "fields/fields.h"

#include <string>
#include <vector>

namespace tavrel {

inline constexpr const char* kSettingsSection = "TAVREL";

// The directory of the running executable followed by "ERP.INI".
std::string settingsFilePath();

// Loads every key into its field. A value that its box rejects leaves that
// field at its starting value; the failures come back, one text per key.
std::vector<std::string> loadSettings(WindowFields& fields, const std::string& path);

// Writes the nine keys from the fields with one replace of the file; a failure
// leaves the file as it was and fails with "Unable to write to %s".
void saveSettings(const WindowFields& fields, const std::string& path);

} // namespace tavrel
