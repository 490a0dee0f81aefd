/*
 * Helpers that build the ERP.INI the window under test reads. settingsText turns ordered key/value
 * pairs into the file's text, settingsFor fills them from a test database, and setKey edits them.
 * WindowUnderTest writes that text into its temporary directory before it builds the form on the
 * file's path, and gives the form boxes that record instead of showing.
 */
#include "support/window_harness.h"

#include <QTest>

#include <stdexcept>

namespace tavrel::testing {

std::string settingsText(const SettingsLines& lines) {
    std::string text = "[TAVREL]\n";
    for (const auto& [key, value] : lines) {
        text += key + "=" + value + "\n";
    }
    return text;
}

SettingsLines settingsFor(const TestDatabase& database) {
    const ServerInfo& server = database.server();
    return {{"HOST", server.host},
            {"BANCO", database.name()},
            {"PORTA", std::to_string(server.port)},
            {"USUARIO", server.user},
            {"SENHA", server.password},
            {"EMPRESA", "1"},
            {"USUARIO_COMISSAO", "7"},
            {"DATABASE", ""},
            {"TIPOMOVIMENTO", "0"}};
}

// Only the first line with the key changes, and in place, so the lines keep their order in
// settingsText's output; a key not found is added at the end.
void setKey(SettingsLines& lines, const std::string& key, const std::string& value) {
    for (auto& [name, current] : lines) {
        if (name == key) {
            current = value;
            return;
        }
    }
    lines.emplace_back(key, value);
}

WindowUnderTest::WindowUnderTest(std::optional<std::string> settings) {
    if (settings) {
        writeFile(settingsPath(), *settings);
    }
    // The file is written before the form is given its path; boxes_ is declared before form_, so
    // the recording boxes outlive the form.
    form_ = std::make_unique<TForm_Tavrel>(settingsPath(), boxes_);
}

WindowUnderTest::~WindowUnderTest() = default;

std::string WindowUnderTest::settingsFile() const {
    return readFile(settingsPath());
}

void WindowUnderTest::showAsTheProgramDoes() {
    form_->ShowMainWindow();
    if (!QTest::qWaitForWindowExposed(form_.get())) {
        throw std::runtime_error("the window did not come on the screen");
    }
    form_->activateWindow();
    if (!QTest::qWaitForWindowActive(form_.get())) {
        throw std::runtime_error("the window did not become active");
    }
}

} // namespace tavrel::testing
