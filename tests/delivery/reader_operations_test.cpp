/*
 * Checks the reader's calls around Push: the receptor kinds it lists, the operations it declines,
 * its property dictionaries and its hold on the source. Output variables start with values a
 * correct answer would not leave, or would have to leave, so a missing or unwanted write shows.
 * Reference counts tell whether the reader kept an object it was given.
 */
#include <gtest/gtest.h>

#include "platform/host/dictionary.h"
#include "reader_fixture.h"

namespace zel {
namespace {

using testing::ReaderTest;

TEST_F(ReaderTest, ListsItsTwoReceptorKinds) {
  uint32_t count = 0;
  EXPECT_EQ(reader->CountReceptorKinds(&count), Ok);
  EXPECT_EQ(count, 2u);
  Guid kind{};
  EXPECT_EQ(reader->GetReceptorKind(0, &kind), Ok);
  EXPECT_EQ(kind, IID_SoundReceptor);
  EXPECT_EQ(reader->GetReceptorKind(1, &kind), Ok);
  EXPECT_EQ(kind, IID_SoundStreamReceptor);
  // Neither of the two listed kinds, so a write by the failing calls below would be seen.
  kind = ZelImporter;
  EXPECT_EQ(reader->GetReceptorKind(2, &kind), ErrNotSupported);
  EXPECT_EQ(reader->GetReceptorKind(0xFFFFFFFF, &kind), ErrNotSupported);
  EXPECT_EQ(kind, ZelImporter) << "left as it was";
}

TEST_F(ReaderTest, UnsupportedOperationsClearWhatTheyGiveBack) {
  uint32_t value = 7;
  uint8_t flag = 9;
  EXPECT_EQ(reader->UnsupportedLookup(1, &value), ErrNotSupported);
  EXPECT_EQ(value, 0u);
  value = 7;
  EXPECT_EQ(reader->UnsupportedGet(&value), ErrNotSupported);
  EXPECT_EQ(value, 0u);
  value = 7;
  EXPECT_EQ(reader->UnsupportedGetFlagged(1, &flag, &value), ErrNotSupported);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(reader->UnsupportedSet(3), ErrNotSupported);
  EXPECT_EQ(reader->IgnoredPair(0, 0), StatusIgnored);
  EXPECT_EQ(reader->IgnoredPair(0xFFFFFFFF, 12), StatusIgnored);
}

TEST_F(ReaderTest, PropertiesAreFreshEveryTimeAndNeverKept) {
  auto kept = host::Ref<host::DictionaryObject>::Adopt(new host::DictionaryObject(host));
  EXPECT_EQ(reader->SetProperties(kept.Get()), Ok);
  // Both dictionaries stay alive until the comparison, so different addresses mean different
  // objects and not one address used again.
  host::Ref<Dictionary> first, second;
  EXPECT_EQ(reader->GetProperties(first.Put()), Ok);
  EXPECT_EQ(reader->GetDefaultProperties(second.Put()), Ok);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_NE(static_cast<Dictionary*>(kept.Get()), first.Get());
  EXPECT_EQ(kept->References(), 1u) << "SetProperties takes no reference";
}

TEST_F(ReaderTest, PropertiesThatCannotBeMadeLeaveNothingBehind) {
  for (host::FaultPlan::When when : {host::FaultPlan::When::Instead, host::FaultPlan::When::After}) {
    // Calls counts what has already happened, so one more is the next call: after 4 calls the
    // fifth fails, in the second round as in the first.
    host.faults.FailNth("DictionaryService.NewDictionary",
                        host.faults.Calls("DictionaryService.NewDictionary") + 1, ErrOutOfMemory,
                        when);
    // Any non-null value does, as it is only compared and never followed; null afterwards proves
    // the call wrote it.
    Dictionary* properties = reinterpret_cast<Dictionary*>(this);
    EXPECT_EQ(reader->GetDefaultProperties(&properties), ErrOutOfMemory);
    EXPECT_EQ(properties, nullptr);
  }
}

TEST_F(ReaderTest, SetSourceKeepsItsOwnReference) {
  Attach(testing::FileOf(testing::Pattern(10)));
  // Counted with the reader already attached, so it includes the reader's reference as well as the
  // fixture's.
  const uint32_t held = source->References();
  // The same source again: taken before the old one goes, so it stays.
  EXPECT_EQ(reader->SetSource(source.Get()), Ok);
  EXPECT_EQ(source->References(), held);
  EXPECT_EQ(reader->SetSource(nullptr), Ok);
  EXPECT_EQ(source->References(), held - 1);
}

}  // namespace
}  // namespace zel
