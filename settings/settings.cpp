#include "settings/settings.h"

#include "platform/exception.h"
#include "platform/inifile.h"

#include <climits>
#include <unistd.h>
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
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return "ERP.INI";
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + "ERP.INI";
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
        // The empty date box is written with its blanks, as the ERP's tools write it.
        const bool isDay =
            std::holds_alternative<TextKey>(key.kind) &&
            std::holds_alternative<DateBox WindowFields::*>(std::get<TextKey>(key.kind).box);
        entries.push_back({key.name, std::move(value), isDay});
    }
    IniFile(path).write(kSettingsSection, entries);
}

} // namespace tavrel
