#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace platform {

// Writes all of data to fd, through interruptions: false once fd refuses
// (the reader is gone). For the helper programs, which use no Qt.
inline bool writeAll(int fd, const void *data, size_t bytes)
{
    const auto *p = static_cast<const char *>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        bytes -= size_t(n);
    }
    return true;
}

} // namespace platform
