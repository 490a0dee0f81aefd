// The program's modal boxes: the error box that reports a failed event and the
// plain message box of the commission engine. Behind an interface so that
// tests can record the boxes instead of waiting on them.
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
};

// The boxes as the user sees them, captioned with the application title.
class ModalMessageBoxes final : public MessageBoxes {
public:
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
};

} // namespace tavrel
