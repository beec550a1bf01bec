#pragma once

// The generic entry points. A function, method or constructor is declared by
// its Signature (names, required count) and a typed body; everything between
// the interpreter and the body is made here:
//
//   call wrapper -> bind_arguments -> borrow of the instance (methods) ->
//   conversion of each argument in declaration order -> body -> result
//   conversion -> release of the borrows.
//
// A body's parameter types choose the conversions:
//   std::uint64_t, double, std::string   a required argument
//   std::optional<T>                     a parameter with a default (empty when left out)
//   FloatOrNone                          a double where None means "left out"
//   const V&                             an instance of V's class, borrowed shared
// A method body takes its own instance first: `V&` borrows it exclusively,
// `const V&` shared. A body returns void (None), a value that to_python knows,
// a Ref, or a Result of one of these.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "palvek/py/arguments.hpp"
#include "palvek/py/borrow.hpp"
#include "palvek/py/call.hpp"
#include "palvek/py/class_object.hpp"
#include "palvek/py/results.hpp"
#include "palvek/py/signature.hpp"

namespace palvek::py {
namespace detail {

template <class T>
struct Parameter;

template <class T, Result<T> (*Convert)(PyObject*)>
struct PlainParameter {
    using Holder = T;
    static constexpr bool may_be_absent = false;
    static Result<Holder> convert(PyObject* object) { return Convert(object); }
    static T pass(Holder& held) { return std::move(held); }
};

template <>
struct Parameter<std::uint64_t> : PlainParameter<std::uint64_t, &to_u64> {};
template <>
struct Parameter<double> : PlainParameter<double, &to_double> {};
template <>
struct Parameter<std::string> : PlainParameter<std::string, &to_text> {};

template <class T>
struct Parameter<std::optional<T>> {
    using Holder = std::optional<typename Parameter<T>::Holder>;
    static constexpr bool may_be_absent = true;
    static Result<Holder> convert(PyObject* object) {
        if (!object) return Holder();
        auto converted = Parameter<T>::convert(object);
        if (!converted) return std::unexpected(std::move(converted.error()));
        return Holder(std::move(*converted));
    }
    static std::optional<T> pass(Holder& held) {
        if (!held) return std::nullopt;
        return Parameter<T>::pass(*held);
    }
};

template <>
struct Parameter<FloatOrNone> {
    using Holder = FloatOrNone;
    static constexpr bool may_be_absent = true;
    static Result<Holder> convert(PyObject* object) {
        if (!object || object == Py_None) return FloatOrNone{};
        auto converted = to_double(object);
        if (!converted) return std::unexpected(std::move(converted.error()));
        return FloatOrNone{*converted};
    }
    static FloatOrNone pass(Holder& held) { return held; }
};

template <class Value>
    requires requires { ClassOf<Value>::name; }
struct Parameter<const Value&> {
    using Holder = SharedBorrow<Value>;
    static constexpr bool may_be_absent = false;
    static Result<Holder> convert(PyObject* object) {
        if (!is_instance<Value>(object)) return std::unexpected(not_convertible(object, ClassOf<Value>::name));
        Instance<Value>& instance = Instance<Value>::of(object);
        return Holder::take(instance.borrow, instance.value);
    }
    static const Value& pass(Holder& held) { return held.get(); }
};

template <class... T>
struct TypeList {};

template <class F>
struct BodyOf;
template <class R, class... A>
struct BodyOf<R (*)(A...)> {
    using Params = TypeList<A...>;
};
// A method body: its instance first, then the declared parameters.
template <class F>
struct MethodBodyOf;
template <class R, class Self, class... A>
struct MethodBodyOf<R (*)(Self, A...)> {
    using Value = std::remove_cvref_t<Self>;
    static constexpr bool exclusive = !std::is_const_v<std::remove_reference_t<Self>>;
    using Params = TypeList<A...>;
};

template <class T>
struct IsResult : std::false_type {};
template <class T>
struct IsResult<Result<T>> : std::true_type {};

// Calls the body and turns what it gives into a Python object.
template <class F, class... A>
Result<Ref> invoke_to_python(F body, A&&... args) {
    using R = std::invoke_result_t<F, A...>;
    if constexpr (std::is_void_v<R>) {
        body(std::forward<A>(args)...);
        return none();
    } else if constexpr (IsResult<R>::value) {
        R result = body(std::forward<A>(args)...);
        if (!result) return std::unexpected(std::move(result.error()));
        if constexpr (std::is_void_v<typename R::value_type>) return none();
        else return to_python(*result);
    } else {
        return to_python(body(std::forward<A>(args)...));
    }
}

template <const Signature& Sig, std::size_t I, class P>
bool convert_slot(PyObject* slot, std::optional<typename Parameter<P>::Holder>& holder,
                  std::optional<Error>& failure) {
    static_assert(I < Sig.required || Parameter<P>::may_be_absent,
                  "a parameter with a default needs a type that can be absent");
    auto converted = Parameter<P>::convert(slot);
    if (!converted) {
        failure.emplace(argument_error(Sig.params[I], std::move(converted.error())));
        return false;
    }
    holder.emplace(std::move(*converted));
    return true;
}

// Binds and converts the arguments, then calls the body with `leading`
// (the instance, for a method) before them. Stops at the first failure.
template <const Signature& Sig, class... Params, class Body, class BorrowLeading>
Result<Ref> bind_convert_call(TypeList<Params...>, PyObject* args, PyObject* kwargs, Body&& body,
                              BorrowLeading&& borrow_leading) {
    static_assert(sizeof...(Params) == Sig.params.size(), "the body's parameters must match the signature");
    std::array<PyObject*, sizeof...(Params)> slots;
    if (auto bound = bind_arguments(Sig, args, kwargs, slots); !bound) return std::unexpected(std::move(bound.error()));
    return borrow_leading([&](auto&&... leading) -> Result<Ref> {
        return [&]<std::size_t... I>(std::index_sequence<I...>) -> Result<Ref> {
            std::tuple<std::optional<typename Parameter<Params>::Holder>...> holders;
            std::optional<Error> failure;
            if (!(convert_slot<Sig, I, Params>(slots[I], std::get<I>(holders), failure) && ...)) {
                return std::unexpected(std::move(*failure));
            }
            return invoke_to_python(body, std::forward<decltype(leading)>(leading)...,
                                    Parameter<Params>::pass(*std::get<I>(holders))...);
        }(std::index_sequence_for<Params...>{});
    });
}

// Runs `use` with the instance's value borrowed as the body asks.
template <class Value, bool Exclusive, class Use>
Result<Ref> with_borrowed(PyObject* self, Use&& use) {
    Instance<Value>& instance = Instance<Value>::of(self);
    auto borrow = Borrow<Value, Exclusive>::take(instance.borrow, instance.value);
    if (!borrow) return std::unexpected(std::move(borrow.error()));
    return use(borrow->get());
}

template <class F>
PyCFunction as_cfunction(F* function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

}  // namespace detail

// Entry point of a module function.
template <const Signature& Sig, auto Body>
PyObject* function_entry(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
    return guarded([&] {
        return detail::bind_convert_call<Sig>(typename detail::BodyOf<decltype(Body)>::Params{}, args, kwargs, Body,
                                              [](auto&& call) { return call(); });
    });
}

// Entry point of a method: binding first, then the instance's own borrow.
template <const Signature& Sig, auto Body>
PyObject* method_entry(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
    using Method = detail::MethodBodyOf<decltype(Body)>;
    return guarded([&] {
        return detail::bind_convert_call<Sig>(typename Method::Params{}, args, kwargs, Body, [self](auto&& call) {
            return detail::with_borrowed<typename Method::Value, Method::exclusive>(
                self, [&](auto& value) { return call(value); });
        });
    });
}

// The construction slot of a class: the body makes the value, which moves
// into a new instance of the class the constructor was called on.
template <const Signature& Sig, auto Body>
PyObject* constructor_entry(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
    auto construct = [type](auto&&... converted) -> Result<Ref> {
        auto value = Body(std::forward<decltype(converted)>(converted)...);
        if constexpr (detail::IsResult<decltype(value)>::value) {
            if (!value) return std::unexpected(std::move(value.error()));
            return new_instance(type, std::move(*value));
        } else {
            return new_instance(type, std::move(value));
        }
    };
    return guarded([&] {
        return detail::bind_convert_call<Sig>(typename detail::BodyOf<decltype(Body)>::Params{}, args, kwargs,
                                              construct, [](auto&& call) { return call(); });
    });
}

// Getter and __repr__ entries: the body reads the instance's value, borrowed shared.
template <auto Body>
PyObject* getter_entry(PyObject* self, void*) noexcept {
    using Value = typename detail::MethodBodyOf<decltype(Body)>::Value;
    return guarded([&] {
        return detail::with_borrowed<Value, false>(self, [](const Value& value) {
            return detail::invoke_to_python(Body, value);
        });
    });
}

template <auto Body>
PyObject* repr_entry(PyObject* self) noexcept {
    return getter_entry<Body>(self, nullptr);
}

// The mapping-length entry; the body gives a count.
template <auto Body>
Py_ssize_t length_entry(PyObject* self) noexcept {
    using Value = typename detail::MethodBodyOf<decltype(Body)>::Value;
    Py_ssize_t length = -1;
    PyObject* done = guarded([&] {
        return detail::with_borrowed<Value, false>(self, [&](const Value& value) -> Result<Ref> {
            const auto count = Body(value);
            if (count > static_cast<std::size_t>(PY_SSIZE_T_MAX)) {
                return std::unexpected(Error::described(PyExc_OverflowError, "length does not fit in Py_ssize_t"));
            }
            length = static_cast<Py_ssize_t>(count);
            return none();
        });
    });
    if (!done) return -1;
    Py_DecRef(done);
    return length;
}

// Table rows for a class specification.
template <const Signature& Sig, auto Body>
PyMethodDef method_def() {
    static const std::string doc = docstring(Sig);
    return {Sig.name.data(), detail::as_cfunction(&method_entry<Sig, Body>), METH_VARARGS | METH_KEYWORDS,
            doc.c_str()};
}

template <auto Body>
PyGetSetDef getter_def(const char* name, const char* doc = "") {
    return {name, &getter_entry<Body>, nullptr, doc, nullptr};
}

}  // namespace palvek::py
