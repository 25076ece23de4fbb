// One host file descriptor owned by one object: closed when the owner goes, handed on by moving.
#pragma once

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace qob::platform {

class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() { Reset(); }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }

    // Gives the descriptor up without closing it.
    int Release() { return std::exchange(fd_, -1); }

    // Closes the descriptor held (if any) and takes fd instead.
    void Reset(int fd = -1) {
        const int old = std::exchange(fd_, fd);
        if (old >= 0) ::close(old);
    }

    // Closes the descriptor and tells how that went: 0, or the errno of a failed close (a
    // deferred write error; EINTR counts as closed, as it leaves the descriptor closed on this
    // host). EBADF when nothing was open.
    int Close() {
        const int old = std::exchange(fd_, -1);
        if (old < 0) return EBADF;
        if (::close(old) != 0 && errno != EINTR) return errno;
        return 0;
    }

private:
    int fd_ = -1;
};

} // namespace qob::platform
