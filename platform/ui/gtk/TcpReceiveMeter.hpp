#pragma once

#include <sys/types.h>
#include <cstdint>
#include <map>

namespace ui {

// What one process has received over TCP, in bytes, since the meter first looked: the kernel's
// count for each of the process's sockets (tcp_info's bytes received), read through the socket
// diagnostics of this network namespace. A socket first seen counts all it received; what a
// socket received after the last look and before it closed is missed, which looks a fraction of
// a second apart keep small.
class TcpReceiveMeter {
public:
    // The total so far for pid, which is read again now; the last total when pid cannot be read.
    std::uint64_t look(int pid);

private:
    std::uint64_t total_ = 0;
    int pid_ = 0;
    // Each open socket's count at the last look, by inode.
    std::map<ino_t, std::uint64_t> seen_;
};

}  // namespace ui
