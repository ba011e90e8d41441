#include "shell/modErrors.h"

#include <calcwright/RaisedError.h>
#include <scrivory/RaisedError.h>
#include <vellumkit/RaisedError.h>

#include "plot/RaisedError.h"

namespace quorvane {

namespace {

// The pair of Error when it is a RaisedError of the kind given.
template <typename Raised>
std::optional<ErrorPair> PairIf(const std::exception& Error)
{
    if (const auto* raised = dynamic_cast<const Raised*>(&Error))
        return ErrorPair{raised->Source(), raised->Description()};
    return std::nullopt;
}

using PairReader = std::optional<ErrorPair> (*)(const std::exception& Error);

// One reader for each library's raised error, and the program's own.
constexpr PairReader kRaisedErrors[] = {
    PairIf<calcwright::RaisedError>,
    PairIf<scrivory::RaisedError>,
    PairIf<vellumkit::RaisedError>,
    PairIf<quorvane::RaisedError>,
};

}  // namespace

std::optional<ErrorPair> RaisedErrorOf(const std::exception& Error)
{
    for (const PairReader read : kRaisedErrors)
        if (std::optional<ErrorPair> pair = read(Error))
            return pair;
    return std::nullopt;
}

}  // namespace quorvane
