#include "settings/settings.h"

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/textconv.h"

#include <algorithm>
#include <climits>
#include <variant>

namespace tavrel {
namespace {

// What a key's stored text must be for its box to hold it as it stands; a
// text that is not is refused, never read as some other value.
enum class Holds {
    AnyText,          // a text box
    Port,             // 1..65535; empty keeps its meaning (no port: the connection fails quietly)
    WholeNumber,      // decimal digits in the 32-bit range, an optional sign; empty for 0
    WholeNumberOrHex, // as WholeNumber, or hexadecimal after "$" or "0x"
    Day,              // a real day as the date box reads it (dd/mm/yyyy), or the empty box
};

// A key whose value is a box's text, read into the box and written from it as
// it stands.
struct TextKey {
    std::variant<TextBox WindowFields::*, NumericBox WindowFields::*, DateBox WindowFields::*> box;
    const char* defaultValue;
    Holds holds;
};
// A whole number, read and written as one: 0 is written "0", where the box's
// text of 0 is empty.
struct WholeNumberKey {
    NumericBox WindowFields::*box;
    const char* defaultValue;
};

struct Key {
    const char* name;
    std::variant<TextKey, WholeNumberKey> kind;
};

// The keys in the order in which they are read and written.
const Key kKeys[] = {
    {"HOST", TextKey{&WindowFields::host, "", Holds::AnyText}},
    {"BANCO", TextKey{&WindowFields::banco, "ERP", Holds::AnyText}},
    {"PORTA", TextKey{&WindowFields::porta, "3306", Holds::Port}},
    {"USUARIO", TextKey{&WindowFields::user, "OPER", Holds::AnyText}},
    {"SENHA", TextKey{&WindowFields::password, "", Holds::AnyText}},
    {"EMPRESA", TextKey{&WindowFields::empresa, "1", Holds::WholeNumber}},
    {"USUARIO_COMISSAO", TextKey{&WindowFields::usuario, "0", Holds::WholeNumber}},
    {"DATABASE", TextKey{&WindowFields::day, "", Holds::Day}},
    {"TIPOMOVIMENTO", WholeNumberKey{&WindowFields::tipomovimento, "0"}},
};

// The text boxes, which hold whatever the file's encoding can.
TextBox WindowFields::*const kTextBoxes[] = {&WindowFields::host, &WindowFields::banco,
                                             &WindowFields::porta, &WindowFields::user,
                                             &WindowFields::password};

template <typename... Kinds> struct Overloaded : Kinds... { using Kinds::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang 14).
template <typename... Kinds> Overloaded(Kinds...) -> Overloaded<Kinds...>;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An optional sign and decimal digits within the 32-bit range; no separator,
// point, comma or exponent, which a numeric box would read as another number.
std::optional<int> decimalWholeNumber(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) {
        return std::nullopt;
    }
    return parseInteger(text);
}

// The empty date box as it is written ("  /  /    ") and read back ("/  /").
bool isEmptyDay(std::string_view text) {
    return text.find_first_not_of(" /") == std::string_view::npos;
}

constexpr const char* kWholeNumberExpected = "a whole number from -2147483648 to 2147483647";

// What the key's box needs instead of the text, or nullopt when it holds it.
std::optional<std::string> refusal(Holds holds, std::string_view text) {
    switch (holds) {
    case Holds::AnyText:
        return std::nullopt;
    case Holds::Port: {
        const auto port = parseInteger(text);
        if (text.empty() || (port && *port >= 1 && *port <= 65535)) {
            return std::nullopt;
        }
        return "a port number from 1 to 65535";
    }
    case Holds::WholeNumber:
        if (text.empty() || decimalWholeNumber(text)) {
            return std::nullopt;
        }
        return kWholeNumberExpected;
    case Holds::WholeNumberOrHex:
        if (text.empty() || decimalWholeNumber(text) ||
            (text.find_first_of("$xX") != std::string_view::npos && parseInteger(text))) {
            return std::nullopt;
        }
        return kWholeNumberExpected;
    case Holds::Day:
        if (isEmptyDay(text) || parseDayText(text) != 0) {
            return std::nullopt;
        }
        return "a day as dd/mm/yyyy, or nothing for the current month";
    }
    return std::nullopt;
}

std::string refusalMessage(const char* key, std::string_view text, const std::string& expected) {
    return std::string(key) + ": '" + std::string(text) + "' is not " + expected;
}

// The file's text; one that cannot be read is reported and read as no file.
IniText loadText(const std::string& path, std::vector<std::string>& failures) {
    try {
        return IniFile(path, systemFileFormat()).load();
    } catch (const Exception& failure) {
        failures.push_back(failure.message());
        return IniText();
    }
}

} // namespace

std::string settingsFilePath() {
    return programDirectory() + "ERP.INI";
}

std::vector<std::string> loadSettings(WindowFields& fields, const std::string& path) {
    std::vector<std::string> failures;
    const IniText ini = loadText(path, failures);
    for (TextBox WindowFields::*box : kTextBoxes) {
        (fields.*box).holdOnly(ini.encoding());
    }
    for (const Key& key : kKeys) {
        std::visit(Overloaded{
                       [&](const TextKey& k) {
                           const std::string text =
                               ini.read(kSettingsSection, key.name).value_or(k.defaultValue);
                           const auto expected = refusal(k.holds, text);
                           if (expected) {
                               failures.push_back(refusalMessage(key.name, text, *expected));
                           }
                           std::visit(
                               Overloaded{
                                   // A text box can show the refused text to be corrected.
                                   [&](TextBox WindowFields::*box) { (fields.*box).setText(text); },
                                   [&](NumericBox WindowFields::*box) {
                                       if (!expected) {
                                           (fields.*box)
                                               .setAsInteger(text.empty() ? 0
                                                                          : *parseInteger(text));
                                       }
                                   },
                                   [&](DateBox WindowFields::*box) {
                                       if (!expected) {
                                           (fields.*box).setText(text);
                                       }
                                   },
                               },
                               k.box);
                       },
                       [&](const WholeNumberKey& k) {
                           const std::string text =
                               ini.read(kSettingsSection, key.name).value_or(k.defaultValue);
                           if (const auto expected = refusal(Holds::WholeNumberOrHex, text)) {
                               failures.push_back(refusalMessage(key.name, text, *expected));
                               return;
                           }
                           (fields.*k.box).setAsInteger(text.empty() ? 0 : *parseInteger(text));
                       },
                   },
                   key.kind);
    }
    return failures;
}

void saveSettings(const WindowFields& fields, const std::string& path) {
    std::vector<IniFile::Entry> entries;
    entries.reserve(std::size(kKeys));
    for (const Key& key : kKeys) {
        std::string value = std::visit(
            Overloaded{
                [&](const TextKey& k) {
                    return std::visit([&](auto box) { return (fields.*box).text(); }, k.box);
                },
                [&](const WholeNumberKey& k) {
                    return std::to_string((fields.*k.box).asInteger());
                },
            },
            key.kind);
        const bool isDay = std::holds_alternative<TextKey>(key.kind) &&
                           std::get<TextKey>(key.kind).holds == Holds::Day;
        entries.push_back({key.name, std::move(value), isDay});
    }
    IniFile(path, systemFileFormat()).write(kSettingsSection, entries);
}

} // namespace tavrel
