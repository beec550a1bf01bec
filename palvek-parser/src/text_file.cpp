#include "text_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palvek {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Read in pieces of this size, straight into the string: a buffer on the
// stack this large would not fit a small thread stack.
constexpr std::size_t kReadPiece = std::size_t{1} << 16;

}  // namespace

std::string_view describe(TextFileFault fault) {
    switch (fault) {
        case TextFileFault::Missing: return "does not exist";
        case TextFileFault::NotAFile: return "is not a regular file";
        case TextFileFault::Unreadable: return "cannot be read";
        case TextFileFault::TooLarge: return "is too large";
    }
    return "cannot be read";
}

std::expected<std::string, TextFileFault> read_text_file(const std::string& path, std::size_t max_bytes) {
    // Non-blocking, so that opening a pipe without a writer returns at once;
    // it changes nothing for a regular file.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::unexpected(TextFileFault::Missing);
        return std::unexpected(errno == ENXIO ? TextFileFault::NotAFile : TextFileFault::Unreadable);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return std::unexpected(TextFileFault::Unreadable);
    if (!S_ISREG(status.st_mode)) return std::unexpected(TextFileFault::NotAFile);
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > max_bytes) {
        return std::unexpected(TextFileFault::TooLarge);
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size) + kReadPiece);
    std::size_t length = 0;
    while (true) {
        // Whole pieces, even past the limit: some files under /proc refuse
        // reads of odd lengths.
        text.resize(length + kReadPiece);
        const ssize_t got = ::read(file.get(), text.data() + length, kReadPiece);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(TextFileFault::Unreadable);
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
        if (length > max_bytes) return std::unexpected(TextFileFault::TooLarge);
    }
    text.resize(length);
    return text;
}

}  // namespace palvek
