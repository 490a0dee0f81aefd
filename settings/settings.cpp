#include "settings/settings.h"

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <variant>

namespace tavrel {
namespace {

// How each kind of box is kept in the file, with the value a missing key reads as.
struct TextKey {
    TextBox WindowFields::*box;
    const char* defaultValue;
};
// The box's text; a text the box rejects leaves the box at its starting value.
struct NumberKey {
    NumericBox WindowFields::*box;
    const char* defaultValue;
};
// A whole number, read and written as one.
struct WholeNumberKey {
    NumericBox WindowFields::*box;
    int defaultValue;
};
struct DateKey {
    DateBox WindowFields::*box;
    const char* defaultValue;
};

struct Key {
    const char* name;
    std::variant<TextKey, NumberKey, WholeNumberKey, DateKey> field;
};

// The keys in the order in which they are read and written.
const Key kKeys[] = {
    {"HOST", TextKey{&WindowFields::host, ""}},
    {"BANCO", TextKey{&WindowFields::banco, "ERP"}},
    {"PORTA", TextKey{&WindowFields::porta, "3306"}},
    {"USUARIO", TextKey{&WindowFields::Edit1, "OPER"}},
    {"SENHA", TextKey{&WindowFields::Edit2, ""}},
    {"EMPRESA", NumberKey{&WindowFields::empresa, "1"}},
    {"USUARIO_COMISSAO", NumberKey{&WindowFields::usuario, "0"}},
    {"DATABASE", DateKey{&WindowFields::DateEdit1, ""}},
    {"TIPOMOVIMENTO", WholeNumberKey{&WindowFields::tipomovimento, 0}},
};

template <typename... Kinds> struct Overloaded : Kinds... { using Kinds::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang 14).
template <typename... Kinds> Overloaded(Kinds...) -> Overloaded<Kinds...>;

} // namespace

std::string settingsFilePath() {
    return programDirectory() + "ERP.INI";
}

std::vector<std::string> loadSettings(WindowFields& fields, const std::string& path) {
    const IniFile ini(path);
    std::vector<std::string> failures;
    for (const Key& key : kKeys) {
        const auto read = [&](const char* defaultValue) {
            return ini.readString(kSettingsSection, key.name, defaultValue);
        };
        std::visit(Overloaded{
                       [&](const TextKey& k) { (fields.*k.box).setText(read(k.defaultValue)); },
                       [&](const NumberKey& k) {
                           try {
                               (fields.*k.box).setText(read(k.defaultValue));
                           } catch (const Exception& failure) {
                               failures.push_back(failure.message());
                           }
                       },
                       [&](const WholeNumberKey& k) {
                           (fields.*k.box)
                               .setAsInteger(
                                   ini.readInteger(kSettingsSection, key.name, k.defaultValue));
                       },
                       [&](const DateKey& k) { (fields.*k.box).setText(read(k.defaultValue)); },
                   },
                   key.field);
    }
    return failures;
}

void saveSettings(WindowFields& fields, const std::string& path) {
    const IniFile ini(path);
    for (const Key& key : kKeys) {
        std::visit(Overloaded{
                       [&](const TextKey& k) {
                           ini.writeString(kSettingsSection, key.name, (fields.*k.box).text());
                       },
                       [&](const NumberKey& k) {
                           ini.writeString(kSettingsSection, key.name, (fields.*k.box).text());
                       },
                       [&](const WholeNumberKey& k) {
                           ini.writeInteger(kSettingsSection, key.name,
                                            (fields.*k.box).asInteger());
                       },
                       [&](const DateKey& k) {
                           ini.writeString(kSettingsSection, key.name, (fields.*k.box).text());
                       },
                   },
                   key.field);
    }
}

} // namespace tavrel
