// The program's modal boxes: the error box that reports a failed event and the
// plain message box of the commission engine. Behind an interface so that
// tests can record the boxes instead of waiting on them, and so that where
// nobody can answer a box its text goes to standard error instead.
#pragma once

#include <string>

namespace tavrel {

// The name that starts every line the program writes to standard error and output.
inline constexpr char kProgramName[] = "tavrel";

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // The failure's text with a stop icon and one OK button; returns once dismissed.
    virtual void ShowError(const std::string& text) = 0;
    // The text with one OK button; returns once dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // A failure that the window keeps to itself (the connection's): a person
    // sees the window stay open instead.
    virtual void ReportSilentFailure(const std::string& text) { (void)text; }
};

// The boxes as the user sees them, captioned with the application title.
class ModalMessageBoxes final : public MessageBoxes {
public:
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
};

// Where nobody can answer a box: each one is a line on standard error,
// "tavrel: " and its text, answered with OK at once. Silent failures too.
class StandardErrorBoxes final : public MessageBoxes {
public:
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void ReportSilentFailure(const std::string& text) override;
};

// One line: the text's line breaks become "; ".
std::string OneLine(const std::string& text);

// Before the application exists: with neither a display nor a platform
// named, a platform without a display (platformWithoutDisplay), so that a
// scheduler's bare environment runs.
void ChoosePlatformWithoutDisplay();

// Once the application exists: whether its platform lets a person answer a box.
bool NobodyCanAnswer();

} // namespace tavrel
