#ifndef ZEL_COUNTED_REF_H
#define ZEL_COUNTED_REF_H

/* C++ only: a holder of one counted reference on any object of the contract,
 * for hosts and modules alike. Nothing is declared for C. */

#ifdef __cplusplus
#include <utility>

namespace zel {

// One counted reference on a host or module object, given back when the
// holder goes or is Reset. It never throws, so the module's code, built
// without exceptions, holds its references in it.
template <class T>
class CountedRef {
 public:
  CountedRef() = default;
  CountedRef(const CountedRef&) = delete;
  CountedRef& operator=(const CountedRef&) = delete;
  CountedRef(CountedRef&& other) noexcept : object_(other.Detach()) {}
  CountedRef& operator=(CountedRef&& other) noexcept {
    if (this != &other) {
      T* taken = other.Detach();
      Reset();
      object_ = taken;
    }
    return *this;
  }
  ~CountedRef() { Reset(); }

  // Takes over a reference the caller already owns.
  static CountedRef Adopt(T* object) {
    CountedRef ref;
    ref.object_ = object;
    return ref;
  }
  // Takes a reference of its own.
  static CountedRef Share(T* object) {
    if (object != nullptr) object->AddRef();
    return Adopt(object);
  }

  // Holds object instead, with a reference of its own. The new reference is
  // taken before the old one goes, so replacing an object with itself keeps it.
  void Replace(T* object) {
    if (object != nullptr) object->AddRef();
    T* old = std::exchange(object_, object);
    if (old != nullptr) old->Release();
  }

  // Gives the reference back, if one is held. The field is cleared first,
  // so a Release that reaches back into the holder finds it empty.
  void Reset() {
    if (T* object = std::exchange(object_, nullptr)) object->Release();
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  T* Detach() { return std::exchange(object_, nullptr); }

  // For an out-parameter that receives a new reference. Whatever was held is
  // given back first; on failure the callee may still have stored something,
  // which the holder then owns and releases.
  T** Put() {
    Reset();
    return &object_;
  }
  void** PutVoid() {
    Reset();
    return reinterpret_cast<void**>(&object_);
  }

 private:
  T* object_ = nullptr;
};

}  // namespace zel
#endif

#endif
