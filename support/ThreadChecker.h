// Hand-overs the thread checker cannot see. glib's main loop passes data from the worker
// to the window thread under locks of its own that the checker does not watch, so a
// handed-over object would look raced. The sender marks it handed over just before
// passing it on, the receiver marks it taken over first thing; outside checker builds
// both are nothing.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define TOLVESK_THREAD_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLVESK_THREAD_CHECKER 1
#endif
#endif

#ifdef TOLVESK_THREAD_CHECKER
#include <sanitizer/tsan_interface.h>
#endif

inline void MarkHandedOver([[maybe_unused]] void* pObject) {
#ifdef TOLVESK_THREAD_CHECKER
    __tsan_release(pObject);
#endif
}

inline void MarkTakenOver([[maybe_unused]] void* pObject) {
#ifdef TOLVESK_THREAD_CHECKER
    __tsan_acquire(pObject);
#endif
}
