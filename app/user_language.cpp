/*
 * Chooses Portuguese for the program's texts from the system's UI languages. useUserLanguage loads
 * the compiled messages into one static translator and, only if that load succeeds, routes
 * translated texts through it. installUserLanguage then adds that translator to the Qt
 * application, and does nothing unless useUserLanguage loaded it first.
 */
#include "app/user_language.h"

#include "platform/translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace tavrel {
namespace {

// Compiled from app/translations/tavrel_pt_BR.ts into the program's resources.
constexpr const char* kPortugueseMessages = ":/i18n/tavrel_pt_BR.qm";

QTranslator& portuguese() {
    static QTranslator translator;
    return translator;
}

std::string fromPortuguese(const char* context, const char* english) {
    return portuguese().translate(context, english).toStdString();
}

} // namespace

bool prefersPortuguese(const QStringList& languages) {
    for (const QString& language : languages) {
        const QString code =
            language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (code == QLatin1String("pt")) {
            return true;
        }
        // The first of pt, en or c in the list decides: de-DE then pt-BR picks Portuguese, en-US
        // then pt-BR does not; none of them means English.
        if (code == QLatin1String("en") || code == QLatin1String("c")) {
            return false;
        }
    }
    return false;
}

void useUserLanguage() {
    if (!prefersPortuguese(QLocale::system().uiLanguages()) ||
        !portuguese().load(QString::fromLatin1(kPortugueseMessages))) {
        return;
    }
    setTextTranslator(fromPortuguese);
}

void installUserLanguage() {
    if (!portuguese().isEmpty()) {
        QCoreApplication::installTranslator(&portuguese());
    }
}

} // namespace tavrel
