#include "shell/modErrors.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <calcwright/RaisedError.h>
#include <scrivory/RaisedError.h>
#include <vellumkit/RaisedError.h>

#include "plot/RaisedError.h"

namespace quorvane {

// The pair as a failed expectation shows it.
void PrintTo(const ErrorPair& Pair, std::ostream* Out)
{
    *Out << '{' << testing::PrintToString(Pair.Source) << ", " << testing::PrintToString(Pair.Description) << '}';
}

namespace {

struct ErrorCase {
    const char* Name;
    std::function<void()> Raise;
    std::optional<ErrorPair> Expected;
};

const ErrorCase kErrorCases[] = {
    // the four raised errors: their source and description, whatever their number
    {"calcwright",
     [] { throw calcwright::RaisedError(calcwright::ERR_LIBRARY, "CParser::ParseInfix", "Missing bracket"); },
     ErrorPair{"CParser::ParseInfix", "Missing bracket"}},
    {"scrivory", [] { throw scrivory::RaisedError(53, "CTree::ImportXML", "File not found"); },
     ErrorPair{"CTree::ImportXML", "File not found"}},
    {"vellumkit", [] { throw vellumkit::RaisedError(-2147221504, "CSpace::ViewPort", "Invalid view port"); },
     ErrorPair{"CSpace::ViewPort", "Invalid view port"}},
    {"vellumkit's range error", [] { throw vellumkit::RaisedError::Range("CSpace::Vertices"); },
     ErrorPair{"CSpace::Vertices", "Subscript out of range"}},
    {"quorvane", [] { throw quorvane::RaisedError(ERR_MISSING_OBJECT, "CPlotFunction::Render", "No space"); },
     ErrorPair{"CPlotFunction::Render", "No space"}},
    {"empty source and description", [] { throw quorvane::RaisedError(ERR_RANGE, "", ""); }, ErrorPair{"", ""}},
    {"line breaks are kept", [] { throw scrivory::RaisedError(1, "a\r\nb", "c\nd"); }, ErrorPair{"a\r\nb", "c\nd"}},
    // anything else is no raised error, also when it is a runtime error of the same text
    {"runtime error", [] { throw std::runtime_error("Missing bracket"); }, std::nullopt},
    {"logic error", [] { throw std::logic_error("bad"); }, std::nullopt},
    {"system error", [] { throw std::system_error(std::make_error_code(std::errc::no_space_on_device)); },
     std::nullopt},
    {"out of memory", [] { throw std::bad_alloc(); }, std::nullopt},
};

TEST(RaisedErrorOf, GivesSourceAndDescriptionOfTheFourRaisedErrorsOnly)
{
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Raise();
            ADD_FAILURE() << "nothing was raised";
        } catch (const std::exception& e) {
            // Caught as any exception, as the program's edges catch it.
            EXPECT_EQ(RaisedErrorOf(e), c.Expected);
        }
    }
}

TEST(RaisedErrorOf, ReadsTheObjectNotItsText)
{
    // The description of a Calcwright error is its what(); the others keep their own.
    const calcwright::RaisedError parser(calcwright::ERR_OVERFLOW, "CParser::Execute", "Overflow");
    const std::exception& asException = parser;
    const std::optional<ErrorPair> pair = RaisedErrorOf(asException);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Source, "CParser::Execute");
    EXPECT_EQ(pair->Description, std::string(parser.what()));
    EXPECT_EQ(RaisedErrorOf(std::runtime_error(parser.what())), std::nullopt);
}

}  // namespace
}  // namespace quorvane
