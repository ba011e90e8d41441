// The failure Vellumkit passes to its callers: a number, a source and a
// description, as the rest of Quorvane expects from every library.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vellumkit {

// Error numbers. The library's own errors use ERR_LIBRARY; the others are the
// classic runtime numbers.
inline constexpr int32_t ERR_LIBRARY = -2147221504;  // 0x80040000
inline constexpr int32_t ERR_OVERFLOW = 6;
inline constexpr int32_t ERR_RANGE = 9;  // subscript out of range
inline constexpr int32_t ERR_DIVISION_BY_ZERO = 11;
inline constexpr int32_t ERR_MISSING_OBJECT = 91;

class RaisedError : public std::runtime_error {
public:
    RaisedError(int32_t Number, std::string Source, std::string Description);

    int32_t Number() const noexcept { return m_lNumber; }
    const std::string& Source() const noexcept { return m_sSource; }
    // Same text as what().
    const std::string& Description() const noexcept { return m_sDescription; }

    // The standard failures, with their usual descriptions ("Overflow",
    // "Subscript out of range", "Division by zero", "Object variable or With
    // block variable not set").
    static RaisedError Overflow(std::string Source);
    static RaisedError Range(std::string Source);
    static RaisedError DivisionByZero(std::string Source);
    static RaisedError MissingObject(std::string Source);

private:
    int32_t m_lNumber;
    std::string m_sSource;
    std::string m_sDescription;
};

}  // namespace vellumkit
