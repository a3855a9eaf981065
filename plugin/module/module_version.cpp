// The module's version, where a program that only has the file can find it:
// a marker in the module's read-only data, kept by the compiler though
// nothing in the module reads it. It is no export.
#ifndef ZEL_VERSION
#error "ZEL_VERSION is the project's version, given by the build"
#endif

namespace zel {
namespace {

#if defined(__GNUC__)
__attribute__((used))
#endif
const char kModuleVersionMarker[] = "zelimport-version: " ZEL_VERSION;

}  // namespace
}  // namespace zel
