// The C++ view as a C++11 host uses it: identifiers built, compared and
// tested at compile time, record fields read at compile time. Compiled as
// C++11 (see CMakeLists.txt); it fails to build when the view needs more.
#include <zel/zel.h>

namespace {

static_assert(zel::IID_SoundReader == zel::IID_SoundReader, "an ID equals itself");
static_assert(zel::IID_SoundReceptor != zel::IID_SoundStreamReceptor, "IDs differing in one byte");
static_assert(zel::NullId.IsNull() && !zel::ZelDecoder.IsNull(), "the null ID");
static_assert(zel::Guid::Make(0x0D28C354, 0x1AD0, 0x11D0, 0xA4, 0x29, 0x00, 0x05, 0x02, 0xE8,
                              0x58, 0x10) == zel::IID_SoundStream,
              "an ID made from its written form");
static_assert(zel::Guid(ZelIID_SoundWriter) == zel::IID_SoundWriter, "an ID of the C view");

constexpr zel::Le32 kLe32 = {{0x01, 0x02, 0x03, 0x04}};
constexpr zel::LeS16 kMinusTwo = {{0xFE, 0xFF}};
static_assert(kLe32 == 0x04030201u, "a little-endian field");
static_assert(kMinusTwo == -2, "a signed little-endian field");

}  // namespace

int ZelCxx11ViewUsed() {
  zel::Guid none{};
  zel::Le16 code = {{0, 0}};
  code = 0x1234;
  return none.IsNull() && code == 0x1234 && zel::ResultName(zel::ErrBadFormat) != nullptr ? 0 : 1;
}
