#include "tests/support/Golden.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

#include "tests/support/TestSupport.hpp"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kContext = 2;

// The lines of text without their ends; a last line without one is marked, so that a missing
// final line end shows in a diff.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(std::string(text) + " (no line end)");
            break;
        }
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

struct Step {
    char kind;         // ' ' the same, '-' only expected, '+' only actual
    std::size_t line;  // in expected, from 1: the line itself, or the one it comes before
    const std::string* text;
};

// The steps from expected to actual along a longest common run of lines.
std::vector<Step> stepsBetween(const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
    // The same head and tail are taken off first, so the table spans only the changed middle.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        ++tail;
    }
    const std::size_t n = a.size() - head - tail;
    const std::size_t m = b.size() - head - tail;
    // common[i * (m + 1) + j]: the longest common run of a's middle from i and b's from j.
    std::vector<std::uint32_t> common((n + 1) * (m + 1), 0);
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            common[i * (m + 1) + j] =
                a[head + i] == b[head + j]
                    ? common[(i + 1) * (m + 1) + j + 1] + 1
                    : std::max(common[(i + 1) * (m + 1) + j], common[i * (m + 1) + j + 1]);
        }
    }
    std::vector<Step> steps;
    for (std::size_t k = 0; k < head; ++k) steps.push_back({' ', k + 1, &a[k]});
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[head + i] == b[head + j]) {
            steps.push_back({' ', head + i + 1, &a[head + i]});
            ++i;
            ++j;
        } else if (i < n &&
                   (j == m || common[(i + 1) * (m + 1) + j] >= common[i * (m + 1) + j + 1])) {
            steps.push_back({'-', head + i + 1, &a[head + i]});
            ++i;
        } else {
            steps.push_back({'+', head + i + 1, &b[head + j]});
            ++j;
        }
    }
    for (std::size_t k = a.size() - tail; k < a.size(); ++k) steps.push_back({' ', k + 1, &a[k]});
    return steps;
}

// Writes the file whole: several test processes may rewrite one golden file at once.
bool writeWhole(const fs::path& file, std::string_view text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    const fs::path temporary = file.string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    fs::rename(temporary, file, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

}  // namespace

fs::path goldenFolder() {
    return VAROK_TEST_GOLDEN_DIR;
}

std::string lineDiff(std::string_view expected, std::string_view actual) {
    if (expected == actual) return {};
    const std::vector<std::string> a = linesOf(expected);
    const std::vector<std::string> b = linesOf(actual);
    const std::vector<Step> steps = stepsBetween(a, b);
    std::vector<bool> shown(steps.size(), false);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (steps[k].kind == ' ') continue;
        const std::size_t from = k >= kContext ? k - kContext : 0;
        const std::size_t to = std::min(steps.size(), k + kContext + 1);
        for (std::size_t s = from; s < to; ++s) shown[s] = true;
    }
    std::string out;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (!shown[k]) continue;
        if (k == 0 || !shown[k - 1]) out += "@@ line " + std::to_string(steps[k].line) + " @@\n";
        out += steps[k].kind;
        out += *steps[k].text;
        out += '\n';
    }
    return out;
}

void expectMatchesGolden(std::string_view text, const std::string& name, CallSite where) {
    const fs::path file = goldenFolder() / name;
    std::error_code error;
    const bool exists = fs::is_regular_file(file, error);
    const std::string golden = exists ? readFile(file) : std::string();
    if (exists && golden == text) return;

    const char* update = std::getenv("VAROK_UPDATE_GOLDEN");
    if (update && std::string_view(update) == "1") {
        if (writeWhole(file, text)) {
            std::cout << "[  GOLDEN  ] wrote " << file.string() << std::endl;
        } else {
            ADD_FAILURE_AT(where.file, where.line)
                << "could not write the golden file " << file.string();
        }
        return;
    }
    if (!exists) {
        ADD_FAILURE_AT(where.file, where.line)
            << "there is no golden file " << file.string()
            << "; run the test with VAROK_UPDATE_GOLDEN=1 to write it. The test made:\n"
            << text;
        return;
    }
    ADD_FAILURE_AT(where.file, where.line)
        << file.string()
        << " is not what the test made (- golden file, + made); run the test with "
           "VAROK_UPDATE_GOLDEN=1 to rewrite it.\n"
        << lineDiff(golden, text);
}

}  // namespace testsupport
