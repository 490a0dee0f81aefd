/*
 * Writes the program's boxes to standard error when nobody can answer them. Before the application
 * exists, choosePlatformWithoutDisplay picks a platform that needs no display. Once it exists,
 * nobodyCanAnswer checks the platform in use, and StandardErrorBoxes turns each box into one
 * "tavrel: " line, flattened by oneLine.
 */
#include "app/no_display.h"

#include "app/application_title.h"
#include "app/display_probe.h"
#include "app/session.h"
#include "platform/translation.h"

#include <QGuiApplication>

namespace tavrel {

void writeStandardErrorLine(const std::string& text) {
    writeReportLine(std::string(kProgramName) + ": " + oneLine(text));
}

void choosePlatformWithoutDisplay() {
    // Only an unset QT_QPA_PLATFORM is replaced here; a platform the user named is kept, and a
    // named display is still probed below.
    if (!displayAvailable() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", platformWithoutDisplay());
        return;
    }
    const DisplayProbe probe = probeNamedDisplay();
    if (!probe.canOpen) {
        writeStandardErrorLine(withValues(
            inUserLanguage("Report",
                           "the display cannot be opened (%1); the run goes on without a window"),
            {probe.named + (probe.refusal.empty() ? "" : ": " + probe.refusal)}));
        qputenv("QT_QPA_PLATFORM", platformWithoutDisplay());
    }
}

bool nobodyCanAnswer() {
    const QString platform = QGuiApplication::platformName();
    // On either platform no person sees a box, so none could be dismissed.
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void StandardErrorBoxes::ShowError(const std::string& text) {
    writeStandardErrorLine(text);
}

void StandardErrorBoxes::ShowMessage(const std::string& text) {
    writeStandardErrorLine(text);
}

void StandardErrorBoxes::showMessageAbout(const std::string& text, const std::string& subject) {
    writeStandardErrorLine(subject.empty() ? text : text + " (" + subject + ")");
}

void StandardErrorBoxes::reportSilentFailure(const std::string& text) {
    writeStandardErrorLine(text);
}

std::string oneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair counts as one break, so "a\r\nb" becomes "a; b" and not "a; ; b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            // A break at the very end adds no separator, so "a\n" gives "a".
            if (i + 1 < text.size()) {
                line += "; ";
            }
        } else {
            line += c;
        }
    }
    return line;
}

} // namespace tavrel
