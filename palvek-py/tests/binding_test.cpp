// The parts of the binding layer that no entry of the module reaches on
// purpose: the no-constructor slot, internal faults and allocation failure.
// The interpreter is embedded and Python snippets check what Python sees.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>
#include <new>
#include <string>

#include "palvek/py/number_method.hpp"
#include "palvek/py/registration.hpp"

namespace palvek::py {

// The one piece of state the tests can observe: each method changes calls, so Python can read back
// which body ran and with what arguments.
struct Probe {
    std::uint64_t calls = 0;
};

// Gives the binding layer the class name shown in conversion errors, such as "cannot be converted
// to 'Probe'", and the lazily made type object.
template <>
struct ClassOf<Probe> {
    static constexpr const char* name = "Probe";
    static Result<PyTypeObject*> object();
};

namespace {

// One element only so the array is not zero-sized, which C++ forbids; the Signatures take empty
// spans from it.
constexpr std::string_view kNoParams[] = {""};
constexpr Signature kFault{"fault", "Probe", std::span(kNoParams, 0), 0};
constexpr Signature kExhaust{"exhaust", "Probe", std::span(kNoParams, 0), 0};
constexpr Signature kCount{"count", "Probe", std::span(kNoParams, 0), 0};
constexpr std::string_view kPlaceParams[] = {"theta", "q"};
// Both parameters are required. kPlaceByTuple reuses the same list so the two conventions report
// the same errors, apart from the method name.
constexpr Signature kPlace{"place", "Probe", kPlaceParams, 2};
constexpr Signature kPlaceByTuple{"place_by_tuple", "Probe", kPlaceParams, 2};
constexpr Signature kNewProbe{"new_probe", {}, std::span(kNoParams, 0), 0, {}, "Makes a probe."};
constexpr std::string_view kDescribeParams[] = {"probe", "n", "label", "rate"};
// One required argument and three optional ones, one of each conversion kind; the text signature
// is compared verbatim in ConversionsOfEveryParameterKind.
constexpr Signature kDescribe{"describe", {}, kDescribeParams, 1, "(probe, n=7, label=\"none\", rate=None)"};

void fault_while_borrowed(Probe& probe) {
    // Counting before the fault lets the test see count() return 2 afterwards, proving the body
    // ran and the exclusive borrow was let go.
    ++probe.calls;
    fault("probe fault");
}
void exhaust_memory(Probe& probe) {
    ++probe.calls;
    // std::bad_alloc, not a Result error, is the path that AllocationFailureBecomesMemoryError
    // expects to turn into MemoryError.
    throw std::bad_alloc();
}
std::uint64_t count(Probe& probe) { return ++probe.calls; }
// Records both numbers in the count, so that Python can read them back.
void place(Probe& probe, double theta, std::uint64_t q) { probe.calls = q * 100 + static_cast<std::uint64_t>(theta * 10); }
// The only way Python obtains a Probe, since the class has no constructor.
Result<Ref> new_probe() { return new_object(Probe{}); }

// Echoes what the conversions made of its arguments.
std::pair<std::vector<std::uint64_t>, std::map<std::string, double>> describe(const Probe& probe,
                                                                               std::optional<std::uint64_t> n,
                                                                               std::optional<std::string> label,
                                                                               FloatOrNone rate) {
    // Absent arguments become 7, "none" and -1.0, matching the text signature. For example,
    // describe(p, 3, "x", 0.5) gives ([0, 3], {"x": 0.5}).
    return {{probe.calls, n.value_or(7)}, {{label.value_or("none"), rate.value.value_or(-1.0)}}};
}

// No constructor is set, so calling Probe from Python raises the TypeError checked in
// ClassWithoutConstructorRefusesConstruction.
Result<PyTypeObject*> make_probe_type() {
    ClassSpecification spec;
    spec.name = "Probe";
    spec.doc = "A value that only the system makes.";
    spec.basic_size = sizeof(Instance<Probe>);
    spec.release = &release_instance<Probe>;
    // place goes through number_method_def; place_by_tuple is a hand-made METH_VARARGS |
    // METH_KEYWORDS entry, giving NumberMethodsAgreeInBothConventions two conventions over the
    // same C++ function.
    spec.methods = {method_def<kFault, &fault_while_borrowed>(), method_def<kExhaust, &exhaust_memory>(),
                    method_def<kCount, &count>(), number_method_def<kPlace, &place>(),
                    // The convention of interpreters older than 3.10, whatever this one offers.
                    {"place_by_tuple", detail::as_cfunction(&number_method_tuple_call<kPlaceByTuple, &place>),
                     METH_VARARGS | METH_KEYWORDS, nullptr}};
    return make_class(std::move(spec));
}

}  // namespace

Result<PyTypeObject*> ClassOf<Probe>::object() { return class_once<&make_probe_type>(); }

namespace {

class EmbeddedInterpreter : public ::testing::Environment {
public:
    // Initialized once before any test and never finalized, so every run_python call shares one
    // interpreter and the Probe type that class_once made.
    void SetUp() override { Py_Initialize(); }
};

// Registered during static initialization so the environment exists before main runs the tests;
// the test framework takes ownership of the pointer.
const auto* const kInterpreter = ::testing::AddGlobalTestEnvironment(new EmbeddedInterpreter);

// Runs Python statements in a fresh namespace holding a test module's names;
// false, with the traceback printed, when they raise.
bool run_python(const char* code) {
    // A fresh module for each snippet, so registrations from an earlier test never leak into
    // __all__.
    Ref module = Ref::steal(PyModule_New("probe_module"));
    if (!module) return false;
    // Registration order fixes __all__, which ModuleAddKeepsAllInOrder expects as Probe,
    // new_probe, describe.
    const std::pair<const char*, Result<Ref> (*)(PyObject*)> registrations[] = {
        {"Probe", &make_class_value<Probe>},
        {"new_probe", &make_function<kNewProbe, &new_probe>},
        {"describe", &make_function<kDescribe, &describe>},
    };
    for (const auto& [name, make] : registrations) {
        Result<Ref> value = make(module.get());
        if (!value) {
            // Turns the C++ error into a pending Python exception so PyErr_Print can show it.
            std::move(value.error()).raise();
            PyErr_Print();
            return false;
        }
        if (!module_add(module.get(), name, value->get())) return false;
    }
    Ref globals = Ref::steal(PyDict_New());
    // Without __builtins__ the snippets could not use names such as TypeError or getattr.
    PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
    // The same dict serves as globals and locals, so functions and classes defined in a snippet
    // can see its top-level names, such as p.
    PyDict_SetItemString(globals.get(), "m", module.get());
    // A syntax error also ends in PyErr_Print and a false result.
    Ref compiled = Ref::steal(Py_CompileString(code, "<binding test>", Py_file_input));
    Ref result = compiled ? Ref::steal(PyEval_EvalCode(compiled.get(), globals.get(), globals.get())) : Ref();
    if (!result) PyErr_Print();
    return static_cast<bool>(result);
}

// Checks no arguments, positional arguments and a keyword; each must raise the same TypeError.
TEST(BindingLayer, ClassWithoutConstructorRefusesConstruction) {
    EXPECT_TRUE(run_python(R"py(
for args, kwargs in [((), {}), ((1, 2), {}), ((), {"x": 1})]:
    try:
        m.Probe(*args, **kwargs)
    except TypeError as error:
        assert str(error) == "No constructor defined for Probe", error
    else:
        raise AssertionError("constructed")
assert m.Probe.__module__ == "builtins" and m.Probe.__doc__ == "A value that only the system makes."
assert m.Probe.__text_signature__ is None
)py"));
}

TEST(BindingLayer, ModuleAddKeepsAllInOrder) {
    EXPECT_TRUE(run_python(R"py(
assert m.__all__ == ["Probe", "new_probe", "describe"], m.__all__
assert m.new_probe.__module__ == "probe_module"
assert m.new_probe.__text_signature__ == "()"
assert m.new_probe.__doc__ == "Makes a probe."
)py"));
}

// Covers an object parameter, optional int, optional string and FloatOrNone, including True read
// as 1, int 2 read as 2.0, and a lone surrogate failing UTF-8 encoding. Reads and Takes show the
// probe stays shared-borrowed while later arguments convert.
TEST(BindingLayer, ConversionsOfEveryParameterKind) {
    EXPECT_TRUE(run_python(R"py(
p = m.new_probe()
assert m.describe.__text_signature__ == '(probe, n=7, label="none", rate=None)'
assert m.describe(p) == ([0, 7], {"none": -1.0})
assert m.describe(p, 3, "x", 0.5) == ([0, 3], {"x": 0.5})
assert m.describe(rate=None, probe=p, label="é") == ([0, 7], {"é": -1.0})
assert m.describe(p, True, rate=2) == ([0, 1], {"none": 2.0})

def error_of(*args, **kwargs):
    try:
        m.describe(*args, **kwargs)
    except BaseException as error:
        return type(error), str(error)
    raise AssertionError("no error")

assert error_of() == (TypeError, "describe() missing 1 required positional argument: 'probe'")
assert error_of(p, 1, "x", 0.5, 9) == (TypeError, "describe() takes from 1 to 4 positional arguments but 5 were given")
assert error_of(5) == (TypeError, "argument 'probe': 'int' object cannot be converted to 'Probe'")
assert error_of(p, label=5) == (TypeError, "argument 'label': 'int' object cannot be converted to 'PyString'")
assert error_of(p, None)[0] is TypeError and error_of(p, None)[1].startswith("argument 'n': ")
assert error_of(p, label=None)[1] == "argument 'label': 'NoneType' object cannot be converted to 'PyString'"
assert error_of(p, label="\ud800")[0] is UnicodeEncodeError
assert error_of(p, rate="x")[1].startswith("argument 'rate': ")

class StrSubclass(str):
    pass
assert m.describe(p, label=StrSubclass("s")) == ([0, 7], {"s": -1.0})

# The probe is held shared while the later arguments convert: reading it is
# fine, an exclusive use is refused.
class Reads:
    def __index__(self):
        return m.describe(p)[0][0] + 10
assert m.describe(p, Reads()) == ([0, 10], {"none": -1.0})
class Takes:
    def __index__(self):
        p.count()
        return 0
assert error_of(p, Takes()) == (RuntimeError, "Already borrowed")
assert p.count() == 1
)py"));
}

// Both calling conventions of a number method: exact ints and floats by
// position take the short cut, everything else the general road, and the two
// agree with each other and with keywords on every argument.
TEST(BindingLayer, NumberMethodsAgreeInBothConventions) {
    // All sixteen cases must end identically through both conventions. Numbers follow place's
    // formula: place(0.5, 3) stores 3*100 + 5 = 305, and Real() with Index() gives 2*100 + 5 =
    // 205.
    EXPECT_TRUE(run_python(R"py(
import sys
p = m.new_probe()
class Index:
    def __index__(self):
        return 2
class Real:
    def __float__(self):
        return 0.5
class Takes:
    def __index__(self):
        p.place(0.0, 1)
        return 0
def outcome(method, *args, **kwargs):
    try:
        getattr(p, method)(*args, **kwargs)
    except BaseException as error:
        return type(error), str(error).replace("place_by_tuple", "place")
    return m.describe(p)[0][0]
cases = [((0.5, 3), {}), ((1, 2), {}), ((True, Index()), {}), ((Real(), True), {}), ((0.5,), {"q": 4}),
         ((), {"q": 4, "theta": 0.5}), ((0.5, -1), {}), ((0.5, 2**64), {}), ((10**400, 1), {}), (("x", 1), {}),
         ((0.5, 1.0), {}), ((0.5,), {}), ((0.5, 1, 2), {}), ((0.5, 1), {"theta": 1}), ((0.5, 1), {"r": 1}),
         ((0.5, Takes()), {})]
for args, kwargs in cases:
    fast, by_tuple = outcome("place", *args, **kwargs), outcome("place_by_tuple", *args, **kwargs)
    assert fast == by_tuple, (args, kwargs, fast, by_tuple)
    if not kwargs and len(args) == 2:
        assert outcome("place", theta=args[0], q=args[1]) == fast, (args, fast)
assert outcome("place", 0.5, 3) == 305 and outcome("place", Real(), Index()) == 205
assert outcome("place", 0.5, Takes()) == (RuntimeError, "Already borrowed")
assert (m.Probe.place.__text_signature__, m.Probe.place.__doc__) == ("($self, theta, q)", None)
)py"));
}

TEST(BindingLayer, InternalFaultBecomesPanicExceptionAndReleasesTheBorrow) {
    ::testing::internal::CaptureStderr();
    const bool passed = run_python(R"py(
probe = m.new_probe()
try:
    try:
        probe.fault()
    except Exception:
        raise AssertionError("an Exception handler caught the fault")
except BaseException as error:
    panic = error
cls = type(panic)
assert (cls.__module__, cls.__name__) == ("pyo3_runtime", "PanicException"), cls
assert cls.__bases__ == (BaseException,)
assert panic.args == ("probe fault",)
# The exclusive borrow was released on the way out.
assert probe.count() == 2
try:
    m.new_probe().fault()
except BaseException as again:
    assert type(again) is cls  # made once, then reused
)py");
    // The report must name the fault's message and this source file, showing the fault recorded
    // where it was raised.
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(passed);
    EXPECT_NE(report.find("probe fault"), std::string::npos) << report;
    EXPECT_NE(report.find("binding_test.cpp:"), std::string::npos) << report;
}

TEST(BindingLayer, AllocationFailureBecomesMemoryError) {
    EXPECT_TRUE(run_python(R"py(
probe = m.new_probe()
try:
    probe.exhaust()
except MemoryError:
    pass
else:
    raise AssertionError("no MemoryError")
assert probe.count() == 2
)py"));
}

// Calls make_class directly, bypassing ClassOf, to reach the path where the interpreter refuses
// the type.
TEST(BindingLayer, RefusedClassBecomesRuntimeErrorWithCause) {
    ClassSpecification spec;
    spec.name = "Broken";
    spec.basic_size = sizeof(Instance<Probe>);
    spec.release = &release_instance<Probe>;
    // A method both class and static: the interpreter refuses the class.
    spec.methods = {{"both", detail::as_cfunction(&function_entry<kNewProbe, &new_probe>),
                     METH_VARARGS | METH_KEYWORDS | METH_CLASS | METH_STATIC, nullptr}};
    Result<PyTypeObject*> made = make_class(std::move(spec));
    // ASSERT stops the test so the error() calls below never run on a successful result.
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().type(), PyExc_RuntimeError);
    EXPECT_EQ(made.error().text(), "An error occurred while initializing class Broken");
    Ref cause = made.error().cause();
    ASSERT_TRUE(cause);
    // The interpreter's ValueError is kept as the cause of the RuntimeError rather than discarded.
    EXPECT_TRUE(PyErr_GivenExceptionMatches(cause.get(), PyExc_ValueError));
}

}  // namespace
}  // namespace palvek::py
