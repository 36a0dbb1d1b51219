#include "platform/kits/ImageDiskCache.hpp"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace image_disk_cache_test {

namespace fs = std::filesystem;

std::uint64_t entrySize(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// Permissions bind the superuser only once it gives up overriding them; capabilities belong to
// a thread, so this one alone runs as an ordinary user would. False when the system refuses.
bool actAsOrdinaryUserOnThisThread() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[capability / 32].effective &= ~(1u << (capability % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST(ImageDiskCacheTest, AFolderThatCannotBeReadHidesNothingElse) {
    testsupport::TestEnvironment env;
    testsupport::TemporaryFolder disk;
    kits::ImageDiskCache cache(disk.path() / "images");
    // A dozen pictures, one of them a phone photo's few megabytes, around a folder the walk
    // cannot open.
    for (int i = 0; i < 12; ++i) {
        kits::ImageDiskCache::Entry entry;
        entry.body = std::string(i == 5 ? std::size_t{4} << 20 : std::size_t(1000 + i), 'p');
        entry.contentType = "image/jpeg";
        ASSERT_TRUE(
            cache.store("http://127.0.0.1/uploadfile/" + std::to_string(i) + ".jpg", entry));
    }
    const fs::path locked = cache.folder() / "locked";
    fs::create_directories(locked / "inner");
    testsupport::writeFile(locked / "inner" / "f", std::string(700, 'x'));
    std::uint64_t expected = 0;
    for (const auto& entry : fs::directory_iterator(cache.folder())) {
        expected += entrySize(entry.path());
    }
    ASSERT_GT(expected, std::uint64_t{4} << 20);
    fs::permissions(locked, fs::perms::none);

    bool ordinary = false;
    std::uint64_t measured = 0;
    std::thread([&] {
        ordinary = ::geteuid() != 0 || actAsOrdinaryUserOnThisThread();
        measured = cache.size();
    }).join();
    fs::permissions(locked, fs::perms::owner_all);
    if (!ordinary) GTEST_SKIP() << "cannot give up the superuser's access";
    EXPECT_EQ(measured, expected);
}

}  // namespace image_disk_cache_test
