// A value that the game thread and the window thread both read and write without a
// lock: positions, velocities, counts, the score, the mode, flags. It is one atomic
// word, loaded and stored whole with relaxed order; nothing orders on it, so the
// arithmetic the game does with it is exactly what it would do with a plain field.
#pragma once

#include <atomic>

template <typename T>
class CSharedWord {
public:
    static_assert(std::atomic<T>::is_always_lock_free, "a shared word must be one machine word");

    constexpr CSharedWord(T value = T{}) noexcept : m_value(value) {}
    CSharedWord(const CSharedWord&) = delete;
    CSharedWord& operator=(const CSharedWord&) = delete;

    operator T() const noexcept { return m_value.load(std::memory_order_relaxed); }
    T Get() const noexcept { return m_value.load(std::memory_order_relaxed); }
    CSharedWord& operator=(T value) noexcept {
        m_value.store(value, std::memory_order_relaxed);
        return *this;
    }
    T Exchange(T value) noexcept { return m_value.exchange(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};
