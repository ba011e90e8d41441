/*
 * Builds the exception: what() returns the description, beside a number and a source.
 */
#include "calcwright/RaisedError.h"

#include <utility>

namespace calcwright {

RaisedError::RaisedError(int32_t number, std::string source, const std::string& description)
    : std::runtime_error(description), m_lNumber(number), m_sSource(std::move(source))
{
}

}  // namespace calcwright
