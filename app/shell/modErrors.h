#pragma once
// modErrors: the one place that knows the four raised errors — Calcwright's, Scrivory's,
// Vellumkit's and the program's own — and turns any of them into the source and description
// that the program shows or writes.

#include <exception>
#include <optional>
#include <string>

namespace quorvane {

// Where a raised error comes from and what it says.
struct ErrorPair {
    std::string Source;
    std::string Description;

    bool operator==(const ErrorPair&) const = default;
};

// The source and description of Error when it is one of the four raised errors; empty for any
// other exception (a std::bad_alloc, a plain std::runtime_error, ...).
std::optional<ErrorPair> RaisedErrorOf(const std::exception& Error);

}  // namespace quorvane
