#pragma once

// Reading a source file named by an include statement, shared by both
// readers. Private to the library.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace palvek {

enum class TextFileFault : std::uint8_t {
    Missing,     // nothing of that name, or a path through a non-directory
    NotAFile,    // a directory, device, pipe or socket
    Unreadable,  // opening or reading failed (permissions, I/O error)
    TooLarge,    // longer than the caller allows
};

// "does not exist", "is not a regular file", "cannot be read", "is too large".
std::string_view describe(TextFileFault fault);

// The whole content of the regular file at `path`, read with plain system
// calls so that every failure is reported, never thrown and never taken for
// the end of the file. Anything other than a regular file is refused before
// it is read: a device or a pipe could block or never end. Files longer than
// `max_bytes` are refused, also those whose size the system does not state
// (files under /proc give 0 and may yield far more).
std::expected<std::string, TextFileFault> read_text_file(const std::string& path, std::size_t max_bytes);

}  // namespace palvek
