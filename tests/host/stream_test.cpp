/*
 * Checks how the host's streams open, read, write, seek and close on files, in memory and on
 * handles. The read tests run once for each StreamKind: OpenOn puts the bytes behind a stream of
 * that kind and returns it unopened, so one test body holds the kinds to the same numbers. Further
 * tests cover write streams, and handles that are shared by two streams or freed under one. A
 * result of 0 is success, a stream must be opened before it is read, and a handle is freed by its
 * allocator after its streams are released, unless a stream was made its owner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>
#include "tests/host/temp_file.h"

namespace zel::host {
namespace {

// A linear congruential generator with a fixed seed, so a size gives the same bytes on every call.
// The uint32_t state may wrap; bits 16 to 23 are taken because the lowest bits of such a generator
// repeat after a few steps.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = 12345;
  for (uint8_t& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

// ASSERT_NE leaves this function alone, so after a failed fopen the calling test still goes on,
// with the failure recorded.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

enum class StreamKind { File, Memory, Handle };

// Read streams of every kind, on a file, in memory and on a handle, must
// behave alike.
class ReadStreamTest : public HostTest, public ::testing::WithParamInterface<StreamKind> {
 protected:
  void TearDown() override {
    // Given back after their streams, by the one who allocated them.
    if (!handles_.empty()) {
      Ref<HandleService> service;
      EXPECT_EQ(host.Callback()->QueryInterface(IID_HandleService, service.PutVoid()), 0u);
      for (uint32_t handle : handles_) {
        if (service) {
          EXPECT_EQ(service->FreeHandle(handle), 0u);
        }
      }
    }
    files_.clear();
    HostTest::TearDown();
  }

  // A new stream on the bytes, not yet open.
  Ref<HostStream> OpenOn(const std::vector<uint8_t>& bytes) {
    if (GetParam() == StreamKind::Handle) return OnHandle(bytes);
    Ref<FileSource> source;
    if (GetParam() == StreamKind::File) {
      // The running number keeps files apart when a test opens several streams: read0.bin, then
      // read1.bin. TempFile can be neither copied nor moved, so the vector holds pointers.
      files_.push_back(std::make_unique<TempFile>("read" + std::to_string(files_.size()) + ".bin"));
      WriteFile(files_.back()->Path(), bytes);
      source = host.FileAt(files_.back()->Path());
    } else {
      source = host.MemoryFile(bytes);
    }
    Ref<FileService> files;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return a stream.
    EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()),
              0u);
    FileFormatSpec formatSpec{};
    Ref<HostStream> stream;
    EXPECT_EQ(files->OpenReadStream(source.Get(), &formatSpec, stream.Put()), 0u);
    return stream;
  }

  // "HostStream.Read", or "HandleStream.Read" for a stream on a handle.
  std::string OperationName(const char* operation) const {
    return std::string(GetParam() == StreamKind::Handle ? "HandleStream." : "HostStream.") +
           operation;
  }

 private:
  // Filled the way the decoder fills the decode buffer: through a writer.
  Ref<HostStream> OnHandle(const std::vector<uint8_t>& bytes) {
    Ref<HandleService> handles;
    Ref<HandleStreamService> streams;
    EXPECT_EQ(host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid()), 0u);
    EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_HandleStreamService,
                                              streams.PutVoid()),
              0u);
    // The handle starts with 0 bytes, so the Write below has to grow it. It is noted in handles_
    // at once, so TearDown frees it even if a later step fails.
    uint32_t handle = handles->AllocHandle(0);
    handles_.push_back(handle);
    Ref<HostStream> writer, reader;
    // The last 0 leaves the handle with the test. The writer is released on return, and if it
    // owned the handle, the memory would go from under the reader.
    EXPECT_EQ(streams->OpenHandleStream(handle, 0, 0, 1, 0, writer.Put()), 0u);
    EXPECT_EQ(writer->Open(2, 2), 0u);
    uint32_t written = 0;
    EXPECT_EQ(writer->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written), 0u);
    EXPECT_EQ(streams->OpenHandleStream(handle, 1, 1, 0, 0, reader.Put()), 0u);
    return reader;
  }

  std::vector<std::unique_ptr<TempFile>> files_;
  std::vector<uint32_t> handles_;
};

TEST_P(ReadStreamTest, ReadsShortAtTheEndAndNothingBeyond) {
  std::vector<uint8_t> bytes = Pattern(100);
  Ref<HostStream> stream = OpenOn(bytes);
  ASSERT_TRUE(stream);
  uint8_t buffer[64];
  // Starting at 99 shows that a refused read sets the count to 0 instead of leaving it alone.
  uint32_t got = 99;
  EXPECT_EQ(stream->Read(buffer, 10, &got), ErrNotReady);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(stream->Open(0, 2), 0u);
  EXPECT_EQ(stream->Open(0, 2), ErrNotSupported);

  uint32_t size = 0, position = 0;
  EXPECT_EQ(stream->GetSize(&size), 0u);
  EXPECT_EQ(size, 100u);
  // The rows share one open stream, but each seeks first, so none depends on where the last one
  // stopped. In the second, 10 bytes are asked for at 96 of 100: 4 arrive and the position becomes
  // 100.
  struct Step {
    uint32_t seek;
    uint32_t count;
    uint32_t expectedCount;
    uint32_t expectedPosition;
  } steps[] = {
      {0, 64, 64, 64},     // whole request
      {96, 10, 4, 100},    // short at the end, still 0
      {100, 10, 0, 100},   // at the end: nothing, still 0
      {5000, 10, 0, 5000}, // beyond the end: nothing, the position stays
      {30, 0, 0, 30},      // an empty read
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seek);
    ASSERT_EQ(stream->Seek(s.seek), 0u);
    EXPECT_EQ(stream->Read(buffer, s.count, &got), 0u);
    EXPECT_EQ(got, s.expectedCount);
    // For a seek at or past 100 the start falls back to 0, since bytes.begin() + 5000 would not be
    // a valid iterator. The expected count is 0 there, so both sides are empty.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + got),
              std::vector<uint8_t>(bytes.begin() + (s.seek < 100 ? s.seek : 0),
                                   bytes.begin() + (s.seek < 100 ? s.seek : 0) + got));
    EXPECT_EQ(stream->Tell(&position), 0u);
    EXPECT_EQ(position, s.expectedPosition);
  }
  EXPECT_EQ(stream->Write(buffer, 1, &got), ErrAccessDenied);
  EXPECT_EQ(stream->Close(), 0u);
  EXPECT_EQ(stream->Tell(&position), ErrNotReady);
}

// Reads of every size around the file stream's buffer, forwards and back,
// come out byte for byte.
TEST_P(ReadStreamTest, ReadsOfAnySizeMatchTheBytes) {
  std::vector<uint8_t> bytes = Pattern(300000);
  Ref<HostStream> stream = OpenOn(bytes);
  ASSERT_EQ(stream->Open(0, 0), 0u);
  // With the start 65530 these sizes end before, at and after offset 65536; 7 bytes, for example,
  // take in offsets 65530 to 65536.
  const uint32_t sizes[] = {1, 7, 4096, 65535, 65536, 65537, 100000};
  std::vector<uint8_t> buffer(100000);
  for (uint32_t start : {0u, 65530u, 299990u, 1u}) {
    for (uint32_t size : sizes) {
      SCOPED_TRACE(std::to_string(start) + "+" + std::to_string(size));
      ASSERT_EQ(stream->Seek(start), 0u);
      std::vector<uint8_t> read;
      // Reading three times in a row checks that the position carries over. From 299990 with size
      // 7 the reads give 7, 3 and 0 bytes, which matches min(3 * 7, 10) = 10.
      for (int pass = 0; pass < 3; ++pass) {
        uint32_t got = 0;
        ASSERT_EQ(stream->Read(buffer.data(), size, &got), 0u);
        read.insert(read.end(), buffer.begin(), buffer.begin() + got);
      }
      size_t expected = std::min<size_t>(3 * size, bytes.size() - start);
      ASSERT_EQ(read.size(), expected);
      EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + start));
    }
  }
  EXPECT_EQ(stream->Close(), 0u);
}

using ReadCall = Result (ZEL_CALL HostStream::*)(void*, uint32_t, uint32_t*);

// Pairs a member function with the name its fault rules use, so one test body covers both Read and
// ReadRaw.
struct ReadOperation {
  const char* name;
  ReadCall call;
};

const ReadOperation kReads[] = {{"Read", &HostStream::Read}, {"ReadRaw", &HostStream::ReadRaw}};

// The second of four reads of 4 bytes from 10 is cut to 3; the reads after
// it go on from where it stopped, so nothing is lost or read twice.
TEST_P(ReadStreamTest, AShortenedReadDeliversItsLimitAndTheNextGoesOn) {
  const std::vector<uint8_t> bytes = Pattern(10);
  for (const ReadOperation& read : kReads) {
    SCOPED_TRACE(read.name);
    Ref<HostStream> stream = OpenOn(bytes);
    ASSERT_EQ(stream->Open(0, 2), 0u);
    // Drops what the previous pass left behind, so that Fired below counts the fault of this pass
    // alone.
    host.faults.Clear();
    host.faults.ShortenNth(OperationName(read.name), 2, 3);
    std::vector<uint32_t> counts;
    std::vector<uint8_t> delivered;
    for (int i = 0; i < 4; ++i) {
      uint8_t buffer[4];
      uint32_t got = 99;
      EXPECT_EQ((stream.Get()->*read.call)(buffer, 4, &got), 0u);
      counts.push_back(got);
      // If the read left got at 99, copying that many would run past the 4-byte buffer. A count
      // over 4 therefore adds nothing, and the comparisons below report it.
      delivered.insert(delivered.end(), buffer, buffer + (got <= 4 ? got : 0));
    }
    // The reads cover offsets 0-3, then 4-6 for the shortened one, then 7-9, then nothing. The
    // third is short because the data ends, not through a rule, so Fired is 1 and not 2.
    EXPECT_EQ(counts, (std::vector<uint32_t>{4, 3, 3, 0}));
    EXPECT_EQ(delivered, bytes);
    EXPECT_EQ(host.faults.Fired(), 1u);
  }
}

// A read failed after its work has delivered its bytes and moved on; failed
// instead of its work, it has done neither.
TEST_P(ReadStreamTest, AReadFailedAfterItsWorkHasDeliveredTheBytes) {
  const std::vector<uint8_t> bytes = Pattern(10);
  // Both cases return the same error, so the result does not tell whether data arrived. The count
  // and the position do: both are 0 for Instead and both are 4 for After.
  struct Case {
    When when;
    uint32_t expectedCount;
  } cases[] = {{When::Instead, 0}, {When::After, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when == When::After ? "after" : "instead");
    Ref<HostStream> stream = OpenOn(bytes);
    ASSERT_EQ(stream->Open(0, 2), 0u);
    const std::string read = OperationName("Read");
    // The second case runs on the same host after the first has already read, so the call to fail
    // is given relative to the calls so far: with 1 call counted, the rule is set for call 2.
    host.faults.FailNth(read, host.faults.Calls(read) + 1, ErrEndOfData, c.when);
    uint8_t buffer[4] = {};
    uint32_t got = 99, position = 99;
    EXPECT_EQ(stream->Read(buffer, 4, &got), ErrEndOfData);
    EXPECT_EQ(got, c.expectedCount);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + got),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + got));
    ASSERT_EQ(stream->Tell(&position), 0u);
    EXPECT_EQ(position, c.expectedCount);
  }
}

// The lambda's result ends the test's name, as in ReadsOfAnySizeMatchTheBytes/File, and GoogleTest
// needs these names to be unique. A new StreamKind must be added to Values and given its own case,
// or default would name it Handle too.
INSTANTIATE_TEST_SUITE_P(EveryKind, ReadStreamTest,
                         ::testing::Values(StreamKind::File, StreamKind::Memory,
                                           StreamKind::Handle),
                         [](const auto& info) {
                           switch (info.param) {
                             case StreamKind::File: return "File";
                             case StreamKind::Memory: return "Memory";
                             default: return "Handle";
                           }
                         });

TEST_F(HostTest, MissingFileFailsAtOpen) {
  TempFile missing("does_not_exist.bin");
  Ref<FileSource> source = host.FileAt(missing.Path());
  Ref<FileService> files;
  host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid());
  FileFormatSpec formatSpec{};
  Ref<HostStream> stream;
  // TempFile only makes up a path and creates nothing. Making a stream on it still succeeds,
  // because the missing file is reported by Open.
  ASSERT_EQ(files->OpenReadStream(source.Get(), &formatSpec, stream.Put()), 0u);
  EXPECT_EQ(stream->Open(0, 2), ErrFileNotFound);
}

// Small writes, a write as large as the buffer, and a write past the end
// after a seek: the file holds them all, the gap as zeros.
TEST_F(HostTest, WriteStreamsGatherWritesAndFillGaps) {
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "memory" : "file");
    TempFile file("write.bin");
    Ref<FileSource> target = inMemory ? host.MemoryTarget() : host.FileAt(file.Path());
    Ref<FileService> files;
    host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid());
    Ref<HostStream> stream;
    ASSERT_EQ(files->OpenWriteStream(target.Get(), stream.Put()), 0u);
    ASSERT_EQ(stream->Open(2, 2), 0u);

    std::vector<uint8_t> big = Pattern(70000);
    std::vector<uint8_t> expected;
    uint32_t written = 0;
    for (uint8_t b : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
      ASSERT_EQ(stream->Write(&b, 1, &written), 0u);
      expected.push_back(b);
    }
    ASSERT_EQ(stream->Write(big.data(), 70000, &written), 0u);
    EXPECT_EQ(written, 70000u);
    expected.insert(expected.end(), big.begin(), big.end());
    // The data ends at 3 + 70000 = 70003, so this seek leaves a gap of 9997 bytes, which resize
    // fills with zeros in expected.
    ASSERT_EQ(stream->Seek(80000), 0u);
    ASSERT_EQ(stream->Write("end", 3, &written), 0u);
    expected.resize(80000);
    expected.insert(expected.end(), {'e', 'n', 'd'});
    ASSERT_EQ(stream->Seek(1), 0u);
    ASSERT_EQ(stream->Write("X", 1, &written), 0u);
    expected[1] = 'X';
    uint32_t size = 0;
    // The position is 2 after the overwrite, yet the size is the furthest end written, 80000 + 3.
    // It is asked before Close, so bytes still waiting in a buffer have to count.
    EXPECT_EQ(stream->GetSize(&size), 0u);
    EXPECT_EQ(size, 80003u);
    ASSERT_EQ(stream->Close(), 0u);
    EXPECT_EQ(target->Bytes(), expected);
  }
}

class HandleStreamTest : public HostTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid()), 0u);
    ASSERT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_HandleStreamService,
                                              streams.PutVoid()),
              0u);
  }
  // GoogleTest destroys the fixture after TearDown, so without these resets the members would
  // still hold their references while the base TearDown runs.
  void TearDown() override {
    handles.Reset();
    streams.Reset();
    HostTest::TearDown();
  }

  Ref<HandleService> handles;
  Ref<HandleStreamService> streams;
};

// The decode buffer's use: a writer and a reader on one handle, the writer
// growing the memory past its first size.
TEST_F(HandleStreamTest, WriterAndReaderShareTheHandlesMemory) {
  uint32_t handle = handles->AllocHandle(16);
  ASSERT_NE(handle, 0u);
  Ref<HostStream> writer, reader;
  ASSERT_EQ(streams->OpenHandleStream(handle, 0, 0, 1, 0, writer.Put()), 0u);
  ASSERT_EQ(streams->OpenHandleStream(handle, 1, 1, 0, 0, reader.Put()), 0u);
  ASSERT_EQ(writer->Open(2, 2), 0u);
  ASSERT_EQ(reader->Open(0, 2), 0u);

  // The second block is shorter than the first, so older bytes may still lie behind it. The reader
  // therefore takes its count from the writer's Tell, here 40.
  for (uint32_t block : {100u, 40u}) {
    SCOPED_TRACE(block);
    std::vector<uint8_t> bytes = Pattern(block);
    uint32_t written = 0, produced = 0, got = 0;
    ASSERT_EQ(writer->Seek(0), 0u);
    ASSERT_EQ(writer->Write(bytes.data(), block, &written), 0u);
    ASSERT_EQ(writer->Tell(&produced), 0u);
    EXPECT_EQ(produced, block);
    std::vector<uint8_t> back(block);
    ASSERT_EQ(reader->Seek(0), 0u);
    ASSERT_EQ(reader->Read(back.data(), produced, &got), 0u);
    EXPECT_EQ(got, block);
    EXPECT_EQ(back, bytes);
  }
  uint8_t byte = 0;
  uint32_t count = 0;
  EXPECT_EQ(writer->Read(&byte, 1, &count), ErrAccessDenied);
  EXPECT_EQ(reader->Write(&byte, 1, &count), ErrAccessDenied);
  writer.Reset();
  reader.Reset();
  EXPECT_EQ(host.books.OpenHandles(), 1u);  // the streams did not own it
  EXPECT_EQ(handles->FreeHandle(handle), 0u);
}

TEST_F(HandleStreamTest, AnOwningStreamFreesItsHandleOnce) {
  uint32_t handle = handles->AllocHandle(8);
  Ref<HostStream> owner;
  // The last 1 gives the handle to the stream, so the test does not call FreeHandle. Releasing the
  // stream is enough, even though it was not opened.
  ASSERT_EQ(streams->OpenHandleStream(handle, 1, 0, 1, 1, owner.Put()), 0u);
  owner.Reset();
  EXPECT_EQ(host.books.OpenHandles(), 0u);
  EXPECT_TRUE(host.books.Errors().empty());
}

TEST_F(HandleStreamTest, NoStreamOpensOnAHandleGivenBack) {
  uint32_t handle = handles->AllocHandle(4);
  ASSERT_EQ(handles->FreeHandle(handle), 0u);
  Ref<HostStream> late;
  // The refusal comes when the stream is made, before an Open, and late stays empty.
  EXPECT_EQ(streams->OpenHandleStream(handle, 1, 1, 0, 0, late.Put()), ErrInvalidHandle);
  EXPECT_FALSE(late);
}

// Whoever allocated the handle gives it back after the streams on it are
// released. A stream still used after that is the module's error: the books
// say so, and the stream answers ErrInvalidHandle.
TEST(HandleStreamAfterFreeHandleTest, UsingItIsAnErrorInTheBooks) {
  using Use = Result (*)(HostStream*);
  struct Case {
    const char* operation;
    Use use;
  } cases[] = {
      {"Open", [](HostStream* s) { return s->Open(0, 2); }},
      {"Read", [](HostStream* s) { uint8_t b[2]; uint32_t n; return s->Read(b, 2, &n); }},
      {"ReadRaw", [](HostStream* s) { uint8_t b[2]; uint32_t n; return s->ReadRaw(b, 2, &n); }},
      {"Write", [](HostStream* s) { uint32_t n; return s->Write("ab", 2, &n); }},
      {"Tell", [](HostStream* s) { uint32_t p; return s->Tell(&p); }},
      {"Seek", [](HostStream* s) { return s->Seek(1); }},
      {"GetSize", [](HostStream* s) { uint32_t n; return s->GetSize(&n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // A Host for each case, because the error stays in its books and the checks below expect
    // exactly one.
    Host host;
    Ref<HandleService> handles;
    Ref<HandleStreamService> streams;
    ASSERT_EQ(host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid()), 0u);
    ASSERT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_HandleStreamService,
                                              streams.PutVoid()),
              0u);
    uint32_t handle = handles->AllocHandle(8);
    Ref<HostStream> stream;
    // The stream is made for both reading and writing, so that neither Read nor Write can stop at
    // ErrAccessDenied before the freed handle matters.
    ASSERT_EQ(streams->OpenHandleStream(handle, 1, 1, 1, 0, stream.Put()), 0u);
    ASSERT_EQ(stream->Open(2, 2), 0u);
    ASSERT_EQ(handles->FreeHandle(handle), 0u);
    ASSERT_TRUE(host.books.Errors().empty());

    // In the Open case the stream is already open, which on a live handle gives ErrNotSupported;
    // the freed handle takes precedence.
    EXPECT_EQ(c.use(stream.Get()), ErrInvalidHandle);
    ASSERT_EQ(host.books.Errors().size(), 1u);
    EXPECT_NE(host.books.Errors()[0].find(std::string("HandleStream.") + c.operation),
              std::string::npos)
        << host.books.Errors()[0];
    stream.Reset();
    streams.Reset();
    handles.Reset();
    EXPECT_EQ(host.books.ObjectsHandedOut(), 0u);
    EXPECT_EQ(host.books.OpenHandles(), 0u);
    // No object or handle is outstanding by now, so the recorded error alone makes Balanced false.
    EXPECT_FALSE(host.books.Balanced());
  }
}

// Closing touches no memory, so a stream closed late is no error.
TEST_F(HandleStreamTest, ClosingAfterFreeHandleIsNoError) {
  uint32_t handle = handles->AllocHandle(8);
  Ref<HostStream> stream;
  ASSERT_EQ(streams->OpenHandleStream(handle, 1, 1, 0, 0, stream.Put()), 0u);
  ASSERT_EQ(stream->Open(0, 2), 0u);
  ASSERT_EQ(handles->FreeHandle(handle), 0u);
  EXPECT_EQ(stream->Close(), 0u);
  EXPECT_TRUE(host.books.Errors().empty());
}

}  // namespace
}  // namespace zel::host
