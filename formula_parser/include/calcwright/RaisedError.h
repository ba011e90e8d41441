#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace calcwright {

// The failure Calcwright passes to its callers: a number, the source that raised it and an
// English description, which is also what().
class RaisedError : public std::runtime_error {
public:
    // The number of the library's own errors (0x80040000, the base of application errors).
    static constexpr int32_t kLibraryError = -2147221504;
    // Numbers shared with the rest of the system.
    static constexpr int32_t kInvalidArgument = 5;
    static constexpr int32_t kOverflow = 6;
    static constexpr int32_t kDivisionByZero = 11;

    RaisedError(int32_t number, std::string source, const std::string& description);

    int32_t Number() const noexcept { return m_lNumber; }
    const std::string& Source() const noexcept { return m_sSource; }
    std::string Description() const { return what(); }

private:
    int32_t m_lNumber;
    std::string m_sSource;
};

} // namespace calcwright
