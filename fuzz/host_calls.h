#pragma once

// Every operation a host may call on a reader and on the sound stream it
// hands over, one input byte a call, in the input's order: the call is the
// byte modulo kCallKinds, its argument the rest. Each must answer, crash
// nowhere and leave the books to balance; Pushes answer as checked_push.h
// says.
#include <cstdint>
#include <utility>
#include <vector>

#include "fuzz/checked_push.h"
#include "fuzz/import_options.h"
#include "platform/host/block_receptor.h"
#include "platform/host/dictionary.h"
#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace zel::fuzz {

// What the calls work on: the reader, its source, one receptor of each kind
// (the stream receptor keeps what it is handed) and an anchor the stream gave.
struct CallTargets {
  host::Host& host;
  SoundReader* reader;
  host::FileSource* source;
  host::BlockReceptor* block;
  host::StreamReceptor* streamed;
  WatchedStreamReceptor* watched;
  host::Ref<Dictionary> anchor;
};

constexpr uint8_t kCallKinds = 25;

inline uint32_t PositionOf(uint32_t arg) {
  static constexpr uint32_t kPositions[] = {0, 1, 2, 3, 44, 101, 1000, 0x7FFFFFFF, 0xFFFFFFFF, 4097};
  return kPositions[arg % 10];
}

inline host::Ref<Dictionary> MadeAnchor(host::Host& host, uint32_t arg) {
  auto anchor = host::Ref<Dictionary>::Adopt(new host::DictionaryObject(host));
  const int32_t frame = static_cast<int32_t>(PositionOf(arg));
  const double seconds = arg * 0.37 - 0.5;
  if (arg % 3 == 0) anchor->Put(kTypeInt32, &frame, 4, "Anchor_FrameStart");
  if (arg % 3 == 1) anchor->Put(kTypeFloat64, &seconds, 8, "Anchor_TimeStart");
  return anchor;  // arg % 3 == 2: an anchor with neither key
}

inline void CallReader(CallTargets& t, uint8_t call, uint32_t arg) {
  SoundReader* reader = t.reader;
  switch (call) {
    case 0: PushBlocks(reader, t.block, arg % 2 == 0 ? 0 : arg); break;
    case 1:
      t.streamed->AnswerWith(arg % 2 == 0 ? Result{0} : arg % 4 == 1 ? kFault : StatusIgnored);
      PushStream(reader, t.watched);
      break;
    case 2: {
      static const Guid kOtherKinds[] = {NullId, IID_SoundReader, IID_SoundStream};
      Unknown* receptor = arg % 2 == 0 ? static_cast<Unknown*>(t.block) : t.watched;
      PushOnce(reader, receptor, kOtherKinds[arg / 2 % 3]);
      break;
    }
    case 3: {
      uint32_t count = 0;
      reader->CountReceptorKinds(&count);
      break;
    }
    case 4: {
      Guid kind{};
      reader->GetReceptorKind(arg == 10 ? 0xFFFFFFFF : arg, &kind);
      break;
    }
    case 5: {
      // No source, the file, or an object that is no file at all.
      Unknown* sources[] = {nullptr, t.source, t.block};
      reader->SetSource(sources[arg % 3]);
      break;
    }
    case 6:
      if (arg % 2 == 0) {
        reader->SetProperties(nullptr);
      } else {
        auto properties = host::Ref<Dictionary>::Adopt(new host::DictionaryObject(t.host));
        reader->SetProperties(properties.Get());
      }
      break;
    case 7: {
      host::Ref<Dictionary> properties;
      reader->GetProperties(properties.Put());
      break;
    }
    case 8: {
      host::Ref<Dictionary> properties;
      reader->GetDefaultProperties(properties.Put());
      break;
    }
    case 9: {
      uint32_t out = 0;
      uint8_t flag = 0;
      const bool with = arg % 2 == 0;
      switch (arg / 2 % 5) {
        case 0: reader->UnsupportedLookup(arg, with ? &out : nullptr); break;
        case 1: reader->IgnoredPair(arg, out); break;
        case 2: reader->UnsupportedGet(with ? &out : nullptr); break;
        case 3: reader->UnsupportedGetFlagged(arg, with ? &flag : nullptr, with ? &out : nullptr); break;
        case 4: reader->UnsupportedSet(arg); break;
      }
      break;
    }
  }
}

inline void CallStream(CallTargets& t, SoundStream* stream, uint8_t call, uint32_t arg) {
  std::vector<uint8_t> bytes(PositionOf(arg) % 4096 + 1, static_cast<uint8_t>(arg));
  const uint32_t count = arg == 9 ? 0 : static_cast<uint32_t>(bytes.size());
  uint32_t n = 0;
  switch (call) {
    case 10:
      stream->Read(bytes.data(), count, &n);
      Check(n <= count, "a sound stream Read reports more than it was asked");
      break;
    case 11: stream->ReadRaw(bytes.data(), count, &n); break;  // the host stream's own count
    case 12: stream->Write(bytes.data(), count, &n); break;
    case 13: stream->Tell(&n); break;
    case 14: stream->Seek(PositionOf(arg)); break;
    case 15: stream->GetSize(&n); break;
    case 16: stream->Flush(); break;
    case 17: stream->Control(arg, PositionOf(arg)); break;
    case 18: {
      host::Ref<Dictionary> anchor;
      if (stream->GetAnchor(anchor.Put()) == Ok) t.anchor = std::move(anchor);
      break;
    }
    case 19:
      if (arg < 3 && t.anchor) {
        stream->GoToAnchor(t.anchor.Get());
      } else if (arg == 3) {
        stream->GoToAnchor(nullptr);
      } else {
        stream->GoToAnchor(MadeAnchor(t.host, arg).Get());
      }
      break;
    case 20: stream->GetBufferSize(&n); break;
    case 21: stream->PrepareDecoder(nullptr); break;
    case 22:
      if (arg % 2 == 0) stream->Open(0, 2);
      else stream->Close();
      break;
    case 23: t.streamed->ReadAll(stream); break;
    case 24:
      t.streamed->Clear();
      t.streamed->KeepStream();
      break;
  }
}

// Runs the calls; those on the stream go to the one the stream receptor
// keeps, when it keeps one.
inline void RunCalls(CallTargets& t, const std::vector<uint8_t>& calls) {
  for (uint8_t byte : calls) {
    const uint8_t call = byte % kCallKinds;
    const uint32_t arg = byte / kCallKinds;
    if (call < 10) {
      CallReader(t, call, arg);
    } else if (SoundStream* stream = t.streamed->Kept()) {
      stream->AddRef();  // Clear may let go of it under the call
      CallStream(t, stream, call, arg);
      stream->Release();
    }
  }
}

}  // namespace zel::fuzz
