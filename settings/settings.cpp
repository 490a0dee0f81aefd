#include "settings/settings.h"

#include "platform/exception.h"
#include "platform/inifile.h"

#include <climits>
#include <unistd.h>

namespace tavrel {
namespace {

enum class Kind { Text, Numeric, Date, Integer };

struct Key {
    const char* name;
    const char* defaultValue;
    Kind kind;
    TextBox WindowFields::*text = nullptr;
    NumericBox WindowFields::*numeric = nullptr;
};

// The keys in the order in which they are read and written.
const Key kKeys[] = {
    {"HOST", "", Kind::Text, &WindowFields::host},
    {"BANCO", "ERP", Kind::Text, &WindowFields::banco},
    {"PORTA", "3306", Kind::Text, &WindowFields::porta},
    {"USUARIO", "OPER", Kind::Text, &WindowFields::Edit1},
    {"SENHA", "", Kind::Text, &WindowFields::Edit2},
    {"EMPRESA", "1", Kind::Numeric, nullptr, &WindowFields::empresa},
    {"USUARIO_COMISSAO", "0", Kind::Numeric, nullptr, &WindowFields::usuario},
    {"DATABASE", "", Kind::Date},
    {"TIPOMOVIMENTO", "0", Kind::Integer, nullptr, &WindowFields::tipomovimento},
};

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

std::vector<std::string> LoadSettings(WindowFields& fields, const std::string& path) {
    const IniFile ini(path);
    std::vector<std::string> failures;
    for (const Key& key : kKeys) {
        switch (key.kind) {
        case Kind::Text:
            (fields.*key.text)
                .setText(ini.readString(kSettingsSection, key.name, key.defaultValue));
            break;
        case Kind::Numeric:
            try {
                (fields.*key.numeric)
                    .setText(ini.readString(kSettingsSection, key.name, key.defaultValue));
            } catch (const Exception& failure) {
                failures.push_back(failure.message());
            }
            break;
        case Kind::Date:
            fields.DateEdit1.setText(ini.readString(kSettingsSection, key.name, key.defaultValue));
            break;
        case Kind::Integer:
            (fields.*key.numeric).setAsInteger(ini.readInteger(kSettingsSection, key.name, 0));
            break;
        }
    }
    fields.settingsLoadFailed = !failures.empty();
    return failures;
}

void SaveSettings(WindowFields& fields, const std::string& path) {
    const IniFile ini(path);
    for (const Key& key : kKeys) {
        switch (key.kind) {
        case Kind::Text:
            ini.writeString(kSettingsSection, key.name, (fields.*key.text).text());
            break;
        case Kind::Numeric:
            ini.writeString(kSettingsSection, key.name, (fields.*key.numeric).text());
            break;
        case Kind::Date:
            ini.writeString(kSettingsSection, key.name, fields.DateEdit1.text());
            break;
        case Kind::Integer:
            ini.writeInteger(kSettingsSection, key.name, (fields.*key.numeric).asInteger());
            break;
        }
    }
}

} // namespace tavrel
