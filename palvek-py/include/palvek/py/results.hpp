#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "palvek/py/error.hpp"

namespace palvek::py {

// Result conversions: every call makes new objects, so two reads of one getter
// give equal but distinct lists and dictionaries.

Result<Ref> new_int(std::uint64_t value);
Result<Ref> new_signed_int(std::int64_t value);
Result<Ref> new_float(double value);
Result<Ref> new_text(std::string_view text);
Ref new_bool(bool value);
Ref none();

template <class T>
Result<Ref> to_python(const T& value);

namespace detail {
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class T, class A>
struct IsList<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class... R>
struct IsMap<std::map<K, V, R...>> : std::true_type {};
template <class K, class V, class... R>
struct IsMap<std::unordered_map<K, V, R...>> : std::true_type {};

Result<Ref> new_pair(Ref first, Ref second);
Result<Ref> new_list(std::size_t length);
// Stores an item into a fresh list made by new_list, taking the reference.
void list_store(PyObject* list, std::size_t index, Ref item);
Result<Ref> new_dict();
Result<void> dict_store(PyObject* dict, PyObject* key, PyObject* value);
}  // namespace detail

// A new list of `length` items, item i made by make(i) as a new reference (or
// null with the interpreter's error set), in one pass with no per-item
// wrapper. The items must hold no reference to a container (floats, pairs of
// floats): the list is hidden from the cycle collector while it fills, so the
// collections that millions of fresh items set off never walk it, and shown
// again before it is returned. The first failure drops the list.
template <class Make>
Result<Ref> list_of(std::size_t length, Make&& make) {
    Result<Ref> list = detail::new_list(length);
    if (!list) return list;
    PyObject* raw = list->get();
    PyObject_GC_UnTrack(raw);
    for (std::size_t i = 0; i < length; ++i) {
        PyObject* item = make(i);
        if (!item) return fetched();
        PyList_SetItem(raw, static_cast<Py_ssize_t>(i), item);
    }
    PyObject_GC_Track(raw);
    return list;
}

// The tuple (float(a), float(b)) as a new reference, or null with the
// interpreter's error set. It is untracked at once, as the cycle collector
// would untrack it at its first look: a tuple of floats is in no cycle.
PyObject* new_float_pair(double a, double b);

// A dict from (key, value) pairs, inserted in the range's own order; the form
// for maps kept as a list of pairs.
template <class Range>
Result<Ref> dict_from_pairs(const Range& pairs) {
    Result<Ref> dict = detail::new_dict();
    if (!dict) return dict;
    for (const auto& [key, value] : pairs) {
        Result<Ref> k = to_python(key);
        if (!k) return k;
        Result<Ref> v = to_python(value);
        if (!v) return v;
        if (auto stored = detail::dict_store(dict->get(), k->get(), v->get()); !stored)
            return std::unexpected(std::move(stored.error()));
    }
    return dict;
}

template <class T>
Result<Ref> to_python(const T& value) {
    if constexpr (std::same_as<T, Ref>) {
        return value;
    } else if constexpr (std::same_as<T, bool>) {
        return new_bool(value);
    } else if constexpr (std::unsigned_integral<T>) {
        return new_int(value);
    } else if constexpr (std::signed_integral<T>) {
        return new_signed_int(value);
    } else if constexpr (std::floating_point<T>) {
        return new_float(value);
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        return new_text(value);
    } else if constexpr (detail::IsPair<T>::value) {
        Result<Ref> first = to_python(value.first);
        if (!first) return first;
        Result<Ref> second = to_python(value.second);
        if (!second) return second;
        return detail::new_pair(std::move(*first), std::move(*second));
    } else if constexpr (detail::IsList<T>::value) {
        Result<Ref> list = detail::new_list(value.size());
        if (!list) return list;
        for (std::size_t i = 0; i < value.size(); ++i) {
            Result<Ref> item = to_python(value[i]);
            if (!item) return item;
            detail::list_store(list->get(), i, std::move(*item));
        }
        return list;
    } else if constexpr (detail::IsMap<T>::value) {
        return dict_from_pairs(value);
    } else {
        static_assert(sizeof(T) == 0, "no Python form for this type");
    }
}

}  // namespace palvek::py
