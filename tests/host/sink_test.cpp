/*
 * Checks the sinks that take sound bytes piece by piece into a checksum, memory, a file or
 * nothing, and the receptors that feed them. A sink answers each Put with a result, and a receptor
 * passes a failure on to its caller. With a sink set, a receptor keeps totals instead of the
 * bytes. On POSIX systems real write failures are provoked as well, some in a child process, to
 * check that the system's cause reaches the result and the reason.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/host_results.h"
#include "platform/host/standard_sinks.h"
#include "platform/host/stream_receptor.h"
#include "platform/host/testing/host_test.h"
#include "tests/host/bytes_sound_stream.h"
#include "tests/host/temp_file.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zel::host {
namespace {

std::vector<uint8_t> BytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers
// compare with contents they know.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    // An int, not a char, so that a byte of 0xFF stays distinct from EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
  }
  return bytes;
}

// n bytes that differ from their neighbours.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // The values run 11, 48, 85 and so on, and since 37 is odd they repeat only after 256 bytes. A
  // lost, doubled or swapped piece therefore tends to show in a comparison.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

// Takes bytes until it has `room` of them, then fails as a full disk does.
class FillingSink final : public Sink {
 public:
  explicit FillingSink(size_t room) : room_(room) {}
  Result Put(const uint8_t*, size_t count) override {
    // A piece that does not fit whole is refused whole: nothing is taken and the room stays as it
    // was.
    if (count > room_) return ErrWriteFault;
    room_ -= count;
    ++puts;
    return 0;
  }
  // Counts the accepted pieces only; a refused Put returns before reaching it.
  uint32_t puts = 0;

 private:
  size_t room_;
};

// Published FNV-1a 64 values, and the same texts given in pieces.
TEST(SinkTest, ChecksumIsFnv1a64OverEveryByteWhateverThePieces) {
  struct Case {
    std::vector<std::string> pieces;
    uint64_t checksum;
  } cases[] = {{{}, 0xCBF29CE484222325u},
               {{"a"}, 0xAF63DC4C8601EC8Cu},
               {{"foobar"}, 0x85944171F73967E8u},
               {{"foo", "", "b", "ar"}, 0x85944171F73967E8u}};
  // The last two cases give the same text whole and in pieces, one of them empty, and must agree:
  // a Put of no bytes succeeds and changes nothing.
  for (const Case& c : cases) {
    ChecksumSink checksum;
    MemorySink memory;
    NullSink null;
    std::string whole;
    for (const std::string& piece : c.pieces) {
      const auto bytes = BytesOf(piece);
      for (Sink* sink : std::initializer_list<Sink*>{&checksum, &memory, &null})
        ASSERT_EQ(sink->Put(bytes.data(), bytes.size()), 0u);
      whole += piece;
    }
    SCOPED_TRACE(whole);
    EXPECT_EQ(checksum.Checksum(), c.checksum);
    EXPECT_EQ(checksum.ByteCount(), whole.size());
    EXPECT_EQ(null.ByteCount(), whole.size());
    EXPECT_EQ(memory.Bytes(), BytesOf(whole));
  }
}

TEST(SinkTest, FileSinkWritesThePiecesInOrderAndClosesItsFile) {
  TempFile file("pieces.bin");
  Result why = 0;
  auto sink = FileSink::Create(file.Path(), &why);
  ASSERT_NE(sink, nullptr);
  const auto bytes = Pattern(200000);
  // Pieces of 1, 3, 9 bytes and so on; the position moves by the old size before the size is
  // tripled. The twelfth, at 88573, would be 177147 bytes and is cut to the 111427 that remain.
  for (size_t at = 0, n = 1; at < bytes.size(); at += n, n *= 3) {
    const size_t count = std::min(n, bytes.size() - at);
    ASSERT_EQ(sink->Put(bytes.data() + at, count), 0u);
  }
  EXPECT_EQ(sink->ByteCount(), bytes.size());
  // Closing comes before reading back, as bytes may still sit in stdio's buffer until then.
  ASSERT_EQ(sink->Close(), 0u);
  EXPECT_EQ(ReadFile(file.Path()), bytes);
}

TEST(SinkTest, AFileThatCannotBeCreatedIsNamedByItsReason) {
  TempFile folder("folder");
  ASSERT_EQ(std::string(testing::TempDir()).empty(), false);
  // The first path lies in a folder that does not exist; the second is itself a folder and so
  // cannot be opened for writing.
  struct Case {
    std::string path;
    Result why;
  } cases[] = {{folder.Path() + "/absent/out.wav", ErrFileNotFound},
               {testing::TempDir(), ErrAccessDenied}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result why = 0;
    std::string reason;
    EXPECT_EQ(FileSink::Create(c.path, &why, &reason), nullptr);
    // Comparing the formatted results makes a mismatch print names instead of numbers.
    EXPECT_EQ(FormatResult(why), FormatResult(c.why));
    EXPECT_FALSE(reason.empty());
  }
}

TEST(SinkTest, AFileSinkThatFailedOnceKeepsFailing) {
  TempFile file("read-only.bin");
  {
    // The file has to exist before it can be opened for reading only.
    std::FILE* make = std::fopen(file.Path().c_str(), "wb");
    ASSERT_NE(make, nullptr);
    std::fclose(make);
  }
  std::FILE* readOnly = std::fopen(file.Path().c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  {
    // Built on an open FILE, the sink writes through it without closing it. The inner scope ends
    // the sink before the file is closed below.
    FileSink sink(readOnly);
    const auto bytes = Pattern(10);
    // No cause of its own: a stream opened for reading is not a full disk.
    EXPECT_EQ(FormatResult(sink.Put(bytes.data(), bytes.size())), FormatResult(ErrHostFailure));
    EXPECT_FALSE(sink.Reason().empty());
    // A Put of no bytes has nothing to fail on by itself; it answers the failure the sink
    // remembers, as Flush does.
    EXPECT_EQ(sink.Put(bytes.data(), 0), ErrHostFailure);
    EXPECT_EQ(sink.Flush(), ErrHostFailure);
    EXPECT_EQ(sink.Failure(), ErrHostFailure);
  }
  std::fclose(readOnly);  // the sink did not own it
}

#if !defined(_WIN32)
// What one attempt at writing came to. A failure of 0 with an empty reason is success; trouble in
// the test's own set-up is a 0 with a reason, which matches no expected case.
struct WriteOutcome {
  Result failure;
  std::string reason;
};

// Bytes through a sink on a new file at the path, first through stdio's
// buffer, then straight: the sink's failure and reason.
WriteOutcome WriteToNewFile(const std::string& path, size_t bytes) {
  Result why = 0;
  std::string reason;
  auto sink = FileSink::Create(path, &why, &reason);
  if (sink == nullptr) return {why, "cannot create: " + reason};
  const auto pattern = Pattern(bytes);
  // With the test's size of twice kDirectWrite, the first Put is half of kDirectWrite and the
  // second one and a half times it, so the two fall on either side of that mark.
  const size_t buffered = bytes / 4;
  if (sink->Put(pattern.data(), buffered) == 0)
    sink->Put(pattern.data() + buffered, bytes - buffered);
  // Close comes before the outcome is read, so that a failure to write out buffered bytes is part
  // of it.
  sink->Close();
  return {sink->Failure(), sink->Reason()};
}

// The same, in a child process whose files may not grow past `limit` bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails instead).
WriteOutcome WriteUnderSizeLimit(const std::string& path, size_t bytes, rlim_t limit) {
  int channel[2];
  if (pipe(channel) != 0) return {0, "no pipe"};
  // The limit and the ignored signal are set in the child alone, so the test process goes on with
  // its own.
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit size;
    getrlimit(RLIMIT_FSIZE, &size);
    // Only the soft limit is lowered. The hard limit stays as read, which a process may do without
    // special rights.
    size.rlim_cur = limit;
    // _exit leaves without running exit handlers or flushing stdio buffers copied from the parent,
    // which could otherwise print the test's output twice.
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(2);
    const WriteOutcome outcome = WriteToNewFile(path, bytes);
    // The outcome travels as the number, one space, then the reason, which may have spaces of its
    // own.
    const std::string message = std::to_string(outcome.failure) + " " + outcome.reason;
    const bool sent = write(channel[1], message.data(), message.size()) ==
                      static_cast<ssize_t>(message.size());
    _exit(sent ? 0 : 3);
  }
  // The parent must close its copy of the writing end, or the read loop below would wait for an
  // end that never comes.
  close(channel[1]);
  std::string message;
  char chunk[256];
  // The pipe is emptied before the child is waited for, so the child cannot be stuck writing while
  // the parent waits for it to exit.
  for (ssize_t n; (n = read(channel[0], chunk, sizeof chunk)) > 0;) message.append(chunk, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  // The test for a failed fork comes first: waitpid with -1 would wait for any child at all.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return {0, "the child failed: " + message};
  // Splitting at the first space keeps the rest of the reason whole. For "0 " the reason comes out
  // empty, which is success.
  const size_t space = message.find(' ');
  return {static_cast<Result>(std::stoul(message.substr(0, space))), message.substr(space + 1)};
}

// A write that fails is named by its cause, in the system's words: only a
// full disk is ErrWriteFault, a file grown past what the process may write
// is not.
TEST(SinkTest, AFailedWriteIsNamedByItsCause) {
  TempFile file("limited.bin");
  const size_t bytes = 2 * FileSink::kDirectWrite;
  struct Case {
    const char* name;
    WriteOutcome outcome;
    Result failure;
    int cause;
  } cases[] = {
      {"a full disk", WriteToNewFile("/dev/full", bytes), ErrWriteFault, ENOSPC},
      {"past the size limit in stdio's buffer", WriteUnderSizeLimit(file.Path(), bytes, 4096),
       ErrHostFailure, EFBIG},
      {"past the size limit in a straight write",
       WriteUnderSizeLimit(file.Path(), bytes, bytes / 2), ErrHostFailure, EFBIG},
      {"within the size limit", WriteUnderSizeLimit(file.Path(), bytes, bytes), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatResult(c.outcome.failure), FormatResult(c.failure)) << c.outcome.reason;
    // Where no cause is expected the reason must be empty, which also catches set-up trouble
    // reported with a failure of 0.
    EXPECT_EQ(c.outcome.reason, c.cause != 0 ? std::strerror(c.cause) : "");
  }
}
#endif

// Blocks as a reader hands them over, into each kind of sink.
TEST_F(HostTest, BlockReceptorHandsEveryBlockToItsSinkAndKeepsOnlyTotals) {
  const auto bytes = Pattern(10000);
  auto checksum = std::make_shared<ChecksumSink>();
  TempFile file("blocks.bin");
  Result why = 0;
  std::shared_ptr<FileSink> written = FileSink::Create(file.Path(), &why);
  ASSERT_NE(written, nullptr);
  for (const std::shared_ptr<Sink>& sink : std::vector<std::shared_ptr<Sink>>{checksum, written}) {
    Ref<BlockReceptor> receptor =
        Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Plain, 64));
    receptor->SetSink(sink);
    // Counted by the test itself, to compare with the receptor's own total.
    uint64_t blocks = 0;
    for (size_t at = 0; at < bytes.size(); ++blocks) {
      void* buffer = nullptr;
      uint32_t capacity = 0;
      ASSERT_EQ(receptor->GetBuffer(7, &buffer, &capacity), 0u);
      // Every second block is one byte short of the 64 lent, so the sink must go by the count put
      // back and not by the capacity. 10000 bytes make 158 blocks, the last of 30 bytes.
      const uint32_t count = static_cast<uint32_t>(std::min<size_t>(capacity - blocks % 2, bytes.size() - at));
      std::memcpy(buffer, bytes.data() + at, count);
      ASSERT_EQ(receptor->PutBuffer(buffer, count), 0u);
      at += count;
    }
    EXPECT_EQ(receptor->ByteCount(), bytes.size());
    EXPECT_EQ(receptor->BlockCount(), blocks);
    // With a sink set, the lists that would grow with the sound stay empty, the size hints among
    // them.
    EXPECT_TRUE(receptor->Bytes().empty());
    EXPECT_TRUE(receptor->Blocks().empty());
    EXPECT_TRUE(receptor->SizeHints().empty());
  }
  EXPECT_EQ(checksum->Checksum(), Fnv1a64(bytes.data(), bytes.size()));
  ASSERT_EQ(written->Close(), 0u);
  EXPECT_EQ(ReadFile(file.Path()), bytes);
}

TEST_F(HostTest, ABlockReceptorWhoseSinkFailsAnswersThatAndTakesItsBufferBack) {
  Ref<BlockReceptor> receptor =
      Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Plain, 16));
  auto sink = std::make_shared<FillingSink>(20);
  receptor->SetSink(sink);
  // The sink has room for 20 bytes: the first block of 16 leaves 4, so the second and the third
  // are refused.
  const Result expected[] = {0, ErrWriteFault, ErrWriteFault};
  for (Result answer : expected) {
    void* buffer = nullptr;
    uint32_t capacity = 0;
    ASSERT_EQ(receptor->GetBuffer(0, &buffer, &capacity), 0u);
    EXPECT_EQ(receptor->PutBuffer(buffer, capacity), answer);
  }
  EXPECT_EQ(sink->puts, 1u);
  // Only the accepted block counts; refused bytes are not in the total.
  EXPECT_EQ(receptor->ByteCount(), 16u);
  EXPECT_TRUE(host.books.Errors().empty()) << host.books.Report();  // no buffer left lent
}

TEST_F(HostTest, ASinkCanBeGivenBackForMemoryAgain) {
  Ref<BlockReceptor> receptor =
      Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Plain, 3));
  auto null = std::make_shared<NullSink>();
  // The null pointer of the second round takes the sink away, and the receptor collects in memory
  // again.
  for (const std::shared_ptr<Sink>& sink : std::vector<std::shared_ptr<Sink>>{null, nullptr}) {
    receptor->SetSink(sink);
    void* buffer = nullptr;
    uint32_t capacity = 0;
    ASSERT_EQ(receptor->GetBuffer(9, &buffer, &capacity), 0u);
    // The fill value tells the rounds apart: 1s went to the sink, 2s must be all that memory
    // holds.
    std::memset(buffer, sink ? 1 : 2, capacity);
    ASSERT_EQ(receptor->PutBuffer(buffer, capacity), 0u);
  }
  EXPECT_EQ(null->ByteCount(), 3u);
  EXPECT_EQ(receptor->Bytes(), std::vector<uint8_t>({2, 2, 2}));
  EXPECT_EQ(receptor->Blocks(), std::vector<uint32_t>({3}));
  // The total runs across both rounds, 3 bytes to the sink and 3 to memory, while Bytes holds only
  // the latter.
  EXPECT_EQ(receptor->ByteCount(), 6u);
}


TEST_F(HostTest, StreamReceptorReadsIntoItsSinkAndStopsWhenTheSinkFails) {
  const auto bytes = Pattern(1000);
  // Reads are of 100 bytes. The end is reported along with the last bytes, so 1000 bytes take 10
  // reads and not 11. A room of 350 takes three reads and leaves 50, so the fourth is read but
  // refused, and 300 bytes count as received.
  struct Case {
    const char* name;
    size_t room;  // of a filling sink; 0: a checksum sink
    Result answer;
    uint32_t reads;
    uint64_t received;
  } cases[] = {{"to the end", 0, 0, 10, 1000}, {"a sink full after 3 reads", 350, ErrWriteFault, 4, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BytesSoundStream stream(bytes);
    Ref<StreamReceptor> receptor =
        Ref<StreamReceptor>::Adopt(new StreamReceptor(host, Delivery::Plain, 100));
    auto checksum = std::make_shared<ChecksumSink>();
    if (c.room == 0)
      receptor->SetSink(checksum);
    else
      receptor->SetSink(std::make_shared<FillingSink>(c.room));
    EXPECT_EQ(receptor->SetStream(&stream), c.answer);
    // The stream's own count is used, because the receptor keeps no list of reads while it has a
    // sink.
    EXPECT_EQ(stream.reads, c.reads);
    EXPECT_EQ(receptor->ByteCount(), c.received);
    EXPECT_TRUE(receptor->Reads().empty());
    EXPECT_TRUE(receptor->Bytes().empty());
    if (c.room == 0) {
      EXPECT_EQ(checksum->Checksum(), Fnv1a64(bytes.data(), bytes.size()));
    }
  }
}

// The anchor the receptor makes for itself is its own business: the journal
// shows only what it was given, while the fault plan still reaches it.
TEST_F(HostTest, TheStreamReceptorsOwnAnchorIsNotJournaledButCanBeFailed) {
  const auto bytes = Pattern(40);
  for (bool failPut : {false, true}) {
    SCOPED_TRACE(failPut ? "Put failed" : "clean");
    // Both rounds use the fixture's one host, so the lines and the fault plan of the round before
    // are cleared first.
    host.journal.Clear();
    host.journal.Start();
    host.faults.Clear();
    // The first Put is the receptor's own, made when it writes the start frame into its anchor.
    if (failPut) host.faults.FailNth("Dictionary.Put", 1, ErrOutOfMemory);
    BytesSoundStream stream(bytes);
    Ref<StreamReceptor> receptor =
        Ref<StreamReceptor>::Adopt(new StreamReceptor(host, Delivery::Plain, 16));
    receptor->StartAtFrame(10);
    EXPECT_EQ(receptor->SetStream(&stream), failPut ? ErrOutOfMemory : 0u);
    // The stream's look into the anchor is a call it made; the Put before it is not.
    std::vector<std::string> expected = {"SoundStreamReceptor.SetStream()"};
    // After a failed Put the stream never looks into an anchor, so SetStream is the only line.
    if (!failPut) expected.push_back("Dictionary.Get(3,\"Anchor_FrameStart\",4)");
    EXPECT_EQ(host.journal.Lines(), expected);
    // The journal must be on again after the receptor's hidden calls, also when one of them
    // failed.
    EXPECT_TRUE(host.journal.Enabled());
    // Frame 10 of 2 bytes each starts at byte 20 of the 40; with the Put failed, nothing is read.
    EXPECT_EQ(receptor->Bytes(),
              failPut ? std::vector<uint8_t>{} : std::vector<uint8_t>(bytes.begin() + 20, bytes.end()));
  }
  host.faults.Clear();
}

}  // namespace
}  // namespace zel::host
