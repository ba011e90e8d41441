// Calcwright: a formula parser and evaluator. A formula in infix ("x*y+SIN(x)") or postfix
// ("x y * x SIN +") notation is parsed once into a program, then evaluated as often as needed
// against a table of named variables:
//
//     calcwright::CParser parser;
//     parser.Variables()->Add("x");
//     parser.Variables()->Add("y");
//     if (parser.ParseInfix("x*y+SIN(x)") != calcwright::PE_NoError) { /* not a formula */ }
//     parser.Variables()->SetValue("x", 1.5);
//     parser.Variables()->SetValue("y", 2);
//     const double z = parser.Execute();   // 0 with LastError() set when evaluation fails
//
// This header includes all of Calcwright's public headers.
#pragma once

#include "calcwright/CDoubleStack.h"
#include "calcwright/CParser.h"
#include "calcwright/CStringStack.h"
#include "calcwright/CVariables.h"
#include "calcwright/EvaluationFailure.h"
#include "calcwright/Functions.h"
#include "calcwright/ItemType.h"
#include "calcwright/ParseErrors.h"
#include "calcwright/RaisedError.h"
#include "calcwright/Readings.h"
