// The language of the program's own messages: Brazilian Portuguese where the
// user's language is Portuguese, English (the texts as written) otherwise.
#pragma once

#include <QStringList>

namespace tavrel {

// Whether the first of the user's languages (most preferred first, as
// QLocale::uiLanguages gives them: "pt-BR", "en-US", "C") that the program
// has is Portuguese. A language it lacks is passed over.
bool prefersPortuguese(const QStringList& languages);

// Loads the Portuguese messages when the system's locale prefers them and
// gives them to the layers without Qt and to Qt's own translate(); to be
// called before the program says anything. Qt's own uiLanguages honours
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG on Linux and the display language
// on Windows.
void useUserLanguage();

// Gives the loaded messages to the application's translate() as well (the
// command line parser's own words); after the application is made.
void installUserLanguage();

} // namespace tavrel
