/*
 * Totals the TCP bytes one process has received by joining two kernel views: the process's open
 * descriptors in /proc give the inodes of its sockets, and a socket diagnostics dump over netlink
 * gives each TCP socket's inode with its tcp_info. look asks for both address families, keys the
 * counts by inode, and adds to a running total only what each socket gained since the previous
 * look. The per-inode counts from one look are the baseline for the next, and a change of pid
 * drops that baseline but keeps the total.
 */
#include "platform/ui/gtk/TcpReceiveMeter.hpp"

#include <dirent.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace ui {

namespace {

// The inodes of pid's sockets, from its open descriptors; nothing when they cannot be read.
std::set<ino_t> socketsOf(int pid) {
    std::set<ino_t> inodes;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = opendir(folder.c_str());
    if (!fds) return inodes;
    while (dirent* entry = readdir(fds)) {
        char target[64];
        const std::string link = folder + "/" + entry->d_name;
        // readlink writes no terminator, so one byte is kept free for it.
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        // The "." and ".." entries are not links and fail here, as does a descriptor closed since
        // the listing.
        if (length <= 0) continue;
        target[length] = '\0';
        unsigned long long inode = 0;
        // Pipes, files and other descriptors do not match the pattern and are left out.
        if (std::sscanf(target, "socket:[%llu]", &inode) == 1) inodes.insert(inode);
    }
    closedir(fds);
    return inodes;
}

// Adds each TCP socket of family whose inode is among inodes to counts, with what it received.
// False when the kernel could not be asked.
bool readTcp(int family, const std::set<ino_t>& inodes, std::map<ino_t, std::uint64_t>& counts) {
    const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return false;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = static_cast<__u8>(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    // Every TCP state is asked for, so listening and closing sockets are included.
    message.request.idiag_states = ~0u;
    // The kernel reads extension n as bit n-1 of this mask; this asks for each socket's tcp_info.
    message.request.idiag_ext = 1u << (INET_DIAG_INFO - 1);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof kernel) < 0) {
        close(fd);
        return false;
    }
    // A dump may span several reads; reading goes on until the kernel's done or error message.
    alignas(nlmsghdr) char buffer[32768];
    bool ok = true;
    for (bool done = false; !done;) {
        const ssize_t length = recv(fd, buffer, sizeof buffer, 0);
        if (length <= 0) {
            ok = false;
            break;
        }
        // The kernel's messages, walked by hand: its macros compare signed with unsigned.
        for (std::size_t at = 0; at + sizeof(nlmsghdr) <= static_cast<std::size_t>(length);) {
            auto* header = reinterpret_cast<nlmsghdr*>(buffer + at);
            // A header too short or running past what was read ends the walk of this buffer.
            if (header->nlmsg_len < sizeof(nlmsghdr) ||
                at + header->nlmsg_len > static_cast<std::size_t>(length)) {
                break;
            }
            at += NLMSG_ALIGN(header->nlmsg_len);
            if (header->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (header->nlmsg_type == NLMSG_ERROR) {
                ok = false;
                done = true;
                break;
            }
            // A message too short to hold a socket's description is skipped.
            if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
            const auto* diag = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            if (!inodes.count(diag->idiag_inode)) continue;
            const char* attributes =
                reinterpret_cast<const char*>(NLMSG_DATA(header)) + NLMSG_ALIGN(sizeof *diag);
            const char* end = reinterpret_cast<const char*>(header) + header->nlmsg_len;
            for (const char* next = attributes; next + sizeof(rtattr) <= end;) {
                const auto* attribute = reinterpret_cast<const rtattr*>(next);
                if (attribute->rta_len < sizeof(rtattr) || next + attribute->rta_len > end) break;
                next += RTA_ALIGN(attribute->rta_len);
                if (attribute->rta_type != INET_DIAG_INFO) continue;
                // An older kernel's tcp_info ends before the count: such a socket counts nothing.
                tcp_info info{};
                std::memcpy(&info, reinterpret_cast<const char*>(attribute) + RTA_LENGTH(0),
                            std::min<std::size_t>(attribute->rta_len - RTA_LENGTH(0), sizeof info));
                counts[diag->idiag_inode] = info.tcpi_bytes_received;
            }
        }
    }
    close(fd);
    return ok;
}

}  // namespace

std::uint64_t TcpReceiveMeter::look(int pid) {
    // The old baseline holds another process's inodes; the total carries on.
    if (pid != pid_) {
        pid_ = pid;
        seen_.clear();
    }
    if (pid <= 0) return total_;
    const std::set<ino_t> inodes = socketsOf(pid);
    std::map<ino_t, std::uint64_t> now;
    // Either family failing leaves seen_ as it was, so the next look's differences span both
    // intervals.
    if (!readTcp(AF_INET, inodes, now) || !readTcp(AF_INET6, inodes, now)) return total_;
    // With 1000 seen last time and 1500 now, 500 is added; a socket new since then adds its whole
    // count.
    for (const auto& [inode, received] : now) {
        const auto before = seen_.find(inode);
        const std::uint64_t counted = before == seen_.end() ? 0 : before->second;
        // A socket closed and its inode taken again starts from nothing.
        total_ += received >= counted ? received - counted : received;
    }
    // Sockets absent now drop out of the baseline.
    seen_ = std::move(now);
    return total_;
}

}  // namespace ui
