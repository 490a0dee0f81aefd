// Where nobody can answer a box: no display, or a platform that shows nothing.
// The program finds out once the application exists, and then writes each box
// as a line on standard error instead of showing it.
#pragma once

#include "app/message_boxes.h"

#include <string>

namespace tavrel {

// Before the application exists: with neither a display nor a platform
// named, a platform without a display (platformWithoutDisplay in
// app/session.h), so that a scheduler's bare environment runs. A display that
// is named but cannot be opened counts as none, with a line that says so.
void choosePlatformWithoutDisplay();

// Once the application exists: whether its platform lets a person answer a box.
bool nobodyCanAnswer();

// Each box is a line on standard error (on Windows also in tavrel.log,
// app/session.h), "tavrel: " and its text, answered with OK at once. Silent
// failures too. A box about one part of the run names that part after its
// text, in parentheses: the line is all a log shows of it.
class StandardErrorBoxes final : public MessageBoxes {
public:
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void showMessageAbout(const std::string& text, const std::string& subject) override;
    void reportSilentFailure(const std::string& text) override;
};

// "tavrel: " and the text as one line on standard error, at once.
void writeStandardErrorLine(const std::string& text);

// One line: the text's line breaks become "; ".
std::string oneLine(const std::string& text);

} // namespace tavrel
