// The process table as WebKitProcess reads it: its network process, and the memory its web
// processes hold.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/gtk/WebKitProcess.hpp"

namespace ui::webkit {

namespace {

// One line of the process table: a process's id, its name, its state and its parent.
struct ProcessEntry {
    int pid = 0;
    std::string name;
    std::string state;
    int parent = 0;
};

// Calls each with every process the table holds now.
template <typename Each>
void forEachProcess(Each each) {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (dirent* entry = readdir(proc)) {
        const std::string id = entry->d_name;
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + id + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (comm) state ppid ...": comm may hold spaces, so it is read between its brackets.
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        ProcessEntry process;
        process.pid = std::stoi(id);
        process.name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 1));
        rest >> process.state >> process.parent;
        each(process);
    }
    closedir(proc);
}

}  // namespace

// Our child named as WebKit names its network process, if one runs (not one that has ended and
// waits to be reaped).
int WebKitProcess::findNetworkProcess() {
    int found = 0;
    forEachProcess([&, parent = getpid()](const ProcessEntry& process) {
        if (!found && process.parent == parent && process.state != "Z" &&
            process.name.rfind("WebKitNetwork", 0) == 0) {
            found = process.pid;
        }
    });
    return found;
}

std::uint64_t WebKitProcess::residentMemory(int pid) {
    if (pid <= 0) return 0;
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// The resident memory of our web processes (each a grandchild, under the sandbox's launcher), in
// bytes.
std::uint64_t WebKitProcess::webProcessMemory() {
    std::map<int, std::vector<int>> children;
    std::map<int, bool> isWebProcess;
    forEachProcess([&](const ProcessEntry& process) {
        children[process.parent].push_back(process.pid);
        isWebProcess[process.pid] = process.name.rfind("WebKitWebProces", 0) == 0;
    });
    std::uint64_t total = 0;
    std::vector<int> todo = {getpid()};
    while (!todo.empty()) {
        const int pid = todo.back();
        todo.pop_back();
        if (isWebProcess[pid]) total += residentMemory(pid);
        const auto found = children.find(pid);
        if (found != children.end())
            todo.insert(todo.end(), found->second.begin(), found->second.end());
    }
    return total;
}

}  // namespace ui::webkit
