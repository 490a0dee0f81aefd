// The program's modal boxes: the error box that reports a failed event and the
// plain message box of the commission run. Behind an interface so that tests
// can record the boxes instead of waiting on them, and so that where nobody
// can answer a box its text goes to standard error instead (no_display.h).
#pragma once

#include <string>

namespace tavrel {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // The failure's text with a stop icon and one OK button; returns once dismissed.
    virtual void ShowError(const std::string& text) = 0;
    // The text with one OK button; returns once dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // The same box about one part of the run (RunServices::showMessageAbout):
    // the box shows the text alone; a line that stands for it names the part.
    virtual void showMessageAbout(const std::string& text, const std::string& subject) {
        (void)subject;
        ShowMessage(text);
    }
    // A failure that the window keeps to itself (the connection's): a person
    // sees the window stay open instead.
    virtual void reportSilentFailure(const std::string& text) { (void)text; }
};

// The boxes as the user sees them, captioned with the application title.
class ModalMessageBoxes final : public MessageBoxes {
public:
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
};

} // namespace tavrel
