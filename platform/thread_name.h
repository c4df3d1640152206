// Names a thread as debuggers, profilers and `top -H` show it. A hint only: where the system has
// no such name (or the name is longer than it keeps) nothing else changes.
#pragma once

#include <thread>

#if defined(__linux__)
#include <pthread.h>
#endif

namespace tvl {

inline void name_thread(std::thread& thread, const char* name) {
#if defined(__linux__)
    pthread_setname_np(thread.native_handle(), name);
#else
    (void)thread;
    (void)name;
#endif
}

}  // namespace tvl
