#pragma once

// A small memory of the names the analysis looked up last. Private to the
// library.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "palvek/qasm3/symbols.hpp"

namespace palvek::qasm3::detail {

// What names looked up lately gave. Gate-heavy text looks up the same few
// names ("q", "cx") again and again, and a hash lookup through the scopes
// costs far more than one comparison of a short name. The owner empties it
// on every declaration and change of scope, so it always agrees with them.
class RecentLookups {
public:
    const SymbolRef* find(std::string_view name) const {
        const Entry& entry = entries_[slot(name)];
        return entry.used && same_name(entry.name, name) ? &entry.ref : nullptr;
    }

    void remember(std::string_view name, const SymbolRef& ref) {
        if (name.empty() || name.size() > kLongestName) return;
        entries_[slot(name)] = {true, std::string(name), ref};
        any_ = true;
    }

    void forget() {
        if (!any_) return;
        for (Entry& entry : entries_) entry.used = false;
        any_ = false;
    }

private:
    // Names are copied, short ones without allocating: the text of an
    // included file is gone once it is read.
    static constexpr std::size_t kLongestName = 15;
    static constexpr std::size_t kEntries = 64;

    struct Entry {
        bool used = false;
        std::string name;
        SymbolRef ref;
    };

    // One place per name, picked from its length and its outer letters.
    static std::size_t slot(std::string_view name) {
        if (name.empty()) return 0;
        const auto first = static_cast<unsigned char>(name.front());
        const auto last = static_cast<unsigned char>(name.back());
        return (first * 7u + last * 3u + name.size()) % kEntries;
    }

    // Inline: for names of a few letters a call to memcmp costs more.
    static bool same_name(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    std::array<Entry, kEntries> entries_{};
    bool any_ = false;  // whether any entry is in use
};

}  // namespace palvek::qasm3::detail
