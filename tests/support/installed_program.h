// The real program, copied beside an ERP.INI of its own as a user would
// install it, and run on Qt's offscreen platform.
#pragma once

#include "support/temp_dir.h"

#include <QProcess>

#include <string>

namespace tavrel::testing {

// Generous: the test runs take seconds at most.
constexpr int kHangMs = 60'000;
// Long enough for a program that ends by itself to have ended.
constexpr int kStaysOpenMs = 3'000;

class InstalledProgram {
public:
    explicit InstalledProgram(const std::string& settings);
    ~InstalledProgram();
    InstalledProgram(const InstalledProgram&) = delete;
    InstalledProgram& operator=(const InstalledProgram&) = delete;

    std::string settingsPath() const { return dir_.file("ERP.INI"); }
    const std::string& directory() const { return dir_.path(); }
    QProcess& process() { return process_; }
    // The environment a scheduler gives: PATH and nothing else, no display,
    // no platform named.
    void useBareEnvironment();
    // A desktop's: the display named (an X server's ":N"), no platform forced.
    void useDisplay(const std::string& display);
    // The user's language as a locale's name ("pt_BR.UTF-8", "C.UTF-8") in
    // LC_ALL and LANG, with no LANGUAGE list; every program starts in
    // C.UTF-8, whose messages are English.
    void useLanguage(const std::string& locale);
    // Everything the program wrote to its standard output and error so far.
    std::string output();

private:
    TempDir dir_;
    QProcess process_;
    std::string output_;
};

} // namespace tavrel::testing
