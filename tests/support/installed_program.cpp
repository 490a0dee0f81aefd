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
}

InstalledProgram::~InstalledProgram() {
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
}

std::string InstalledProgram::output() {
    output_ += process_.readAllStandardOutput().toStdString();
    output_ += process_.readAllStandardError().toStdString();
    return output_;
}

} // namespace tavrel::testing
