#pragma once

#include <optional>
#include <string>

namespace runner {

// The lines of a script that another program or a person writes while the application runs
// (standard input). What the descriptor holds is read without waiting and kept here, so that
// whether a line is ready is known from this buffer and the descriptor alone: a stream reading
// ahead into a buffer of its own would hold lines that the descriptor no longer shows as ready.
class ScriptInput {
public:
    // Reads fd, which stays open and owned by the caller.
    explicit ScriptInput(int fd) : fd_(fd) {}

    // Whether readLine() would answer at once: a whole line is here, or the input has ended.
    // Takes in whatever the descriptor holds now.
    bool ready();
    // The next line without its end; nullopt once the input has ended and every line was read.
    // Waits for the rest of a line that is not whole yet.
    std::optional<std::string> readLine();

private:
    // Reads once into the buffer; false when nothing more will come.
    bool readMore();

    int fd_;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace runner
