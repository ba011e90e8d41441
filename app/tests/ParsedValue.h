#pragma once
// ParsedValue: what the parser computes for a formula at a point, for tests that check a
// rewrite or a hint against values computed another way.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <calcwright/CParser.h>

namespace quorvane {

// Points with both signs, fractions and whole numbers.
inline const std::vector<std::pair<double, double>> kCheckPoints = {
    {2, 3}, {0.5, -1.5}, {-1.25, 0.75}, {3, -2}, {-2.5, -0.5}};

// The value of Formula at (x, y); none where it does not parse or its evaluation fails there.
inline std::optional<double> ParsedValueAt(const std::string& Formula, bool Postfix, double x, double y)
{
    calcwright::CParser parser;
    parser.Variables()->Add("x", x);
    parser.Variables()->Add("y", y);
    if ((Postfix ? parser.ParsePostfix(Formula) : parser.ParseInfix(Formula)) != calcwright::PE_NoError)
        return std::nullopt;
    const double value = parser.Execute();
    if (parser.LastError() != calcwright::PE_NoError)
        return std::nullopt;
    return value;
}

}  // namespace quorvane
