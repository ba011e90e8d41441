#pragma once
// The program's own raised error: a number, a source and a description, like the libraries'.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorvane {

inline constexpr int32_t ERR_RANGE = 9;
inline constexpr int32_t ERR_MISSING_OBJECT = 91;

class RaisedError : public std::runtime_error {
public:
    RaisedError(int32_t Number, std::string Source, std::string Description)
        : std::runtime_error(Description), m_lNumber(Number), m_sSource(std::move(Source)),
          m_sDescription(std::move(Description))
    {
    }

    int32_t Number() const { return m_lNumber; }
    const std::string& Source() const { return m_sSource; }
    const std::string& Description() const { return m_sDescription; }

private:
    int32_t m_lNumber;
    std::string m_sSource;
    std::string m_sDescription;
};

}  // namespace quorvane
