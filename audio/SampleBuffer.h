#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorella {

/// An allocator whose new elements are left uninitialised (for trivial types),
/// so that a buffer of a whole song is first written, and its pages first
/// touched, by the threads that fill it rather than by one thread zeroing it.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

/// Samples, peaks or gains of a whole song; resize leaves new elements unset.
template <class T>
using SampleBuffer = std::vector<T, UninitialisedAllocator<T>>;

}  // namespace vorella
