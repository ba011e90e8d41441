#pragma once
// What the tests of very large and deeply nested inputs need in every test suite: a thread
// with the small stack such inputs must not overflow, the process's peak memory, and whether
// the build runs under AddressSanitizer (whose allocator makes peaks meaningless).

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <cstddef>
#include <exception>
#include <functional>

namespace quorvane_testing {

inline constexpr std::size_t kSmallStackBytes = 256 * 1024;

// Runs Body on a thread with a 256 KiB stack and waits for it; an exception leaving Body is
// raised again on the calling thread.
inline void RunOnSmallStack(const std::function<void()>& Body)
{
    struct Job {
        const std::function<void()>* Body;
        std::exception_ptr Failure;
    } job{&Body, nullptr};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStackBytes), 0);
    pthread_t thread;
    auto run = [](void* Argument) -> void* {
        auto* running = static_cast<Job*>(Argument);
        try {
            (*running->Body)();
        } catch (...) {
            running->Failure = std::current_exception();
        }
        return nullptr;
    };
    const int created = pthread_create(&thread, &attributes, run, &job);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0) << "cannot start a thread with a small stack";
    pthread_join(thread, nullptr);
    if (job.Failure)
        std::rethrow_exception(job.Failure);
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// The most memory this process has held at once so far. Its growth across a step bounds what
// the step held at its peak from below: only the part above any earlier peak shows.
inline std::size_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

}  // namespace quorvane_testing
