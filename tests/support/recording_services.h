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
    void showMessageAbout(const std::string& text, const std::string& subject) override {
        messages.push_back(text);
        subjects.push_back(subject);
    }
    void showProgress(int done, int total) override {
        progressDone = done;
        progressTotal = total;
    }
    void ProcessMessages() override {
        ++pumps;
        if (onPump) {
            onPump();
        }
    }

    // A stop asked for from the given pump on (1 = the first); 0: never.
    bool stopRequested() override { return stopFromPump > 0 && pumps >= stopFromPump; }

    std::vector<std::string> messages; // every box's text
    std::vector<std::string> subjects; // what each box of showMessageAbout was about
    int pumps = 0;
    int progressDone = 0;   // what the run last showed of its progress
    int progressTotal = -1; // -1: it showed none
    int stopFromPump = 0;
    std::function<void()> onPump; // runs at every pump, e.g. to look at the progress
};

} // namespace tavrel::testing
