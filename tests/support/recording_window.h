// The engine's window side for tests: records message boxes, message pumps and
// closes, and can make the close fail as a failed settings save would.
#pragma once

#include "engine/window_services.h"
#include "platform/exception.h"

#include <functional>
#include <string>
#include <vector>

namespace tavrel::testing {

class RecordingWindow : public WindowServices {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ProcessMessages() override {
        ++pumps;
        if (onPump) {
            onPump();
        }
    }
    void Close() override {
        ++closes;
        if (!closeFailure.empty()) {
            throw Exception(closeFailure);
        }
    }

    std::vector<std::string> messages;
    int pumps = 0;
    int closes = 0;
    std::string closeFailure;     // when set, Close() fails with this text
    std::function<void()> onPump; // runs at every pump, e.g. to look at the progress bar
};

} // namespace tavrel::testing
