/*
 * Turns an include name into the text of its file. The search path string is split into directory
 * entries, and the name is resolved against those directories. read_include reads the resolved
 * path with a size cap and returns the path it actually used together with the text, or the read
 * fault.
 */
#include "include_files.hpp"

#include <filesystem>
#include <system_error>

namespace palvek::qasm3::detail {

namespace fs = std::filesystem;

std::vector<std::string> split_search_path(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    for (const char c : path) {
        if (c == '"') {
            // Each quote flips the mode, so an unmatched quote keeps every later ';' inside the
            // current part until the string ends.
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::string resolve_include(const std::string& name, const std::vector<std::string>& directories) {
    const fs::path as_written(name);
    if (as_written.is_absolute()) return name;
    for (const auto& directory : directories) {
        const fs::path candidate = fs::path(directory) / as_written;
        std::error_code ignored;
        // Errors from the check, such as an unreadable directory, are swallowed, and that
        // directory is simply passed over.
        if (fs::is_regular_file(candidate, ignored)) return candidate.string();
    }
    return name;
}

std::expected<IncludedFile, TextFileFault> read_include(const std::string& name,
                                                        const std::vector<std::string>& directories,
                                                        std::size_t max_bytes) {
    std::string path = resolve_include(name, directories);
    auto text = read_text_file(path, max_bytes);
    if (!text) return std::unexpected(text.error());
    return IncludedFile{std::move(path), std::move(*text)};
}

}  // namespace palvek::qasm3::detail
