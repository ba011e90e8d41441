#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "calcwright/CParser.h"

namespace calcwright::test_support {

// A parser whose table holds "x" = 2 and "y" = 3.
class ParserTest : public ::testing::Test {
protected:
    ParserTest()
    {
        m_Parser.Variables()->Add("x", 2);
        m_Parser.Variables()->Add("y", 3);
    }

    CParser m_Parser;
};

// One formula and what it yields: the parse code, then the value and code of Execute.
struct FormulaCase {
    const char* formula;
    double value;
    ParseErrors parsed = PE_NoError;
    ParseErrors executed = PE_NoError;
};

// Parses each case with Parse and checks the outcome of the parse and of one Execute.
template <typename ParseFn>
void ExpectFormulas(CParser& parser, const FormulaCase* begin, const FormulaCase* end, ParseFn parse)
{
    for (const FormulaCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string("formula '") + c->formula + "'");
        EXPECT_EQ(parse(parser, c->formula), c->parsed);
        const ParseErrors expectedAfter = c->parsed != PE_NoError ? c->parsed : c->executed;
        EXPECT_EQ(parser.Execute(), c->value);
        EXPECT_EQ(parser.LastError(), expectedAfter);
    }
}

// ExpectFormulas with ParseInfix, over a range or over a whole array of cases.
inline void ExpectInfix(CParser& parser, const FormulaCase* begin, const FormulaCase* end)
{
    ExpectFormulas(parser, begin, end, [](CParser& p, const char* formula) { return p.ParseInfix(formula); });
}

template <std::size_t N>
void ExpectInfix(CParser& parser, const FormulaCase (&cases)[N])
{
    ExpectInfix(parser, std::begin(cases), std::end(cases));
}

}  // namespace calcwright::test_support
