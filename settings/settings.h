// The section TAVREL of ERP.INI: loading its nine keys into the window's
// fields and saving them back, in the same order.
#pragma once

#include "fields/fields.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrel {

inline constexpr const char* kSettingsSection = "TAVREL";

// The directory of the running executable followed by "ERP.INI".
std::string settingsFilePath();

// What a load found besides the values it put into the boxes.
struct SettingsLoad {
    // What to report: one text per key that its box refused, and a file that
    // cannot be read.
    std::vector<std::string> failures;
    // Each refused key with the text the file holds for it.
    std::vector<std::pair<std::string, std::string>> refused;
    // The keys whose boxes took nothing from the file (the refused keys, or
    // every key of a file that cannot be read): their boxes hold starting
    // values or defaults that nobody chose.
    std::vector<std::string> notLoaded;
    // The keys of the lower-case boxes (USUARIO, SENHA) whose stored text has
    // capitals, which their boxes hold, and the login uses, in small letters.
    std::vector<std::string> lowered;
};

// Loads every key into its field. A value that its box rejects leaves that
// field at its starting value.
SettingsLoad loadSettings(WindowFields& fields, const std::string& path);

// The keys that a save leaves as the file holds them: those whose boxes took
// nothing from the file, for as long as nobody changes their box. Only the
// operator writes such a key, by changing its box; until then a save keeps
// the operator's text in the file, never the value a box started with.
class KeysLeftAsStored {
public:
    KeysLeftAsStored() = default;
    KeysLeftAsStored(const KeysLeftAsStored&) = delete;
    KeysLeftAsStored& operator=(const KeysLeftAsStored&) = delete;

    // Starts watching the boxes of the keys, once they are in the form they
    // are shown in (the date box's is made when its control is created):
    // every change from then on is the operator's.
    void watch(WindowFields& fields, const std::vector<std::string>& keys);
    // The keys whose boxes have not changed since the watch began.
    std::vector<std::string> unchanged() const;

private:
    struct Watched {
        std::string key;
        bool changed = false;
        ChangeNotifier::Subscription subscription;
    };
    std::vector<std::unique_ptr<Watched>> watched_; // in place while their boxes tell them
};

// Writes the nine keys from the fields with one replace of the file, all but
// those named in leftAsStored, whose lines stay as they stand; a failure
// leaves the file as it was and fails with a WriteFailure (platform/inifile.h).
void saveSettings(const WindowFields& fields, const std::string& path,
                  std::span<const std::string> leftAsStored = {});

// Why the port box's text gives the connection no port, naming the key, the
// file and what the key must hold.
std::string unusablePortMessage(std::string_view text, const std::string& path);

} // namespace tavrel
