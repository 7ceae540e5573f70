// The page's colouring: one class letter per byte, and the state a line leaves for the next one.
#include "output/HtmlSyntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct SyntaxCase
{
    const char* name;
    // Lines in order, each classified in the state the one before left.
    std::vector<std::string> lines;
    std::vector<std::string> classes;
};

class HtmlSyntaxTest : public testing::TestWithParam<SyntaxCase>
{
};

TEST_P(HtmlSyntaxTest, ClassifiesEachByte)
{
    SyntaxState state = SyntaxState::Text;
    for (std::size_t index = 0; index < GetParam().lines.size(); ++index)
    {
        std::string classes;
        ScanSyntax(GetParam().lines[index], state, &classes);
        EXPECT_EQ(classes, GetParam().classes[index]) << GetParam().lines[index];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlSyntaxTest,
    testing::Values(SyntaxCase{"TagAttributesAndText", {"<a b='1' c=\"x>y\">hi</a>"}, {"tt a vvv a vvvvvt  tttt"}},
                    SyntaxCase{"EmptyElement", {"<br/>"}, {"ttttt"}},
                    SyntaxCase{"CommentAcrossLines", {"x <!-- a", "<b> -->y"}, {"  cccccc", "ccccccc "}},
                    SyntaxCase{"CDataHoldsMarkup", {"<![CDATA[<a>]]>z"}, {"ddddddddddddddd "}},
                    SyntaxCase{
                        "DeclarationAndInstruction", {"<?xml v='1'?><!DOCTYPE r>"}, {"ppppppppppppppppppppppppp"}},
                    SyntaxCase{"TagAcrossLines", {"<a", "  b=\"1", "2\">t"}, {"tt", "  a vv", "vvt "}}),
    [](const testing::TestParamInfo<SyntaxCase>& syntaxCase) { return syntaxCase.param.name; });

} // namespace
