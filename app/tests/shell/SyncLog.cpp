// SyncLog: a library preloaded into a program under test. It writes each fsync, fdatasync and
// rename the program makes, in order, one line each, to the file named by QUORVANE_SYNC_LOG:
// "fsync <the file's path>", "rename <from> <to>". The calls themselves go on as usual.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <typename Function>
Function Next(const char* Name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, Name));
}

void Log(const std::string& Line)
{
    const char* log = std::getenv("QUORVANE_SYNC_LOG");
    if (log == nullptr)
        return;
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string whole = Line + "\n";
    if (::write(fd, whole.data(), whole.size()) < 0) {}
    ::close(fd);
}

std::string PathOf(int Fd)
{
    char path[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(Fd)).c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "fd " + std::to_string(Fd);
}

}  // namespace

extern "C" {

int fsync(int Fd)
{
    Log("fsync " + PathOf(Fd));
    static const auto next = Next<int (*)(int)>("fsync");
    return next(Fd);
}

int fdatasync(int Fd)
{
    Log("fdatasync " + PathOf(Fd));
    static const auto next = Next<int (*)(int)>("fdatasync");
    return next(Fd);
}

int rename(const char* From, const char* To)
{
    Log(std::string("rename ") + From + " " + To);
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(From, To);
}

int renameat(int FromFolder, const char* From, int ToFolder, const char* To)
{
    Log(std::string("renameat ") + From + " " + To);
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(FromFolder, From, ToFolder, To);
}

int renameat2(int FromFolder, const char* From, int ToFolder, const char* To, unsigned int Flags)
{
    Log(std::string("renameat2 ") + From + " " + To);
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return next(FromFolder, From, ToFolder, To, Flags);
}

}  // extern "C"
