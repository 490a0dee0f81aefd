// Which colons start a named parameter and what the server is sent instead.
#include "platform/named_parameters.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tavrel {
namespace {

using testing::PrintTo;

// One statement and what parsing it should give: names holds each distinct name once, in the order
// of its first use, and order holds, for each ? in text from left to right, an index into names;
// for "f(:b, :a, :b)" that is names {b, a} and order {0, 1, 0}.
struct ParameterCase {
    const char* name;
    const char* sql;
    std::vector<std::string> names;
    std::vector<std::size_t> order;
    // In every case below with no parameters, text is expected to be "" rather than the statement
    // unchanged, as "select 1" and "f:" show.
    const char* text; // "" when the statement has no parameters
};

// A name is letters, digits and underscores after a colon, and it ends at any other character. A
// colon followed by a blank, by '=' or by nothing is not a parameter. Colons inside quotes,
// backquotes and comments are left alone. A backslash escapes a quote only inside quotes. "--"
// starts a comment only when a blank follows it. A literal or comment that is never closed runs to
// the end of the text. Names match without regard to case, and the first spelling is the one kept.
const ParameterCase kCases[] = {
    {"no_colon", "select 1", {}, {}, ""},
    {"one", "select :a", {"a"}, {0}, "select ?"},
    {"in_order_of_first_use", "f(:b, :a, :b)", {"b", "a"}, {0, 1, 0}, "f(?, ?, ?)"},
    {"names_match_without_case", "f(:Valor, :VALOR)", {"Valor"}, {0, 0}, "f(?, ?)"},
    {"name_characters", "f(:a_1,:b2)", {"a_1", "b2"}, {0, 1}, "f(?,?)"},
    {"name_ends_at_other_characters", "f(:a.b)", {"a"}, {0}, "f(?.b)"},
    {"colon_without_a_name", "f(:, : a, :)", {}, {}, ""},
    {"colon_at_the_end", "f:", {}, {}, ""},
    {"assignment", "set @x := :a", {"a"}, {0}, "set @x := ?"},
    {"single_quoted_literal", "f(':a', :b)", {"b"}, {0}, "f(':a', ?)"},
    {"double_quoted_literal", "f(\":a\", :b)", {"b"}, {0}, "f(\":a\", ?)"},
    {"quoted_identifier",
     "select `:a` from t where x = :b",
     {"b"},
     {0},
     "select `:a` from t where x = ?"},
    {"escaped_quote_in_literal", "f('\\':a', :b)", {"b"}, {0}, "f('\\':a', ?)"},
    {"doubled_quote_in_literal", "f(''':a', :b)", {"b"}, {0}, "f(''':a', ?)"},
    {"backslash_in_quoted_identifier_ends_nothing",
     "select `\\` , :a",
     {"a"},
     {0},
     "select `\\` , ?"},
    {"unterminated_literal", "f(:a, ':b)", {"a"}, {0}, "f(?, ':b)"},
    {"dash_comment", "f(:a) -- :b\n, :c", {"a", "c"}, {0, 1}, "f(?) -- :b\n, ?"},
    {"dashes_without_a_blank", "f(1--:a)", {"a"}, {0}, "f(1--?)"},
    {"hash_comment", "f(:a) # :b\n:c", {"a", "c"}, {0, 1}, "f(?) # :b\n?"},
    {"block_comment", "f(/* :a */ :b)", {"b"}, {0}, "f(/* :a */ ?)"},
    {"unterminated_block_comment", "f(:a /* :b", {"a"}, {0}, "f(? /* :b"},
    {"only_in_literals", "select ':a', \"b:c\"", {}, {}, ""},
    {"the_commission_insert",
     "insert into comissao_clie(usuario, empresa, data, data_movimento, movimento, tipo, "
     "cliente, valor, comissao, percentual, status, previsao, nivel) values(:usuario, "
     ":empresa, :data, :data_movimento, :movimento,  :tipo, :cliente, :valor, :comissao,:perc, "
     ":status, :previsao, :nivel)",
     {"usuario", "empresa", "data", "data_movimento", "movimento", "tipo", "cliente", "valor",
      "comissao", "perc", "status", "previsao", "nivel"},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     "insert into comissao_clie(usuario, empresa, data, data_movimento, movimento, tipo, "
     "cliente, valor, comissao, percentual, status, previsao, nivel) values(?, ?, ?, ?, ?,  ?, "
     "?, ?, ?,?, ?, ?, ?)"},
};

class NamedParametersTest : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(NamedParametersTest, FindsTheParametersOutsideLiteralsAndComments) {
    const ParameterCase& c = GetParam();
    // All three fields come from one parse, so each case checks the names, their order and the
    // rewritten text together.
    const NamedParameters parsed = parseNamedParameters(c.sql);
    EXPECT_EQ(parsed.names, c.names);
    EXPECT_EQ(parsed.order, c.order);
    EXPECT_EQ(parsed.text, c.text);
}

// testing::caseName is the name generator for the instances, so each case reports under its own
// name field.
INSTANTIATE_TEST_SUITE_P(Statements, NamedParametersTest, ::testing::ValuesIn(kCases),
                         testing::caseName);

} // namespace
} // namespace tavrel
