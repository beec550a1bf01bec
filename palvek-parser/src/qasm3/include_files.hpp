#pragma once

// Finding and reading the files named by include statements. Private to the
// library.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Reads an include's file; nothing when it cannot be read.
std::optional<IncludedFile> read_include(const std::string& name, const std::vector<std::string>& directories);

}  // namespace palvek::qasm3::detail
