#include "palvek/qasm2/preprocess.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "palvek/unicode.hpp"
#include "../text_file.hpp"
#include "../white_space.hpp"

namespace palvek::qasm2 {
namespace {

constexpr std::string_view kIncludeWord = "include";

bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const auto decoded = unicode::decode_utf8(text);
        if (!decoded) return false;
        text.remove_prefix(decoded->length);
    }
    return true;
}

// Skips White_Space code points (line breaks included) from `pos`.
std::size_t skip_white_space(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        const auto decoded = unicode::decode_utf8(text.substr(pos));
        if (!decoded || !is_white_space_fast(decoded->code_point)) break;
        pos += decoded->length;
    }
    return pos;
}

struct IncludeMatch {
    std::size_t end;  // one past the closing semicolon
    std::string_view file_name;
};

// Finds include statements. The file name runs from the opening quote to the
// last `";` on the quote's line; that position is found once per line, so a
// line full of `include"` costs one pass, not one per occurrence.
class IncludeFinder {
public:
    explicit IncludeFinder(std::string_view text) : text_(text) {}

    // Matches `include`, optional whitespace, `"name";` at `pos`.
    std::optional<IncludeMatch> match(std::size_t pos) {
        const std::size_t quote = skip_white_space(text_, pos + kIncludeWord.size());
        if (quote >= text_.size() || text_[quote] != '"') return std::nullopt;
        const std::size_t name_begin = quote + 1;
        if (name_begin >= line_end_) {
            line_end_ = std::min(text_.find('\n', name_begin), text_.size());
            const std::size_t last = text_.substr(name_begin, line_end_ - name_begin).rfind("\";");
            last_close_ = last == std::string_view::npos ? std::string_view::npos : name_begin + last;
        }
        if (last_close_ == std::string_view::npos || last_close_ < name_begin) return std::nullopt;
        return IncludeMatch{last_close_ + 2, text_.substr(name_begin, last_close_ - name_begin)};
    }

private:
    std::string_view text_;
    std::size_t line_end_ = 0;                          // end of the line last looked at
    std::size_t last_close_ = std::string_view::npos;  // its last `";`, if any
};

// Every file inserted into one text together; a file under /proc that states
// no size could otherwise be read without end.
constexpr std::size_t kMaxIncludedBytes = std::size_t{64} << 20;

// Any fault of the file (missing, not a regular file, unreadable, too long,
// not UTF-8) is the reader's SourceError.
std::expected<std::string, ReaderError> read_include_file(std::string_view include_dir, std::string_view name,
                                                          std::size_t& included_bytes) {
    const std::filesystem::path path = std::filesystem::path(include_dir) / std::filesystem::path(name);
    auto contents = read_text_file(path.string(), kMaxIncludedBytes - included_bytes);
    if (!contents || !is_valid_utf8(*contents)) return std::unexpected(ReaderError::SourceError);
    included_bytes += contents->size();
    return strip_comments(*contents);
}

}  // namespace

std::string strip_comments(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t comment = text.find("//", pos);
        if (comment == std::string_view::npos) {
            result.append(text.substr(pos));
            break;
        }
        result.append(text.substr(pos, comment - pos));
        pos = text.find('\n', comment);
        if (pos == std::string_view::npos) break;
    }
    return result;
}

std::expected<std::string, ReaderError> preprocess(std::string_view source, std::string_view include_dir) {
    const std::string text = strip_comments(source);
    std::string result;
    std::size_t copied = 0;
    std::size_t search = 0;
    IncludeFinder finder(text);
    std::size_t included_bytes = 0;
    while (true) {
        const std::size_t found = text.find(kIncludeWord, search);
        if (found == std::string::npos) break;
        const auto match = finder.match(found);
        if (!match) {
            search = found + 1;
            continue;
        }
        auto inserted = read_include_file(include_dir, match->file_name, included_bytes);
        if (!inserted) return std::unexpected(inserted.error());
        result.append(text, copied, found - copied);
        result.append(*inserted);
        copied = search = match->end;
    }
    if (copied == 0) return text;
    result.append(text, copied);
    return result;
}

std::expected<std::string_view, ReaderError> preprocessed_text(std::string_view source, std::string_view include_dir,
                                                               std::string& storage) {
    if (source.find("//") == std::string_view::npos && source.find(kIncludeWord) == std::string_view::npos) {
        return source;
    }
    auto text = preprocess(source, include_dir);
    if (!text) return std::unexpected(text.error());
    storage = std::move(*text);
    return std::string_view(storage);
}

}  // namespace palvek::qasm2
