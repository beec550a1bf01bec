#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "palvek/optional_text_reading.hpp"

namespace palvek {

// The front end that produced an operation, one byte wide: absent for
// operations built gate by gate, else "openqasm2" or "openqasm3". Reads like
// std::optional<std::string> (see OptionalTextReading).
class SourceTag : public OptionalTextReading<SourceTag> {
public:
    enum class Format : std::uint8_t { None, OpenQasm2, OpenQasm3 };

    constexpr SourceTag() noexcept = default;
    constexpr SourceTag(std::nullopt_t) noexcept {}
    constexpr SourceTag(Format format) noexcept : format_(format) {}
    // Throws std::invalid_argument for any text but the two tags: only the
    // front ends set one, with their own constant.
    template <TextLike Text>
    SourceTag(const Text& text) : format_(parse(text)) {}
    SourceTag(const std::optional<std::string>& text) : format_(text ? parse(*text) : Format::None) {}

    void emplace(std::string_view text) { format_ = parse(text); }
    void reset() noexcept { format_ = Format::None; }

    constexpr Format format() const noexcept { return format_; }
    constexpr bool has_value() const noexcept { return format_ != Format::None; }
    // Precondition: has_value().
    std::string_view text() const noexcept;

private:
    static Format parse(std::string_view text);

    Format format_ = Format::None;
};

}  // namespace palvek
