/*
 * Tests read_text_file(path, limit), which yields the file's text or a TextFileFault: Missing,
 * NotAFile, Unreadable or TooLarge. The fixture gives each test its own temporary directory, named
 * from the process id and the test name so concurrent runs do not collide, and removes it
 * afterward. write() places files in that directory. Devices, fifos and /proc files exercise
 * inputs that state no usable size or could block.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "text_file.hpp"

namespace palvek {
namespace {

class TextFileTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("palvek_text_file_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string write(const std::string& name, const std::string& text) {
        const auto path = root_ / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is returned. Binary mode writes the bytes unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::filesystem::path root_;
};

// The limit is inclusive: a 200000-byte file reads fully with a limit of 200000 and is TooLarge
// with 199999. An empty file with a limit of 0 gives an empty string, not a fault.
TEST_F(TextFileTest, ReadsTheWholeFileUpToTheLimitExactly) {
    const std::string text(200'000, 'x');
    const std::string path = write("big.inc", text);
    EXPECT_EQ(read_text_file(path, text.size()), text);
    EXPECT_EQ(read_text_file(path, text.size() - 1), std::unexpected(TextFileFault::TooLarge));
    EXPECT_EQ(read_text_file(write("empty.inc", ""), 0), std::string());
}

TEST_F(TextFileTest, RefusesWhatIsNotARegularFile) {
    EXPECT_EQ(read_text_file(root_.string(), 1 << 20), std::unexpected(TextFileFault::NotAFile));
    EXPECT_EQ(read_text_file("/dev/zero", 1 << 20), std::unexpected(TextFileFault::NotAFile));
    const std::string fifo = (root_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a fifo for reading would wait for a writer, so this call returning at all is part of
    // the check.
    EXPECT_EQ(read_text_file(fifo, 1 << 20), std::unexpected(TextFileFault::NotAFile));  // and does not block
}

TEST_F(TextFileTest, MissingFilesAndPaths) {
    EXPECT_EQ(read_text_file((root_ / "none.inc").string(), 1 << 20), std::unexpected(TextFileFault::Missing));
    const std::string file = write("plain.inc", "x");
    // A path that continues below a regular file, as if that file were a directory, is reported as
    // Missing as well.
    EXPECT_EQ(read_text_file(file + "/below", 1 << 20), std::unexpected(TextFileFault::Missing));
}

// Files under /proc state no size: one fails on its first read, one never ends.
TEST_F(TextFileTest, FaultsOfSystemFilesAreReportedNotTakenForTheEnd) {
    EXPECT_EQ(read_text_file("/proc/self/mem", 1 << 20), std::unexpected(TextFileFault::Unreadable));
    // pagemap keeps yielding data, so reading stops once the 1 MiB limit is passed.
    EXPECT_EQ(read_text_file("/proc/self/pagemap", 1 << 20), std::unexpected(TextFileFault::TooLarge));
}

TEST_F(TextFileTest, FileWithoutReadPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = write("secret.inc", "x");
    // Mode 0 removes every permission, so the open fails for a user who is not root.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_EQ(read_text_file(path, 1 << 20), std::unexpected(TextFileFault::Unreadable));
}

}  // namespace
}  // namespace palvek
