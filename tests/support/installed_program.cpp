/*
 * Copies the built program into a temporary directory beside its own ERP.INI, and prepares a
 * QProcess for the test to start. The use* methods set the process environment again, so each call
 * replaces what an earlier one set. useBareEnvironment keeps only PATH and so also drops the
 * locale chosen at construction. useDisplay starts over from the system environment and sets
 * C.UTF-8 again.
 */
#include "support/installed_program.h"

#include <QProcessEnvironment>

#include <filesystem>

namespace tavrel::testing {

InstalledProgram::InstalledProgram(const std::string& settings) {
    std::filesystem::copy_file(TAVREL_PROGRAM, dir_.file("tavrel"));
    writeFile(settingsPath(), settings);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(environment);
    process_.setProgram(QString::fromStdString(dir_.file("tavrel")));
    process_.setWorkingDirectory(QStringLiteral("/"));
    useLanguage("C.UTF-8");
}

InstalledProgram::~InstalledProgram() {
    // Kills the program only if it is still running, then waits up to kHangMs for it to end.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kHangMs);
    }
}

void InstalledProgram::useBareEnvironment() {
    QProcessEnvironment bare;
    bare.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    process_.setProcessEnvironment(bare);
}

void InstalledProgram::useDisplay(const std::string& display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    process_.setProcessEnvironment(environment);
    // Starting over from the system environment lost the locale, so C.UTF-8 is set again.
    useLanguage("C.UTF-8");
}

void InstalledProgram::useLanguage(const std::string& locale) {
    QProcessEnvironment environment = process_.processEnvironment();
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.insert(QStringLiteral("LC_ALL"), QString::fromStdString(locale));
    environment.insert(QStringLiteral("LANG"), QString::fromStdString(locale));
    process_.setProcessEnvironment(environment);
}

std::string InstalledProgram::output() {
    // Reading empties QProcess's buffers, so output_ keeps everything read earlier; in each call
    // standard output comes before standard error, whatever order they were written in.
    output_ += process_.readAllStandardOutput().toStdString();
    output_ += process_.readAllStandardError().toStdString();
    return output_;
}

} // namespace tavrel::testing
