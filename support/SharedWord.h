// A value both the game thread and the window thread read and write without a lock: one
// atomic word with relaxed order, so the game's arithmetic is what a plain field would do.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <type_traits>

namespace shared_word_detail {

// Numbers are kept as themselves; a small plain struct (a point) is kept as the unsigned
// integer of its size, so every compiler handles it inline as one machine word.
template <typename T>
struct SStorage {
    using Type = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
};
template <typename T>
requires std::is_arithmetic_v<T>
struct SStorage<T> {
    using Type = T;
};

} // namespace shared_word_detail

template <typename T>
class CSharedWord {
    using Storage = typename shared_word_detail::SStorage<T>::Type;
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) == sizeof(Storage),
                  "a shared word must be one machine word");
    static_assert(std::atomic<Storage>::is_always_lock_free,
                  "a shared word must be one machine word");

public:
    constexpr CSharedWord(T value = T{}) noexcept : m_value(ToStorage(value)) {}
    CSharedWord(const CSharedWord&) = delete;
    CSharedWord& operator=(const CSharedWord&) = delete;

    operator T() const noexcept { return Get(); }
    T Get() const noexcept { return FromStorage(m_value.load(std::memory_order_relaxed)); }
    CSharedWord& operator=(T value) noexcept {
        m_value.store(ToStorage(value), std::memory_order_relaxed);
        return *this;
    }

private:
    static constexpr Storage ToStorage(T value) noexcept {
        if constexpr (std::is_same_v<T, Storage>)
            return value;
        else
            return std::bit_cast<Storage>(value);
    }
    static constexpr T FromStorage(Storage value) noexcept {
        if constexpr (std::is_same_v<T, Storage>)
            return value;
        else
            return std::bit_cast<T>(value);
    }

    std::atomic<Storage> m_value;
};
