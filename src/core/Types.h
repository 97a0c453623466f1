// Fixed-width integer names and the engine's growable arrays of plain elements.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Growable array of trivially copyable elements {data, capacity, size}. The size is set by the user.
template <class T>
struct cArray {
    T* data = nullptr;
    u32 capacity = 0;
    u32 size = 0;

    cArray() = default;
    cArray(const cArray&) = delete;
    cArray& operator=(const cArray&) = delete;
    ~cArray() { std::free(data); }

    // Grows to exactly n elements, keeping the old ones; reserve(0) frees the block.
    void reserve(u32 n) {
        if (n == 0) {
            std::free(data);
            data = nullptr;
            capacity = 0;
            size = 0;
            return;
        }
        if (capacity >= n) return;
        T* block = static_cast<T*>(std::malloc(sizeof(T) * n));
        if (!block) throw std::bad_alloc();
        if (data && capacity) std::memcpy(block, data, sizeof(T) * capacity);
        std::free(data);
        data = block;
        capacity = n;
    }
    T& operator[](u32 i) { return data[i]; }
    const T& operator[](u32 i) const { return data[i]; }
};

// Byte buffer {data, capacity} of the memory streams.
struct cByteArray {
    u8* data = nullptr;
    u32 capacity = 0;

    cByteArray() = default;
    cByteArray(const cByteArray&) = delete;
    cByteArray& operator=(const cByteArray&) = delete;
    ~cByteArray() { std::free(data); }

    void reserve(u32 n) {
        if (n == 0) {
            std::free(data);
            data = nullptr;
            capacity = 0;
            return;
        }
        if (n <= capacity) return;
        u8* block = static_cast<u8*>(std::malloc(n));
        if (!block) throw std::bad_alloc();
        if (data && capacity) std::memcpy(block, data, capacity);
        std::free(data);
        data = block;
        capacity = n;
    }
};
