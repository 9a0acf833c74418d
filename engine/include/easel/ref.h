// Intrusive reference counting for engine objects (nodes, actions, textures, requests).
//
// An object derived from Ref starts with a count of zero; the first Ptr<T> that takes it makes
// the count one, and the last Ptr<T> that lets go deletes it. Raw pointers are non-owning.
// Single-threaded except where a class says otherwise (HTTP requests cross threads and use the
// atomic count).
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace easel {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() const { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() const {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    [[nodiscard]] int referenceCount() const { return refs_.load(std::memory_order_relaxed); }

  protected:
    Ref() = default;
    virtual ~Ref() = default;

  private:
    mutable std::atomic<int> refs_{0};
};

// An owning handle. Copying retains, destruction releases.
template <class T>
class Ptr {
  public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : p_(p) {  // NOLINT: implicit from a raw pointer adopts it, as with make().
        if (p_) p_->retain();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    // Upcasts only; a downcast goes through ptrCast, which checks the type.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ptr(const Ptr<U>& o)
        : Ptr(static_cast<T*>(o.get())) {}  // NOLINT: implicit upcast
    ~Ptr() { reset(); }

    Ptr& operator=(Ptr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }
    [[nodiscard]] T* get() const { return p_; }
    T* operator->() const {
        assert(p_);
        return p_;
    }
    T& operator*() const {
        assert(p_);
        return *p_;
    }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ptr& o) const { return p_ == o.p_; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

// The one way app code makes a reference-counted object.
template <class T, class... Args>
Ptr<T> make(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

template <class T, class U>
Ptr<T> ptrCast(const Ptr<U>& p) {
    return Ptr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace easel
