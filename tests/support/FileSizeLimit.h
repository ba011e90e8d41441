#pragma once
// FileSizeLimit: while it lives, files of this process cannot grow beyond a size, so writes
// fail part-way as on a full disk, also for root. SIGXFSZ is ignored meanwhile, so a write
// past the limit fails with EFBIG instead of ending the process.

#include <csignal>

#include <sys/resource.h>

namespace quorvane_testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Bytes)
    {
        m_PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_Previous);
        rlimit limit = m_Previous;
        limit.rlim_cur = Bytes;
        m_bActive = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Previous);
        std::signal(SIGXFSZ, m_PreviousHandler);
    }
    // Whether the limit was set.
    bool Active() const { return m_bActive; }

private:
    rlimit m_Previous{};
    void (*m_PreviousHandler)(int) = SIG_DFL;
    bool m_bActive = false;
};

}  // namespace quorvane_testing
