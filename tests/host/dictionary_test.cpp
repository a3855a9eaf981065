/*
 * Pins down how the host's dictionary stores typed values under text keys. Values go in through
 * Put with a type and a size, and come out through Get only when the type matches. Keys, TypeOf
 * and Text look at the stored state directly, which shows that refused values leave nothing behind
 * and that replaced ones keep their place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/dictionary.h"
#include "platform/host/host.h"

namespace zel::host {
namespace {

class DictionaryTest : public ::testing::Test {
 protected:
  Host host;
  // Adopt takes over the reference the new object starts with. The host is declared first, so it
  // is destroyed after the dictionary that refers to it.
  Ref<DictionaryObject> dictionary = Ref<DictionaryObject>::Adopt(new DictionaryObject(host));
};

TEST_F(DictionaryTest, ValuesComeBackWithTheirType) {
  int32_t number = -7;
  double seconds = 1.5;
  const uint8_t block[3] = {1, 2, 3};
  ASSERT_EQ(dictionary->Put(kTypeInt32, &number, 4, "n"), 0u);
  ASSERT_EQ(dictionary->Put(kTypeFloat64, &seconds, 8, "t"), 0u);
  // A size of 0 takes the text up to its terminator, trailing space included. A size of 3 on
  // "abcdef" stores just "abc".
  ASSERT_EQ(dictionary->Put(kTypeText, "ZEL ", 0, "s"), 0u);
  ASSERT_EQ(dictionary->Put(kTypeText, "abcdef", 3, "cut"), 0u);
  ASSERT_EQ(dictionary->Put(kTypeBytes, block, 3, "b"), 0u);

  int32_t n = 0;
  double t = 0;
  char s[8] = {};
  uint8_t b[3] = {};
  EXPECT_EQ(dictionary->Get(kTypeInt32, &n, 4, "n"), 0u);
  EXPECT_EQ(n, -7);
  EXPECT_EQ(dictionary->Get(kTypeFloat64, &t, 8, "t"), 0u);
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(dictionary->Get(kTypeText, s, sizeof s, "s"), 0u);
  EXPECT_STREQ(s, "ZEL ");
  EXPECT_EQ(dictionary->Text("cut"), "abc");
  EXPECT_EQ(dictionary->Get(kTypeBytes, b, 3, "b"), 0u);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 3), std::vector<uint8_t>({1, 2, 3}));
  // Keys come back in the order they were first put.
  EXPECT_EQ(dictionary->Keys(), std::vector<std::string>({"n", "t", "s", "cut", "b"}));
}

TEST_F(DictionaryTest, GetRefusesWhatItCannotAnswer) {
  int32_t number = 5;
  dictionary->Put(kTypeInt32, &number, 4, "n");
  double d = 0;
  int32_t i = 0;
  // Each row spoils one thing about a Get that would otherwise succeed, so the error can be traced
  // to that argument.
  struct Case {
    const char* name;
    Result expected;
    uint32_t type;
    void* buffer;
    uint32_t size;
    const char* key;
  } cases[] = {
      {"missing key", ErrNotFound, kTypeInt32, &i, 4, "other"},
      {"another type", ErrInvalidArgument, kTypeFloat64, &d, 8, "n"},
      {"buffer too small", ErrInvalidArgument, kTypeInt32, &i, 2, "n"},
      {"no key", ErrInvalidArgument, kTypeInt32, &i, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dictionary->Get(c.type, c.buffer, c.size, c.key), c.expected);
  }
}

TEST_F(DictionaryTest, PutRefusesMalformedValues) {
  int32_t number = 1;
  struct Case {
    const char* name;
    Result expected;
    uint32_t type;
    uint32_t size;
  } cases[] = {
      {"int32 of size 8", ErrInvalidArgument, kTypeInt32, 8},
      {"float64 of size 4", ErrInvalidArgument, kTypeFloat64, 4},
      {"unknown type", ErrNotSupported, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dictionary->Put(c.type, &number, c.size, "k"), c.expected);
  }
  EXPECT_TRUE(dictionary->Keys().empty());
}

TEST_F(DictionaryTest, PutReplacesInPlaceAndTextIsCutToTheBuffer) {
  int32_t first = 1;
  dictionary->Put(kTypeInt32, &first, 4, "a");
  dictionary->Put(kTypeText, "x", 0, "b");
  // Replacing the integer with text changes the type but not the position: "a" still comes before
  // "b".
  dictionary->Put(kTypeText, "longer text", 0, "a");
  EXPECT_EQ(dictionary->Keys(), std::vector<std::string>({"a", "b"}));
  EXPECT_EQ(dictionary->TypeOf("a"), kTypeText);
  // Five bytes hold four characters and the terminator, so "longer text" comes back as "long".
  // Short text buffers still succeed, unlike the 2-byte buffer for an int32 above.
  char small[5];
  EXPECT_EQ(dictionary->Get(kTypeText, small, sizeof small, "a"), 0u);
  EXPECT_STREQ(small, "long");
}

}  // namespace
}  // namespace zel::host
