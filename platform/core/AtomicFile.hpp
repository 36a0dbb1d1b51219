#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace core {

// Whole-file writes that a crash cannot tear, and the folders they go in.
//
// A write goes to a temporary file beside the target, named "<name>.tmp-<pid>-XXXXXX", is made
// the owner's alone (0600), synced, and renamed over the target; the folder is synced after the
// rename. A crash at any point leaves either the old file or the new one, plus at worst a
// temporary whose writer is gone, which sweepStaleTemporaries() removes. Safe from any thread.
class AtomicFile {
public:
    // Writes bytes to file, making its folders (0700) as needed. False when anything failed;
    // the old file is then as it was.
    static bool write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
    static bool write(const std::filesystem::path& file, std::string_view bytes);

    // Like create_directories, but every folder it makes is 0700. True when the folder exists.
    static bool makeFolder(const std::filesystem::path& folder);

    // Makes a rename or a newly made entry in folder survive a power loss.
    static bool syncFolder(const std::filesystem::path& folder);

    // Removes the temporaries in folder whose writing process no longer exists. A temporary of a
    // live process (this one among them) is left alone: it may be mid-write. Returns how many
    // were removed.
    static int sweepStaleTemporaries(const std::filesystem::path& folder);

    // True when name is one of our temporaries; pid receives its writer's process id.
    static bool isTemporaryName(std::string_view name, long* pid = nullptr);
};

}  // namespace core
