#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calcwright/RaisedError.h"

namespace calcwright::test_support {

// Expects Call to raise a RaisedError with exactly these number, source and description.
inline void ExpectRaised(const std::function<void()>& call, int32_t number, const std::string& source,
                         const std::string& description)
{
    try {
        call();
        ADD_FAILURE() << "no error raised, expected \"" << description << "\"";
    } catch (const RaisedError& error) {
        EXPECT_EQ(error.Number(), number);
        EXPECT_EQ(error.Source(), source);
        EXPECT_EQ(error.Description(), description);
        EXPECT_EQ(std::string(error.what()), description);
    }
}

}  // namespace calcwright::test_support
