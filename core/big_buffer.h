// Large result buffers (hundreds of megabytes): huge pages asked for (core/huge_pages.h), and
// their pages faulted in from all threads at once.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include <tbb/parallel_for.h>

#include "core/huge_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tvl {

// Faults the pages of a fresh allocation in from all threads at once, so that the one thread
// that then writes its first values (a string's or vector's resize) finds them present. A hint
// only: without kernel support the pages come in on first touch as usual. Works in small pieces
// and gives up, returning false, as soon as `stop()` says so.
template <class Stop>
bool populate_in_parallel(const void* data, std::size_t bytes, Stop&& stop) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // One huge page a piece: faulting one in may have to compact memory first, which on a busy
    // machine takes milliseconds, and a newer request waits for the piece in hand.
    constexpr std::uintptr_t piece = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + 4095) & ~std::uintptr_t{4095};
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~std::uintptr_t{4095};
    if (end <= begin || end - begin < 4 * piece) return !stop();
    std::atomic<bool> stopped{false};
    tbb::parallel_for(begin, end, piece, [&](std::uintptr_t at) {
        if (stopped.load(std::memory_order_relaxed)) return;
        if (stop()) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        madvise(reinterpret_cast<void*>(at), std::min(piece, end - at), MADV_POPULATE_WRITE);
    });
    return !stopped.load();
#else
    (void)data;
    (void)bytes;
    return !stop();
#endif
}

// Gives the whole pages inside a range whose contents are no longer needed back to the system;
// the range stays valid and reads as zeros until written again. Used on buffers that keep their
// address (a vector's tail past its size, rows held elsewhere for a while), so that the peak of
// a large computation is not the sum of every phase's buffers.
inline void release_pages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_DONTNEED)
    constexpr std::uintptr_t page = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    (void)data;
    (void)bytes;
#endif
}

// Gives back only the whole huge (2 MiB) pages inside a range, so that none of them is broken
// up and the range's pages come back huge when it is written again. Returns how many bytes from
// `data` on are done with: up to the last huge page boundary in the range, or none.
inline std::size_t release_huge_pages(std::byte* data, std::size_t bytes) {
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const auto begin = (from + huge - 1) & ~(huge - 1);
    const auto end = (from + bytes) & ~(huge - 1);
    if (end <= begin) return 0;
    release_pages(reinterpret_cast<void*>(begin), end - begin);
    return end - from;
}

// Scratch of `n` elements that goes back to the system as soon as it is freed, whatever its size,
// with huge pages advised; not zeroed first. The C library keeps freed blocks below a size it
// raises by itself, so such scratch would stay in the process and add to the peak of whatever
// runs next.
template <class T>
class MappedScratch {
    static_assert(std::is_trivially_default_constructible_v<T>, "would be initialised element by element");

public:
    MappedScratch() = default;
    explicit MappedScratch(std::size_t n) : bytes_(n * sizeof(T)) {
#if defined(__linux__)
        void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        advise_huge_pages(data_, bytes_);
#else
        data_ = new T[n];
#endif
    }
    MappedScratch(const MappedScratch&) = delete;
    MappedScratch& operator=(const MappedScratch&) = delete;
    MappedScratch& operator=(MappedScratch&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(bytes_, o.bytes_);
        return *this;
    }
    ~MappedScratch() {
        if (data_ == nullptr) return;
#if defined(__linux__)
        munmap(data_, bytes_);
#else
        delete[] data_;
#endif
    }

    T* get() const { return data_; }

private:
    T* data_ = nullptr;
    std::size_t bytes_ = 0;
};

// Reserves room for `n` elements of a vector or string and advises huge pages on it.
template <class Container>
void reserve_big(Container& c, std::size_t n) {
    c.reserve(n);
    advise_huge_pages(c.data(), c.capacity() * sizeof(*c.data()));
}

// Scratch of `n` elements whose every element is written before it is read: not zeroed first.
template <class T>
std::unique_ptr<T[]> scratch_array(std::size_t n) {
    static_assert(std::is_trivially_default_constructible_v<T>, "would be initialised element by element");
    auto a = std::make_unique_for_overwrite<T[]>(n);
    advise_huge_pages(a.get(), n * sizeof(T));
    return a;
}

}  // namespace tvl
