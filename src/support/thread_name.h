#pragma once
// Names the calling thread as the system's tools show it (top -H, /proc's
// task comm), so that a wake-up or a busy thread can be told apart from the
// others. At most 15 characters are kept.
#include <pthread.h>

namespace tamrix::support {

inline void name_this_thread(const char* name) {
#if defined(__APPLE__)
  pthread_setname_np(name);
#elif defined(__linux__)
  pthread_setname_np(pthread_self(), name);
#else
  (void)name;
#endif
}

}  // namespace tamrix::support
