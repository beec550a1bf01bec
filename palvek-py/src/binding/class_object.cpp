/*
 * Builds Python classes at run time from a ClassSpecification through PyType_FromSpec, under the
 * qualified name builtins.<name>. slots_of turns the specification into the slot array, with
 * refuse_construction as tp_new when no constructor is given, so calling such a class raises
 * TypeError. make_class keeps the specification and the name alive for the process. If the
 * interpreter refuses the type, make_class wraps the interpreter's error as the cause of a
 * RuntimeError naming the class.
 */
#include "palvek/py/class_object.hpp"

#include <memory>

#include "palvek/py/call.hpp"

namespace palvek::py {
namespace {

std::string class_name_of(PyTypeObject* type) {
    Ref name = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__name__"));
    // A missing __name__ is no error here: it is cleared so the message can still be built.
    if (!name) {
        PyErr_Clear();
        return "<unknown>";
    }
    return text_of(name.get());
}

PyObject* refuse_construction(PyTypeObject* type, PyObject*, PyObject*) {
    return guarded([&]() -> Result<Ref> {
        // For the RunResult class, for example, this reads "No constructor defined for RunResult".
        return std::unexpected(type_error("No constructor defined for " + class_name_of(type)));
    });
}

// A slot array for PyType_FromSpec, terminated by {0, nullptr}.
std::vector<PyType_Slot> slots_of(const ClassSpecification& spec, const std::string& doc) {
    std::vector<PyType_Slot> slots;
    slots.push_back({Py_tp_doc, const_cast<char*>(doc.c_str())});
    // Installed unconditionally, so each specification has to supply release.
    slots.push_back({Py_tp_dealloc, reinterpret_cast<void*>(spec.release)});
    slots.push_back({Py_tp_new, reinterpret_cast<void*>(spec.construct ? spec.construct : &refuse_construction)});
    if (spec.repr) slots.push_back({Py_tp_repr, reinterpret_cast<void*>(spec.repr)});
    if (spec.length) slots.push_back({Py_mp_length, reinterpret_cast<void*>(spec.length)});
    if (!spec.methods.empty()) slots.push_back({Py_tp_methods, const_cast<PyMethodDef*>(spec.methods.data())});
    if (!spec.getters.empty()) slots.push_back({Py_tp_getset, const_cast<PyGetSetDef*>(spec.getters.data())});
    slots.push_back({0, nullptr});
    return slots;
}

}  // namespace

Result<PyTypeObject*> make_class(ClassSpecification specification) {
    // The interpreter keeps pointers into the name and the tables for as long
    // as the class lives, which is the rest of the process.
    auto* kept = new ClassSpecification(std::move(specification));
    // The interpreter reads an all-null entry as the end of each table; the kept copy adds it, so
    // the caller's tables need none.
    kept->methods.push_back({nullptr, nullptr, 0, nullptr});
    kept->getters.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    // emplace_back on a deque never moves earlier elements, so the c_str of each name already
    // handed out stays valid as more classes are made.
    static std::deque<std::string> type_names;
    const std::string& type_name = type_names.emplace_back("builtins." + kept->name);
    std::vector<PyType_Slot> slots = slots_of(*kept, kept->doc);
    // Item size 0: every instance has the fixed basic_size.
    PyType_Spec spec{type_name.c_str(), kept->basic_size, 0, Py_TPFLAGS_DEFAULT, slots.data()};
    PyObject* type = PyType_FromSpec(&spec);
    if (!type) {
        Error cause = Error::fetch();
        const std::string text = "An error occurred while initializing class " + kept->name;
        Ref error = Ref::steal(PyObject_CallFunction(PyExc_RuntimeError, "s", text.c_str()));
        if (!error) return fetched();
        // The interpreter's own error becomes __cause__; PyException_SetCause steals the reference
        // that release hands over.
        PyException_SetCause(error.get(), cause.object().release());
        return std::unexpected(Error::of_exception(std::move(error)));
    }
    return reinterpret_cast<PyTypeObject*>(type);
}

}  // namespace palvek::py
