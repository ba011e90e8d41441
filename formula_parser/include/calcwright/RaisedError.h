#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace calcwright {

// Error numbers. The library's own errors use ERR_LIBRARY (0x80040000, the base of application
// errors); the others are the numbers the rest of the system uses for the same failures.
inline constexpr int32_t ERR_LIBRARY = -2147221504;
inline constexpr int32_t ERR_INVALID_ARGUMENT = 5;
inline constexpr int32_t ERR_OVERFLOW = 6;
inline constexpr int32_t ERR_DIVISION_BY_ZERO = 11;

// The failure Calcwright passes to its callers: a number, the source that raised it and an
// English description, which is also what().
class RaisedError : public std::runtime_error {
public:
    RaisedError(int32_t number, std::string source, const std::string& description);

    int32_t Number() const noexcept { return m_lNumber; }
    const std::string& Source() const noexcept { return m_sSource; }
    std::string Description() const { return what(); }

private:
    int32_t m_lNumber;
    std::string m_sSource;
};

}  // namespace calcwright
