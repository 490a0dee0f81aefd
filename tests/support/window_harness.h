// The real window of the program, built on an ERP.INI in a temporary
// directory, with its modal boxes recorded instead of shown.
#pragma once

#include "app/form_tavrel.h"
#include "app/message_boxes.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel::testing {

class RecordingMessageBoxes final : public MessageBoxes {
public:
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> errors;
    std::vector<std::string> messages;
};

using SettingsLines = std::vector<std::pair<std::string, std::string>>;

// "[TAVREL]" followed by one KEY=value line per entry, in order.
std::string settingsText(const SettingsLines& lines);

// The nine keys for a run on the test database: the current month, every
// movement type, company 1 and commission user 7.
SettingsLines settingsFor(const TestDatabase& database);

// Replaces a key's value in the lines, or adds the key.
void setKey(SettingsLines& lines, const std::string& key, const std::string& value);

class WindowUnderTest {
public:
    // settings: the content of ERP.INI; none for a directory without the file.
    explicit WindowUnderTest(std::optional<std::string> settings);
    ~WindowUnderTest();

    TForm_Tavrel& form() { return *form_; }
    RecordingMessageBoxes& boxes() { return boxes_; }
    std::string settingsPath() const { return dir_.file("ERP.INI"); }
    std::string settingsFile() const; // the file's content now

    // Shows the window as the program does (the run included) and waits
    // until it is on the screen and active.
    void showAsTheProgramDoes();

    template <typename Widget> Widget* control(const char* name) {
        auto* found = form_->findChild<Widget*>(QLatin1String(name));
        if (found == nullptr) {
            throw std::runtime_error(std::string("no control named ") + name);
        }
        return found;
    }

private:
    TempDir dir_;
    RecordingMessageBoxes boxes_;
    std::unique_ptr<TForm_Tavrel> form_;
};

} // namespace tavrel::testing
