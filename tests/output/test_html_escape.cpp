// What the page quotes from the documents, made fit for element content and attribute values.
#include "output/HtmlEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Runs HtmlEscaped over a table of inputs, one named test per row, and compares the result byte
// for byte. The rows cover markup characters with both kinds of quote, UTF-8 sequences of two to
// four bytes that must pass unchanged, malformed bytes that become U+FFFD, and control characters
// that become visible pictures.
struct EscapeCase
{
    const char* name;
    std::string text;
    std::string escaped;
};

class HtmlEscapeTest : public testing::TestWithParam<EscapeCase>
{
};

TEST_P(HtmlEscapeTest, Escapes) { EXPECT_EQ(HtmlEscaped(GetParam().text), GetParam().escaped); }

// Each rejected byte gives its own U+FFFD: the cut sequence E2 82 gives two, the three bytes of a
// surrogate give three. The NUL row passes its length, since a plain literal would end at the NUL,
// and splits its expected text because "\x80b" would read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEscapeTest,
    testing::Values(EscapeCase{"Markup", "<a b=\"c\" d='e'>&amp;</a>",
                               "&lt;a b=&quot;c&quot; d=&#39;e&#39;&gt;&amp;amp;&lt;/a&gt;"},
                    EscapeCase{"CDataEnd", "]]>", "]]&gt;"},
                    EscapeCase{"Utf8Kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                               "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                    EscapeCase{"StrayByte", "a\xE9z", "a\xEF\xBF\xBDz"},
                    EscapeCase{"TruncatedSequence", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
                    EscapeCase{"Overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    EscapeCase{"Surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    EscapeCase{"NotACharacter", "\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    EscapeCase{"ControlsAsPictures", std::string("\x01\x1B\x7F", 3),
                               "\xE2\x90\x81\xE2\x90\x9B\xE2\x90\xA1"},
                    EscapeCase{"NulAsPicture", std::string("a\0b", 3),
                               "a\xE2\x90\x80"
                               "b"},
                    EscapeCase{"TabKept", "a\tb", "a\tb"}),
    [](const testing::TestParamInfo<EscapeCase>& escapeCase) { return escapeCase.param.name; });

} // namespace
