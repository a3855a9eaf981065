// Names in JSON: what is UTF-8 stays as it is, each byte that is not is the
// replacement character, so a file name in another encoding still makes
// JSON that every reader takes; the error lines keep the name's own bytes.
#include <gtest/gtest.h>

#include <string>

#include "tools/zelhost/text/text_fields.h"

#if !defined(_WIN32)
#include "tests/tools/script_folder.h"
#endif

namespace {

struct Case {
  const char* what;
  std::string in;
  std::string out;  // between the quotes
};

TEST(JsonString, KeepsUtf8AndReplacesWhatIsNot) {
  const Case cases[] = {
      {"plain", "speech.zel", "speech.zel"},
      {"quote, backslash, control", "a\"b\\c\n", "a\\\"b\\\\c\\u000a"},
      {"two-, three- and four-byte characters", "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5",
       "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
      {"a byte 0xFF", "ok\xFF.zel", "ok\\uFFFD.zel"},
      {"Latin-1", "caf\xE9.zel", "caf\\uFFFD.zel"},
      {"a stray continuation byte", "\x80x", "\\uFFFDx"},
      {"an overlong form", "\xC0\xAF", "\\uFFFD\\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", "\\uFFFD\\uFFFD\\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\uFFFD\\uFFFD\\uFFFD\\uFFFD"},
      {"cut short at the end", "x\xE2\x82", "x\\uFFFD\\uFFFD"},
      {"cut short by a plain byte", "\xE2\x82x", "\\uFFFD\\uFFFDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::tool::JsonString(c.in), "\"" + c.out + "\"") << c.what;
}

#if !defined(_WIN32)
class JsonNamesTest : public zel::testing::ScriptFolderTest {
 protected:
  JsonNamesTest() : ScriptFolderTest("zelhost-json-names") {}
};

// A file that is read and one that fails, both named with a byte 0xFF.
TEST_F(JsonNamesTest, AFileNameThatIsNotUtf8) {
  ASSERT_EQ(Shell("cp \"$SAMPLES/speech-ima.zel\" $'ok\\xff.zel'; printf 'no sound' > $'bad\\xff.zel'\n"
                  "\"$ZELHOST\" info --json $'ok\\xff.zel' $'bad\\xff.zel' > out.json; echo $? > code"),
            0)
      << Errors();
  EXPECT_EQ(File("code"), "1\n");
  const std::string json = File("out.json");
  EXPECT_EQ(json.find('\xFF'), std::string::npos) << json;
  EXPECT_NE(json.find("{\"file\": \"ok\\uFFFD.zel\", \"codec\": "), std::string::npos) << json;
  EXPECT_NE(json.find("{\"file\": \"bad\\uFFFD.zel\", \"error\": \"not a RIFF/WAVE file"), std::string::npos)
      << json;
  EXPECT_NE(Errors().find("zelhost: bad\xFF.zel: not a RIFF/WAVE file"), std::string::npos) << Errors();
}
#endif

}  // namespace
