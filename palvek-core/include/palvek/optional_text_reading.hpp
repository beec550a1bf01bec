#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace palvek {

// Anything that reads as a text: std::string, std::string_view, a literal.
template <class Text>
concept TextLike = std::convertible_to<const Text&, std::string_view>;

// The reading side of std::optional<std::string> for compact text holders:
// has_value, operator bool, *, value and the equalities, with the texts read
// as std::string_view. `Derived` supplies has_value() and text(), the latter
// called only while a text is present.
template <class Derived>
class OptionalTextReading {
public:
    explicit operator bool() const noexcept { return self().has_value(); }
    std::string_view operator*() const noexcept { return self().text(); }

    std::string_view value() const {
        if (!self().has_value()) throw std::bad_optional_access();
        return self().text();
    }

    // Both absent, or both present with equal texts.
    friend bool operator==(const Derived& a, const Derived& b) { return same(a, b); }
    friend bool operator==(const Derived& a, const std::optional<std::string>& b) { return same(a, b); }
    friend bool operator==(const Derived& a, std::nullopt_t) { return !a.has_value(); }
    // A bare text equals only a present, equal text.
    template <TextLike Text>
    friend bool operator==(const Derived& a, const Text& b) {
        return a.has_value() && a.text() == std::string_view(b);
    }

private:
    const Derived& self() const noexcept { return static_cast<const Derived&>(*this); }

    template <class Other>
    static bool same(const Derived& a, const Other& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a.has_value() || *a == std::string_view(*b);
    }
};

}  // namespace palvek
