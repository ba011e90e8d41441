#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace scrivory {

// Number of the library's own errors (0x80040000).
inline constexpr int32_t ERR_LIBRARY = -2147221504;
// Numbers shared with the other libraries.
inline constexpr int32_t ERR_OVERFLOW = 6;
inline constexpr int32_t ERR_MISSING_OBJECT = 91;

// A failure passed to the caller: a number, the raising class as source and an English
// sentence as description. what() is the description.
class RaisedError : public std::runtime_error {
public:
    RaisedError(int32_t Number, std::string Source, std::string Description);

    int32_t Number() const noexcept { return m_lNumber; }
    const std::string& Source() const noexcept { return m_sSource; }
    const std::string& Description() const noexcept { return m_sDescription; }

private:
    int32_t m_lNumber;
    std::string m_sSource;
    std::string m_sDescription;
};

}  // namespace scrivory
