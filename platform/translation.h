// The user's language for the messages the layers without Qt make: each text
// is written in English, named by its context, and looked up through one hook
// that the program sets at its start (Qt's translations); without it, the
// English text itself. lupdate finds the texts by the function's name
// (scripts/translations).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tavrel {

// Gives the text in the user's language, or nothing to keep the English one.
using TextTranslator = std::string (*)(const char* context, const char* english);

// Set once at the start, before any message is made; nullptr for English.
void setTextTranslator(TextTranslator translator);

// The text in the user's language. Both arguments are string literals, for
// lupdate to find them; a text with values takes them through withValues.
std::string inUserLanguage(const char* context, const char* english);

// The text with %1 .. %9 replaced by the values in their order (a
// translation may place them otherwise), in one pass: a "%1" inside a value
// is put in as it is.
std::string withValues(std::string_view text, std::initializer_list<std::string_view> values);

} // namespace tavrel
