// Linked into each shared object that carries its own copy of the C++
// runtime. That copy allocates a pool for exceptions thrown when memory runs
// out as the object loads, and nothing frees it when the object is unloaded:
// a host that loads and unloads the object would lose the pool (72 KiB) each
// time. The runtime's own function for giving it back is called as the
// object goes.
//
// The reference is weak, so it pulls no pool into an object that has none,
// and hidden, so it can only ever name this object's copy, never the pool of
// a runtime the host shares with others.
namespace __gnu_cxx {
__attribute__((weak, visibility("hidden"))) void __freeres();
}

namespace {

__attribute__((destructor)) void GiveBackRuntimePool() {
  if (__gnu_cxx::__freeres) __gnu_cxx::__freeres();
}

}  // namespace
