/*
 * Carries an error's number, source and text; the base copies Description before the member takes
 * it over.
 */
#include "scrivory/RaisedError.h"

#include <utility>

namespace scrivory {

RaisedError::RaisedError(int32_t Number, std::string Source, std::string Description)
    : std::runtime_error(Description), m_lNumber(Number), m_sSource(std::move(Source)),
      m_sDescription(std::move(Description))
{
}

}  // namespace scrivory
