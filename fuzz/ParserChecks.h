#pragma once
// The properties every parse of a formula must have, whatever its notation.

#include <calcwright/CParser.h>

#include "FuzzSupport.h"

namespace quorvane::fuzz {

// Parse parses the formula into Parser (whose variables x and y hold X and Y) and returns the
// result; it is called twice. Checks:
// - the parse gives PE_NoError or PE_InvalidTerm, and LastError agrees;
// - Execute keeps a failed parse's error, otherwise gives PE_NoError or PE_StackError, and any
//   failure evaluates to +0; a second Execute gives the same bits and error;
// - after Reset there is no error, Execute fails with 0 and PE_StackError, and the variables
//   stay;
// - parsing the same text again gives the same result, value bits and error.
template <typename ParseFormula>
void CheckParseAndEvaluate(calcwright::CParser& Parser, double X, double Y, ParseFormula&& Parse)
{
    using namespace calcwright;
    const ParseErrors parsed = Parse();
    Check(parsed == PE_NoError || parsed == PE_InvalidTerm, "a parse gives PE_NoError or PE_InvalidTerm");
    Check(Parser.LastError() == parsed, "LastError is the parse result");

    const double value = Parser.Execute();
    const ParseErrors executed = Parser.LastError();
    if (parsed != PE_NoError)
        Check(executed == parsed, "a failed parse stays the error through Execute");
    else
        Check(executed == PE_NoError || executed == PE_StackError, "Execute gives PE_NoError or PE_StackError");
    if (executed != PE_NoError)
        Check(SameBits(value, 0.0), "a failure gives 0");
    Check(SameBits(Parser.Execute(), value) && Parser.LastError() == executed,
          "a second Execute gives the same value and error");

    Parser.Reset();
    Check(Parser.LastError() == PE_NoError, "Reset clears the error");
    Check(SameBits(Parser.Execute(), 0.0) && Parser.LastError() == PE_StackError,
          "after Reset there is no program: Execute fails with 0");
    Check(SameBits(Parser.Variables()->Value("x"), X) && SameBits(Parser.Variables()->Value("y"), Y),
          "Reset keeps the variables");

    Check(Parse() == parsed, "a second parse of the text gives the same result");
    Check(SameBits(Parser.Execute(), value) && Parser.LastError() == executed,
          "a second parse evaluates to the same value and error");
}

}  // namespace quorvane::fuzz
