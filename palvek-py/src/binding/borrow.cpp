/*
 * The RuntimeErrors given when a borrow collides with one already held.
 */
#include "palvek/py/borrow.hpp"

namespace palvek::py {

Error already_mutably_borrowed() { return runtime_error("Already mutably borrowed"); }
Error already_borrowed() { return runtime_error("Already borrowed"); }

}  // namespace palvek::py
