#include "settings/settings.h"

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <variant>

namespace tavrel {
namespace {

// A key whose value is a box's text, read into the box and written from it as
// it stands; a text that the box rejects leaves the box at its starting value.
struct TextKey {
    std::variant<TextBox WindowFields::*, NumericBox WindowFields::*, DateBox WindowFields::*> box;
    const char* defaultValue;
};
// A whole number, read and written as one: 0 is written "0", where the box's
// text of 0 is empty.
struct WholeNumberKey {
    NumericBox WindowFields::*box;
    int defaultValue;
};

struct Key {
    const char* name;
    std::variant<TextKey, WholeNumberKey> kind;
};

// The keys in the order in which they are read and written.
const Key kKeys[] = {
    {"HOST", TextKey{&WindowFields::host, ""}},
    {"BANCO", TextKey{&WindowFields::banco, "ERP"}},
    {"PORTA", TextKey{&WindowFields::porta, "3306"}},
    {"USUARIO", TextKey{&WindowFields::user, "OPER"}},
    {"SENHA", TextKey{&WindowFields::password, ""}},
    {"EMPRESA", TextKey{&WindowFields::empresa, "1"}},
    {"USUARIO_COMISSAO", TextKey{&WindowFields::usuario, "0"}},
    {"DATABASE", TextKey{&WindowFields::day, ""}},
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
        std::visit(Overloaded{
                       [&](const TextKey& k) {
                           const std::string text =
                               ini.readString(kSettingsSection, key.name, k.defaultValue);
                           try {
                               std::visit([&](auto box) { (fields.*box).setText(text); }, k.box);
                           } catch (const Exception& failure) {
                               failures.push_back(failure.message());
                           }
                       },
                       [&](const WholeNumberKey& k) {
                           (fields.*k.box)
                               .setAsInteger(
                                   ini.readInteger(kSettingsSection, key.name, k.defaultValue));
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
        entries.push_back({key.name, std::move(value)});
    }
    IniFile(path).write(kSettingsSection, entries);
}

} // namespace tavrel
