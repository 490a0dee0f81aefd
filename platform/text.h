// The program's text, held in UTF-8: its characters, its length cut to a
// number of characters, the blanks at its ends, its lower case, the whole
// numbers written in it and the messages that quote it. Every layer reads
// text through this one unit, so that each of these rules is written once.
#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// ------------------------------------------------------------------ UTF-8

// One character of UTF-8 text: the character at text[i] and its length in
// bytes; nullopt where the bytes there are no well-formed UTF-8 (a lone or cut
// byte, an overlong form, a surrogate, a value beyond U+10FFFF).
struct Utf8Character {
    char32_t c;
    std::size_t length;
};
std::optional<Utf8Character> utf8CharacterAt(std::string_view text, std::size_t i);

// Appends the character as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate,
// nothing beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The first maxChars characters (code points) of a UTF-8 text; a byte that
// begins no well-formed character counts as one.
std::string truncateUtf8(std::string_view text, std::size_t maxChars);

// ----------------------------------------------------------------- blanks

// The blank alone: what the boxes and the ERP's tools take off a text.
inline constexpr std::string_view kBlank = " ";
// Blanks and tabs: what the settings file's lines lose around names and values.
inline constexpr std::string_view kBlankOrTab = " \t";
// C's white space: what the client library's option files take as blanks.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// The text without the characters of blanks at either end.
std::string_view trim(std::string_view text, std::string_view blanks = kBlank);

// ------------------------------------------------------------- lower case

// Which letters a lower case takes.
enum class Letters {
    // Every script's, by Unicode's simple lower case (one character for one:
    // capital I with dot above becomes i, never the dotless i): the boxes that
    // hold their text in lower case (the database user name and password).
    Unicode,
    // A to Z alone, every other byte as it stands: names compared as the
    // client library compares them (the option files' groups and options).
    Ascii,
};

// The character's lower case by Unicode's character database; the character
// itself when it has none.
char32_t lowerCaseOf(char32_t c);

// Every letter of a UTF-8 text in its lower case; bytes that are no valid
// UTF-8 stay as they are.
std::string toLowerCase(std::string_view text, Letters letters = Letters::Unicode);

// ---------------------------------------------------------- whole numbers

// How a text writes a whole number: what may stand around it, which signs
// and bases it may take, and the range it must fall in. Nothing else may
// stand in the text: a character the rules do not allow, at either end
// included, makes it no number.
struct WholeNumberRules {
    enum class Signs {
        None,
        MinusOnly, // as the server and C++'s from_chars write numbers
        PlusOrMinus,
    };
    // The characters passed over before the number and after it.
    std::string_view leadingBlanks = {};
    std::string_view trailingBlanks = {};
    // The signs that decimal digits may follow.
    Signs signs = Signs::PlusOrMinus;
    // Hexadecimal digits after "$", "0x" or "0X", without a sign, besides
    // decimal digits.
    bool hexadecimal = false;
    // The range, ends included.
    long long least = INT_MIN;
    long long most = INT_MAX;
};

// What a text holds by the rules. A number past the range is told apart from
// no number at all, for the messages that name the range.
struct WholeNumberReading {
    enum class Kind { Number, OutsideRange, NoNumber };
    Kind kind = Kind::NoNumber;
    long long value = 0; // when kind is Number
};
WholeNumberReading readWholeNumber(std::string_view text, const WholeNumberRules& rules);

// The number, or nullopt for a text past the range or no number.
std::optional<long long> wholeNumber(std::string_view text, const WholeNumberRules& rules);

// The same in the type the caller keeps it in, whose range holds the rules'.
template <typename Integer>
std::optional<Integer> wholeNumberAs(std::string_view text, const WholeNumberRules& rules) {
    const std::optional<long long> number = wholeNumber(text, rules);
    return number ? std::optional<Integer>(static_cast<Integer>(*number)) : std::nullopt;
}

// The integer of the ERP's own tools: blanks before it (none after), then
// decimal digits after an optional sign, or hexadecimal digits after "$" or
// "0x"; within the signed 32-bit range in either base, so that a hexadecimal
// number past it is none, never the negative one of its two's complement.
inline constexpr WholeNumberRules kStrToIntRules{
    .leadingBlanks = kBlank, .signs = WholeNumberRules::Signs::PlusOrMinus, .hexadecimal = true};

// A number of kStrToIntRules, failing with "'%s' is not a valid integer value".
int strToInt(std::string_view text);

// --------------------------------------------------------------- messages

// Formats a printf-style message with one text argument in place of %s.
std::string formatMessage(std::string_view pattern, std::string_view argument);

} // namespace tavrel
