#include "settings/settings.h"

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/translation.h"

#include <algorithm>
#include <climits>
#include <variant>

namespace tavrel {
namespace {

// What a key's stored text must be for its box to hold it as it stands; a
// text that is not is refused, never read as some other value.
enum class Holds {
    AnyText,          // a text box
    Port,             // 0..65535, 0 for the client library's default; empty: no port at all
    WholeNumber,      // as the numeric box takes a whole number as it stands
    WholeNumberOrHex, // as WholeNumber, or hexadecimal after "$" or "0x"
    Day,              // a real day as the date box reads it (dd/mm/yyyy), or the empty box
};

// How a save writes the key: the box's text as it stands, or a numeric box's
// value as a whole number (0 is written "0", where the box's text of 0 is
// empty).
enum class Writes { BoxText, WholeNumber };

using Box =
    std::variant<TextBox WindowFields::*, NumericBox WindowFields::*, DateBox WindowFields::*>;

struct Key {
    const char* name;
    const char* defaultValue; // taken when the file has no line for the key
    Holds holds;
    Writes writes;
    Box box;
};

// The keys of [TAVREL] in the order in which they are read and written. A
// new key is a line here, its box in WindowFields and its place in the
// window, and the code that uses its value.
// clang-format off
constexpr Key kKeys[] = {
    // name              default  holds                     writes                box
    {"HOST",             "",      Holds::AnyText,          Writes::BoxText,     &WindowFields::host},
    {"BANCO",            "ERP",   Holds::AnyText,          Writes::BoxText,     &WindowFields::database},
    {"PORTA",            "3306",  Holds::Port,             Writes::BoxText,     &WindowFields::port},
    {"USUARIO",          "OPER",  Holds::AnyText,          Writes::BoxText,     &WindowFields::user},
    {"SENHA",            "",      Holds::AnyText,          Writes::BoxText,     &WindowFields::password},
    {"EMPRESA",          "1",     Holds::WholeNumber,      Writes::BoxText,     &WindowFields::company},
    {"USUARIO_COMISSAO", "0",     Holds::WholeNumber,      Writes::BoxText,     &WindowFields::commissionUser},
    {"DATABASE",         "",      Holds::Day,              Writes::BoxText,     &WindowFields::day},
    {"TIPOMOVIMENTO",    "0",     Holds::WholeNumberOrHex, Writes::WholeNumber, &WindowFields::movementType},
};
// clang-format on

// What the table can get wrong without the compiler noticing: a text box
// holds any text and only such text, a numeric box a whole number, the date
// box a day, and only a numeric box is written as a number.
constexpr bool keyFitsItsBox(const Key& key) {
    if (std::holds_alternative<TextBox WindowFields::*>(key.box)) {
        return (key.holds == Holds::AnyText || key.holds == Holds::Port) &&
               key.writes == Writes::BoxText;
    }
    if (std::holds_alternative<NumericBox WindowFields::*>(key.box)) {
        return key.holds == Holds::WholeNumber || key.holds == Holds::WholeNumberOrHex;
    }
    return key.holds == Holds::Day && key.writes == Writes::BoxText;
}
static_assert(std::all_of(std::begin(kKeys), std::end(kKeys), keyFitsItsBox));

template <typename... Kinds> struct Overloaded : Kinds... { using Kinds::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang 14).
template <typename... Kinds> Overloaded(Kinds...) -> Overloaded<Kinds...>;

constexpr int kHighestPort = 65535;

// The port a text names, 0 included (the client library's default), or nullopt.
std::optional<int> portNumber(std::string_view text) {
    WholeNumberRules port = kStrToIntRules;
    port.least = 0;
    port.most = kHighestPort;
    return wholeNumberAs<int>(text, port);
}

// A whole number as the numeric box takes it, or hexadecimal after "$" or "0x"
// as the ERP's tools read an integer, blanks around either.
constexpr WholeNumberRules kWholeNumberOrHex{
    .leadingBlanks = kBlank, .trailingBlanks = kBlank, .hexadecimal = true};

// The whole number a numeric key's stored text gives its box, or nullopt when
// the box cannot hold the text as it stands.
std::optional<int> wholeNumberIn(Holds holds, std::string_view text) {
    if (const auto number = wholeNumberAsItStands(text)) {
        return number;
    }
    return holds == Holds::WholeNumberOrHex ? wholeNumberAs<int>(text, kWholeNumberOrHex)
                                            : std::nullopt;
}

// The empty date box as it is written ("  /  /    ") and read back ("/  /").
bool isEmptyDay(std::string_view text) {
    return text.find_first_not_of(" /") == std::string_view::npos;
}

std::string wholeNumberExpected() {
    return inUserLanguage("Settings", "a whole number from -2147483648 to 2147483647");
}

std::string portExpected() {
    return inUserLanguage("Settings",
                          "a port number from 1 to 65535, or 0 for the client library's default");
}

// What the key's box needs instead of the text, or nullopt when it holds it.
std::optional<std::string> refusal(Holds holds, std::string_view text) {
    switch (holds) {
    case Holds::AnyText:
        return std::nullopt;
    case Holds::Port:
        if (text.empty() || portNumber(text)) {
            return std::nullopt;
        }
        return portExpected();
    case Holds::WholeNumber:
    case Holds::WholeNumberOrHex:
        if (wholeNumberIn(holds, text)) {
            return std::nullopt;
        }
        return wholeNumberExpected();
    case Holds::Day:
        if (isEmptyDay(text) || parseDayText(text) != 0) {
            return std::nullopt;
        }
        return inUserLanguage("Settings", "a day as dd/mm/yyyy, or nothing for the current month");
    }
    return std::nullopt;
}

std::string refusalMessage(const char* key, std::string_view text, const std::string& expected) {
    return withValues(inUserLanguage("Settings", "%1: '%2' is not %3"), {key, text, expected});
}

// The file's text; one that cannot be read is reported and read as no file.
IniText loadText(const std::string& path, SettingsLoad& load) {
    try {
        return IniFile(path, systemFileFormat()).load();
    } catch (const Exception& failure) {
        load.failures.push_back(failure.message());
        for (const Key& key : kKeys) {
            load.notLoaded.emplace_back(key.name);
        }
        return IniText();
    }
}

// A key's stored text goes into its box unless the box refused it; a text
// box takes even a refused text, to show it for correcting. Returns whether
// the box holds the text otherwise than given: only the lower-case boxes
// change a text.
bool fillBox(WindowFields& fields, const Key& key, const std::string& text, bool refused) {
    return std::visit(Overloaded{
                          [&](TextBox WindowFields::*box) {
                              (fields.*box).setText(text);
                              return (fields.*box).text() != text;
                          },
                          [&](NumericBox WindowFields::*box) {
                              if (!refused) {
                                  (fields.*box).setAsInteger(*wholeNumberIn(key.holds, text));
                              }
                              return false;
                          },
                          [&](DateBox WindowFields::*box) {
                              if (!refused) {
                                  (fields.*box).setText(text);
                              }
                              return false;
                          },
                      },
                      key.box);
}

// The key's value as a save writes it.
std::string storedText(const WindowFields& fields, const Key& key) {
    if (key.writes == Writes::WholeNumber) {
        return std::to_string((fields.*std::get<NumericBox WindowFields::*>(key.box)).asInteger());
    }
    return std::visit([&](auto box) { return (fields.*box).text(); }, key.box);
}

ChangeNotifier& notifierOf(WindowFields& fields, const Key& key) {
    return std::visit([&](auto box) -> ChangeNotifier& { return (fields.*box).onChanged; },
                      key.box);
}

} // namespace

std::string settingsFilePath() {
    return programDirectory() + "ERP.INI";
}

SettingsLoad loadSettings(WindowFields& fields, const std::string& path) {
    SettingsLoad load;
    const IniText ini = loadText(path, load);
    for (const Key& key : kKeys) {
        if (const auto* box = std::get_if<TextBox WindowFields::*>(&key.box)) {
            (fields.**box).holdOnly(ini.encoding());
        }
    }
    for (const Key& key : kKeys) {
        const std::optional<std::string> stored = ini.read(kSettingsSection, key.name);
        const std::string text = stored.value_or(key.defaultValue);
        const auto expected = refusal(key.holds, text);
        if (expected) {
            load.failures.push_back(refusalMessage(key.name, text, *expected));
            load.refused.emplace_back(key.name, text);
            load.notLoaded.emplace_back(key.name);
        }
        // Capitals of the file's, not of a default, are worth a word.
        if (fillBox(fields, key, text, expected.has_value()) && stored) {
            load.lowered.emplace_back(key.name);
        }
    }
    return load;
}

void KeysLeftAsStored::watch(WindowFields& fields, const std::vector<std::string>& keys) {
    for (const Key& key : kKeys) {
        if (std::find(keys.begin(), keys.end(), key.name) == keys.end()) {
            continue;
        }
        auto watched = std::make_unique<Watched>();
        watched->key = key.name;
        Watched* const told = watched.get();
        watched->subscription = notifierOf(fields, key).subscribe([told] { told->changed = true; });
        watched_.push_back(std::move(watched));
    }
}

std::vector<std::string> KeysLeftAsStored::unchanged() const {
    std::vector<std::string> keys;
    for (const auto& watched : watched_) {
        if (!watched->changed) {
            keys.push_back(watched->key);
        }
    }
    return keys;
}

void saveSettings(const WindowFields& fields, const std::string& path,
                  std::span<const std::string> leftAsStored) {
    std::vector<IniFile::Entry> entries;
    entries.reserve(std::size(kKeys));
    for (const Key& key : kKeys) {
        if (std::find(leftAsStored.begin(), leftAsStored.end(), key.name) != leftAsStored.end()) {
            continue;
        }
        entries.push_back({key.name, storedText(fields, key), key.holds == Holds::Day});
    }
    IniFile(path, systemFileFormat()).write(kSettingsSection, entries);
}

std::string unusablePortMessage(std::string_view text, const std::string& path) {
    const std::string what = text.empty()
                                 ? inUserLanguage("Settings", "PORTA is empty")
                                 : withValues(inUserLanguage("Settings", "PORTA is '%1'"), {text});
    return withValues(
        inUserLanguage("Settings", "%1 in section [%2] of %3: the connection needs %4"),
        {what, kSettingsSection, path, portExpected()});
}

} // namespace tavrel
