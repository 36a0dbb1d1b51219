#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Whether this build runs under AddressSanitizer: several times slower, the web engine's
// processes included.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// A fresh folder under the system's temporary folder, removed again on destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The tests' data folder (tests/data), wherever the test program runs from.
std::filesystem::path dataFolder();

// The bytes of a file, or an empty text when it cannot be read.
std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

// Makes every write of the process's settings store fail for real, as a full disk or a home
// that cannot be written does: the store is opened, its folder moved aside and a plain file put
// in its place, where nothing can be made, by root either. The folder comes back with the object.
class UnwritableSettings {
public:
    UnwritableSettings();
    ~UnwritableSettings();
    UnwritableSettings(const UnwritableSettings&) = delete;
    UnwritableSettings& operator=(const UnwritableSettings&) = delete;

private:
    std::filesystem::path folder_;
    std::filesystem::path aside_;
};

}  // namespace testsupport
