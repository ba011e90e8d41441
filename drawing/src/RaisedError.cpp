/*
 * Builds the library's exceptions, pairing an error number and source with a message; the named
 * factories fix number and text for common failures.
 */
#include "vellumkit/RaisedError.h"

#include <utility>

namespace vellumkit {

// The base class is initialised first and copies Description, so moving it into m_sDescription
// afterwards is harmless.
RaisedError::RaisedError(int32_t Number, std::string Source, std::string Description)
    : std::runtime_error(Description), m_lNumber(Number), m_sSource(std::move(Source)),
      m_sDescription(std::move(Description))
{
}

RaisedError RaisedError::Overflow(std::string Source)
{
    return RaisedError(ERR_OVERFLOW, std::move(Source), "Overflow");
}

RaisedError RaisedError::Range(std::string Source)
{
    return RaisedError(ERR_RANGE, std::move(Source), "Subscript out of range");
}

RaisedError RaisedError::DivisionByZero(std::string Source)
{
    return RaisedError(ERR_DIVISION_BY_ZERO, std::move(Source), "Division by zero");
}

RaisedError RaisedError::MissingObject(std::string Source)
{
    return RaisedError(ERR_MISSING_OBJECT, std::move(Source), "Object variable or With block variable not set");
}

}  // namespace vellumkit
