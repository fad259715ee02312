#pragma once
// Gives the pages of freed blocks back to the system. The allocator keeps
// them when they lie between live blocks, so a process that once held a
// large report goes on weighing what it weighed then. The call walks the
// whole heap: make it after something large was freed, never per call.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tamrix::support {

inline void give_back_freed_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tamrix::support
