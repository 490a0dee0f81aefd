/*
 * Keeps one process-wide translator hook in an atomic function pointer. inUserLanguage asks the
 * hook for each text and keeps the English literal when no hook is set or the hook returns an
 * empty string. withValues then fills the %1..%9 markers of the chosen text.
 */
#include "platform/translation.h"

#include <atomic>

namespace tavrel {
namespace {

std::atomic<TextTranslator> userLanguage{nullptr};

} // namespace

void setTextTranslator(TextTranslator translator) {
    userLanguage.store(translator);
}

std::string withValues(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool marker =
            text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
        const std::size_t index = marker ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
        // A marker past the values given keeps both of its characters as written: "%3" with two
        // values stays "%3", and "%0" is never a marker.
        if (marker && index < values.size()) {
            out.append(values.begin()[index]);
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string inUserLanguage(const char* context, const char* english) {
    const TextTranslator translator = userLanguage.load();
    std::string text = translator ? translator(context, english) : std::string();
    return text.empty() ? std::string(english) : text;
}

} // namespace tavrel
