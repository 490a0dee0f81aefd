// What a commission run needs from its starter, for tests: records the message
// boxes and the message pumps, and can do something at every pump.
#pragma once

#include "engine/run_services.h"

#include <functional>
#include <string>
#include <vector>

namespace tavrel::testing {

class RecordingServices : public RunServices {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ProcessMessages() override {
        ++pumps;
        if (onPump) {
            onPump();
        }
    }

    std::vector<std::string> messages;
    int pumps = 0;
    std::function<void()> onPump; // runs at every pump, e.g. to look at the progress bar
};

} // namespace tavrel::testing
