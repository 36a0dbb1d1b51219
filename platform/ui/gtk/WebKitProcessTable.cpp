// The process table as WebKitProcess reads it: its network process, and the memory its web
// processes hold.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/gtk/WebKitProcess.hpp"

namespace ui::webkit {

namespace {

// The kernel's flag on a task that has begun to exit (PF_EXITING, in the ninth field of
// /proc/<pid>/stat): a killed process has it before its sockets close, and is gone from the
// table's point of view well before it is a zombie on a busy machine.
constexpr unsigned long kExitingFlag = 0x4;

// One line of the process table: a process's id, its name, its parent, whether it has ended or
// is ending (a zombie, or exiting), and when it started (in clock ticks since boot), which tells
// it from a later process given the same id.
struct ProcessEntry {
    int pid = 0;
    std::string name;
    int parent = 0;
    bool ending = false;
    unsigned long long started = 0;
};

// The web processes we have ended, by id and start, while they are still in the table. Read
// and written on the main thread only.
std::set<std::pair<int, unsigned long long>>& setAside() {
    static std::set<std::pair<int, unsigned long long>> processes;
    return processes;
}

// The process table's line for pid, if it has one.
std::optional<ProcessEntry> readEntry(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // "pid (comm) state ppid pgrp session tty tpgid flags ...": comm may hold spaces, so it is
    // read between its brackets.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    ProcessEntry process;
    process.pid = pid;
    process.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    long skipped = 0;
    unsigned long flags = 0;
    rest >> state >> process.parent >> skipped >> skipped >> skipped >> skipped >> flags;
    // From the fault counts to the interval timer, twelve fields, then the start.
    for (int field = 0; field < 12; ++field) rest >> skipped;
    rest >> process.started;
    if (!rest) return std::nullopt;
    process.ending = state == "Z" || state == "X" || (flags & kExitingFlag) != 0;
    return process;
}

// Calls each with every process the table holds now.
template <typename Each>
void forEachProcess(Each each) {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (dirent* entry = readdir(proc)) {
        const std::string id = entry->d_name;
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
        if (const std::optional<ProcessEntry> process = readEntry(std::stoi(id))) each(*process);
    }
    closedir(proc);
}

// Calls each with every web process of ours (each a grandchild, under the sandbox's launcher).
void forEachWebProcess(const std::function<void(const ProcessEntry&)>& each) {
    std::map<int, std::vector<ProcessEntry>> children;
    forEachProcess(
        [&](const ProcessEntry& process) { children[process.parent].push_back(process); });
    std::vector<int> todo = {getpid()};
    while (!todo.empty()) {
        const auto found = children.find(todo.back());
        todo.pop_back();
        if (found == children.end()) continue;
        for (const ProcessEntry& child : found->second) {
            if (child.name.rfind("WebKitWebProces", 0) == 0) each(child);
            todo.push_back(child.pid);
        }
    }
}

void forEachNetworkProcess(const std::function<void(const ProcessEntry&)>& each) {
    forEachProcess([&, parent = getpid()](const ProcessEntry& process) {
        if (process.parent == parent && process.name.rfind("WebKitNetwork", 0) == 0) each(process);
    });
}

}  // namespace

// Our child named as WebKit names its network process, if one runs (not one that is ending or
// has ended and waits to be reaped).
int WebKitProcess::findNetworkProcess() {
    int found = 0;
    forEachNetworkProcess([&](const ProcessEntry& process) {
        if (!found && !process.ending) found = process.pid;
    });
    return found;
}

bool WebKitProcess::aNetworkProcessEnding() {
    bool ending = false;
    forEachNetworkProcess([&](const ProcessEntry& process) { ending = ending || process.ending; });
    return ending;
}

std::vector<int> WebKitProcess::webProcesses() {
    std::vector<int> found;
    forEachWebProcess([&](const ProcessEntry& process) {
        if (!process.ending) found.push_back(process.pid);
    });
    return found;
}

bool WebKitProcess::processEnding(int pid) {
    const std::optional<ProcessEntry> process = readEntry(pid);
    return !process || process->ending;
}

std::uint64_t WebKitProcess::residentMemory(int pid) {
    if (pid <= 0) return 0;
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

std::uint64_t WebKitProcess::webProcessMemory(Counting counting) {
    std::set<std::pair<int, unsigned long long>> stillThere;
    std::uint64_t total = 0;
    forEachWebProcess([&](const ProcessEntry& process) {
        const std::pair<int, unsigned long long> id{process.pid, process.started};
        if (setAside().count(id)) {
            stillThere.insert(id);
            if (counting == Counting::Running) return;
        }
        total += residentMemory(process.pid);
    });
    setAside() = std::move(stillThere);
    return total;
}

void WebKitProcess::setAsideWebProcess(int pid) {
    if (const std::optional<ProcessEntry> process = readEntry(pid)) {
        setAside().emplace(process->pid, process->started);
    }
}

void WebKitProcess::setAsideWebProcesses() {
    forEachWebProcess(
        [](const ProcessEntry& process) { setAside().emplace(process.pid, process.started); });
}

}  // namespace ui::webkit
