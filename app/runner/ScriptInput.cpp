#include "app/runner/ScriptInput.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace runner {

bool ScriptInput::readMore() {
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        // The end, or an error that ends the input all the same.
        ended_ = true;
        return false;
    }
}

bool ScriptInput::ready() {
    for (;;) {
        if (ended_ || buffer_.find('\n') != std::string::npos) return true;
        pollfd input{.fd = fd_, .events = POLLIN, .revents = 0};
        int answer = ::poll(&input, 1, 0);
        if (answer < 0 && errno == EINTR) continue;
        // A descriptor that cannot be polled ends the input rather than stalling the script.
        if (answer < 0 || (input.revents & POLLNVAL)) {
            ended_ = true;
            return true;
        }
        if (answer == 0) return false;
        readMore();
    }
}

std::optional<std::string> ScriptInput::readLine() {
    std::size_t end;
    while ((end = buffer_.find('\n')) == std::string::npos && !ended_) readMore();
    if (end == std::string::npos) {
        if (buffer_.empty()) return std::nullopt;
        // The last line need not end in a newline.
        std::string line = std::move(buffer_);
        buffer_.clear();
        return line;
    }
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
}

}  // namespace runner
