#pragma once

// Finding and reading the files named by include statements. Private to the
// library.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "../text_file.hpp"

namespace palvek::qasm3::detail {

// Splits a search path at ";"; a double-quoted part may hold ";" and loses
// its quotes. Empty parts are dropped.
std::vector<std::string> split_search_path(std::string_view path);

// Where an include of `name` is read from: `name` itself when absolute;
// otherwise the first directory of the search path holding a regular file
// of that name; failing that, `name` relative to the current directory.
std::string resolve_include(const std::string& name, const std::vector<std::string>& directories);

struct IncludedFile {
    std::string path;
    std::string text;
};

// Reads an include's file of at most `max_bytes`, or tells why it cannot.
std::expected<IncludedFile, TextFileFault> read_include(const std::string& name,
                                                        const std::vector<std::string>& directories,
                                                        std::size_t max_bytes);

}  // namespace palvek::qasm3::detail
