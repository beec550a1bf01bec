#pragma once

#include <cstddef>

namespace palvek {

// Asks the kernel to back the 2 MiB-aligned part of [data, data + bytes) with
// transparent huge pages before it is first touched: a state of tens of MiB
// then costs a few dozen page faults instead of thousands. Only a hint: it
// changes no value and may be ignored (or not exist on this system).
void advise_huge_pages(void* data, std::size_t bytes);

}  // namespace palvek
