#pragma once
// AddressSpaceLimit: lets a test process run out of memory for real, by a limit on its
// address space, so that what fails for lack of memory can be seen failing.

#include <cstddef>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace quorvane_testing {

// A sanitizer reserves terabytes of shadow memory, which no limit of the address space admits.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// Lets this process map no more than Bytes beyond what it has mapped now, for the rest of its
// life; false when the limit could not be set.
inline bool LeaveAddressSpace(std::size_t Bytes)
{
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    if (pages == 0)
        return false;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + Bytes;
    const rlimit value{limit, limit};
    return ::setrlimit(RLIMIT_AS, &value) == 0;
}

}  // namespace quorvane_testing
