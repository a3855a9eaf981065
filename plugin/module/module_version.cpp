// The module's version, where a program that only has the file can find it:
// a marker in the module's read-only data, kept by the compiler and the
// linker (which drops unreached sections) though nothing in the module reads
// it. It is no export.
#include <zel/version.h>

namespace zel {
namespace {

#if defined(__GNUC__) && defined(__ELF__)
__attribute__((used, retain))
#elif defined(__GNUC__)
__attribute__((used))
#endif
const char kModuleVersionMarker[] = "zelimport-version: " ZEL_VERSION_STRING;

}  // namespace
}  // namespace zel
