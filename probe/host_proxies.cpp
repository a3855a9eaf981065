/*
 * Stands between the module and the host's objects: the classes here take a call of the module,
 * pass it to the wrapped host object and check or wrap what comes back. A method opens a Call
 * first, and a dead one is answered without reaching the host. Objects the host hands out go
 * through Cross, except a registry entry, so later calls on them come through here too; objects
 * the module passes in are lent to the host for the call. The dictionary and stream classes also
 * remember earlier calls and hold later answers to them. MakeHostProxy picks the class for a kind.
 */
#include "probe/host_proxies.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "probe/real_module.h"
#include <zel/identifiers.h>

namespace zel::probe {
namespace {

class CallbackProxy final : public Proxy<HostCallback> {
 public:
  explicit CallbackProxy(void* inner) : Proxy("HostCallback", inner, Toward::Module) {}
  Result ZEL_CALL CreateInstance(const Guid& classId, const Guid& interfaceId,
                                 void** object) override {
    Call call(*this, "CreateInstance",
              ZEL_PROBE_ARGS(GuidText(classId) + "," + GuidText(interfaceId)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "CreateInstance", In()->CreateInstance(classId, interfaceId, object));
    // The interface id asked for decides the kind of wrapper. A failed call or a null object is
    // handed back as it came.
    if (r == 0 && object != nullptr && *object != nullptr)
      *object = Cross(*object, KindOf(interfaceId, toward), Handover::Reference, toward);
    return r;
  }
};

class AllocatorProxy final : public Proxy<HostAllocator> {
 public:
  explicit AllocatorProxy(void* inner) : Proxy("HostAllocator", inner, Toward::Module) {}
  void* ZEL_CALL Alloc(uint32_t bytes) override {
    Call call(*this, "Alloc", ZEL_PROBE_ARGS(Number(bytes)));
    // Alloc has no result code to refuse with, so a dead call looks to the module like memory
    // running out.
    if (call.Dead()) return nullptr;
    return In()->Alloc(bytes);
  }
  Result ZEL_CALL Free(void* memory) override {
    Call call(*this, "Free", "");
    if (call.Dead()) return ErrNotSupported;
    return HostAnswer(*this, "Free", In()->Free(memory));
  }
};

// As the entry is not wrapped, Puts and Gets the module makes on it do not reach DictionaryProxy
// and are not compared.
class RegistryProxy final : public Proxy<ClassRegistry> {
 public:
  explicit RegistryProxy(void* inner) : Proxy("ClassRegistry", inner, Toward::Module) {}
  // The entry's Dictionary is the registry's: handed on as it is.
  Result ZEL_CALL CreateEntry(uint32_t context, const Guid& classId, const Guid& interfaceId,
                              Dictionary** entry) override {
    Call call(*this, "CreateEntry",
              ZEL_PROBE_ARGS(Number(context) + "," + GuidText(classId) + "," + GuidText(interfaceId)));
    if (call.Dead()) return ErrNotSupported;
    return HostAnswer(*this, "CreateEntry", In()->CreateEntry(context, classId, interfaceId, entry));
  }
};

// Remembers what the module put, and holds each Get of it to the value.
class DictionaryProxy final : public Proxy<Dictionary> {
 public:
  explicit DictionaryProxy(void* inner) : Proxy("Dictionary", inner, Toward::Module) {}
  Result ZEL_CALL Get(uint32_t type, void* buffer, uint32_t size, const char* key) override {
    Call call(*this, "Get", ZEL_PROBE_ARGS(Number(type) + "," + QuotedText(key) + "," + Number(size)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = In()->Get(type, buffer, size, key);
    if (key == nullptr || buffer == nullptr) return r;
    auto found = values_.find(key);
    // Only a key put through this object, and asked for with the type it was put with, is held to
    // anything. Other answers pass back unjudged, failures included.
    if (found == values_.end() || found->second.type != type) return r;
    const std::vector<uint8_t>& put = found->second.bytes;
    // Starts from the result, so a Get that fails after a successful Put of the same key and type
    // is a breach as well.
    bool same = r == 0;
    // Text is compared up to its closing zero, since what the buffer holds after that is no part
    // of the value.
    if (same && type == kTypeText) {
      same = std::string(static_cast<const char*>(buffer)) ==
             std::string(reinterpret_cast<const char*>(put.data()));
    } else if (same) {
      // Compares only the bytes both sides have: after a Put of 8 bytes, a Get with size 4 is
      // checked on the first 4, and after a Put of 4, a Get with size 8 is checked on 4.
      const size_t n = put.size() < size ? put.size() : size;
      same = std::memcmp(buffer, put.data(), n) == 0;
    }
    if (!same)
      Breach(rules::kDictionaryGivesBack,
             Name() + ".Get(" + Number(type) + "," + QuotedText(key) + "," + Number(size) +
                 ") -> " + ResultText(r) + (r == 0 ? ", not the value put" : ", after a Put of it"));
    return r;
  }
  Result ZEL_CALL Put(uint32_t type, const void* value, uint32_t size, const char* key) override {
    Call call(*this, "Put", ZEL_PROBE_ARGS(Number(type) + "," + QuotedText(key) + "," + Number(size)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "Put", In()->Put(type, value, size, key));
    if (key == nullptr || value == nullptr) return r;
    // After a failed Put it is unknown whether the key holds the old value, the new one or none,
    // so it is forgotten and the next Get is not judged.
    if (r != 0) {
      values_.erase(key);
      return r;
    }
    const auto* bytes = static_cast<const uint8_t*>(value);
    // For text the size argument is not used: "abc" is kept as 4 bytes, closing zero included,
    // which the comparison in Get relies on to find the end.
    const size_t n = type == kTypeText ? std::strlen(static_cast<const char*>(value)) + 1 : size;
    // Replaces both type and bytes of an earlier Put, so a Get with the former type is no longer
    // checked.
    values_[key] = Value{type, std::vector<uint8_t>(bytes, bytes + n)};
    return r;
  }

 private:
  struct Value {
    uint32_t type;
    // A copy, because the module may change or free its own buffer once Put has returned.
    std::vector<uint8_t> bytes;
  };
  std::map<std::string, Value> values_;
};

class DictionaryServiceProxy final : public Proxy<DictionaryService> {
 public:
  explicit DictionaryServiceProxy(void* inner) : Proxy("DictionaryService", inner, Toward::Module) {}
  Result ZEL_CALL NewDictionary(Dictionary** dictionary) override {
    Call call(*this, "NewDictionary", "");
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "NewDictionary", In()->NewDictionary(dictionary));
    // Wrapped so that the module's Puts and Gets on the new dictionary pass through
    // DictionaryProxy and are remembered there.
    if (r == 0 && dictionary != nullptr)
      *dictionary = static_cast<Dictionary*>(
          Cross(*dictionary, Kind::Dictionary, Handover::Reference, toward));
    return r;
  }
};

class FileServiceProxy final : public Proxy<FileService> {
 public:
  explicit FileServiceProxy(void* inner) : Proxy("FileService", inner, Toward::Module) {}
  Result ZEL_CALL OpenReadStream(Unknown* source, FileFormatSpec* formatSpec,
                                 HostStream** stream) override {
    Call call(*this, "OpenReadStream", "");
    if (call.Dead()) return ErrNotSupported;
    // The host gets the lent pointer in place of the one the module passed; lent has to live until
    // the host's call has returned.
    Lend lent(source, Kind::Unknown, Toward::Host);
    const Result r = HostAnswer(*this, "OpenReadStream", In()->OpenReadStream(lent.As<Unknown>(), formatSpec, stream));
    // Kind::FileStream makes a StreamProxy with file_ set, which turns on the size and end-of-data
    // checks.
    if (r == 0 && stream != nullptr)
      *stream = static_cast<HostStream*>(Cross(*stream, Kind::FileStream, Handover::Reference, toward));
    return r;
  }
  Result ZEL_CALL OpenWriteStream(Unknown* target, HostStream** stream) override {
    Call call(*this, "OpenWriteStream", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(target, Kind::Unknown, Toward::Host);
    const Result r = HostAnswer(*this, "OpenWriteStream", In()->OpenWriteStream(lent.As<Unknown>(), stream));
    // Kind::HostStream leaves file_ unset, so the size of a stream opened for writing is not held
    // steady.
    if (r == 0 && stream != nullptr)
      *stream = static_cast<HostStream*>(Cross(*stream, Kind::HostStream, Handover::Reference, toward));
    return r;
  }
};

class FormatServiceProxy final : public Proxy<FormatService> {
 public:
  explicit FormatServiceProxy(void* inner) : Proxy("FormatService", inner, Toward::Module) {}
  Result ZEL_CALL LookupFormat(const char* name, FileFormatSpec* formatSpec) override {
    Call call(*this, "LookupFormat", ZEL_PROBE_ARGS(QuotedText(name)));
    if (call.Dead()) return ErrNotSupported;
    return HostAnswer(*this, "LookupFormat", In()->LookupFormat(name, formatSpec));
  }
};

// Follows the position and size a stream answers and holds its answers to
// each other. The file stream's size is held steady; the streams over a
// handle share their bytes with another, so theirs is not.
class StreamProxy final : public Proxy<HostStream> {
 public:
  StreamProxy(void* inner, bool file)
      : Proxy(file ? "HostStream" : "HandleStream", inner, Toward::Module), file_(file) {}

  // Drops what is known, so the next Tell and GetSize set a new base instead of being compared
  // with an old one.
  void Forget() { positionKnown_ = sizeKnown_ = false; }

  Result ZEL_CALL Open(uint32_t mode, uint32_t access) override {
    Call call(*this, "Open", ZEL_PROBE_ARGS(Number(mode) + "," + Number(access)));
    if (call.Dead()) return ErrNotSupported;
    // Done before the host is called, so whether it succeeds or fails, nothing known from before
    // is held against it.
    Forget();
    return HostAnswer(*this, "Open", In()->Open(mode, access));
  }
  Result ZEL_CALL Close() override {
    Call call(*this, "Close", "");
    if (call.Dead()) return ErrNotSupported;
    Forget();
    return HostAnswer(*this, "Close", In()->Close());
  }
  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    Call call(*this, "Read", ZEL_PROBE_ARGS(Number(count)));
    if (call.Dead()) return ErrNotSupported;
    // The host's call is an argument here, so it has finished and filled in the count before
    // Reading looks at it.
    return Reading(HostAnswer(*this, "Read", In()->Read(buffer, count, read)), "Read", count, read);
  }
  Result ZEL_CALL ReadRaw(void* buffer, uint32_t count, uint32_t* read) override {
    Call call(*this, "ReadRaw", ZEL_PROBE_ARGS(Number(count)));
    if (call.Dead()) return ErrNotSupported;
    return Reading(HostAnswer(*this, "ReadRaw", In()->ReadRaw(buffer, count, read)), "ReadRaw", count, read);
  }
  Result ZEL_CALL Write(const void* buffer, uint32_t count, uint32_t* written) override {
    Call call(*this, "Write", ZEL_PROBE_ARGS(Number(count)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "Write", In()->Write(buffer, count, written));
    // Dropped even when the write fails, as part of the data may have been written and the size
    // changed.
    sizeKnown_ = false;
    // The position can be followed only from a known start and with the host's count of bytes
    // written. Otherwise it stays unknown until the next successful Tell or Seek.
    if (r == 0 && written != nullptr && positionKnown_) {
      position_ += *written;
      last_ = &rules::kTellAfterRead;
    } else {
      positionKnown_ = false;
    }
    return r;
  }
  // A wrong answer is reported once; the probe then follows both its own
  // count and the host's answer, so a host that is wrong once and right
  // again, or off by the same amount from then on, is not reported again.
  Result ZEL_CALL Tell(uint32_t* position) override {
    Call call(*this, "Tell", "");
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "Tell", In()->Tell(position));
    if (r != 0 || position == nullptr) return r;
    // With no position known there is nothing to compare with, so this answer is believed and
    // becomes the base for later ones.
    if (!positionKnown_) {
      positionKnown_ = true;
      position_ = *position;
      offset_ = 0;
      return r;
    }
    if (*position == position_) {
      // Take a count of 100 and an answer of 104: a breach, and offset_ becomes 4. After a read of
      // 10 the count is 110, and both 114 (the same offset) and 110 (right again) pass in silence,
      // while 120 is a new breach. An answer that is too low works too, since the unsigned
      // difference wraps and wraps back when added.
      offset_ = 0;
    } else if (*position != position_ + offset_ || offset_ == 0) {
      Breach(*last_, Name() + ".Tell() -> " + Number(*position) + ", after " + lastCall_ +
                         " left it at " + Number(position_));
      offset_ = *position - position_;
    }
    return r;
  }
  Result ZEL_CALL Seek(uint32_t position) override {
    Call call(*this, "Seek", ZEL_PROBE_ARGS(Number(position)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "Seek", In()->Seek(position));
    // After a failed Seek the position is the host's to say.
    positionKnown_ = r == 0;
    // Set even when the Seek failed, which does no harm: positionKnown_ is then false, and the
    // next Tell overwrites it.
    position_ = position;
    offset_ = 0;
    // Until a read or write moves the position, a wrong Tell is reported under the rule for Seek.
    last_ = &rules::kSeekThenTell;
    lastCall_ = "Seek(" + Number(position) + ")";
    return r;
  }
  Result ZEL_CALL GetSize(uint32_t* size) override {
    Call call(*this, "GetSize", "");
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "GetSize", In()->GetSize(size));
    if (r != 0 || size == nullptr || !file_) return r;
    // Write, Open, Close, Control and a decoder's use of the stream all clear sizeKnown_, so a
    // different size here came with none of them in between.
    if (sizeKnown_ && *size != size_)
      Breach(rules::kSizeStable, Name() + ".GetSize() -> " + Number(*size) + ", after " +
                                     Number(size_) + " with nothing written");
    sizeKnown_ = true;
    // The new size becomes the base, so one change is reported once and not at every later call.
    size_ = *size;
    return r;
  }
  Result ZEL_CALL Flush() override {
    Call call(*this, "Flush", "");
    if (call.Dead()) return ErrNotSupported;
    return HostAnswer(*this, "Flush", In()->Flush());
  }
  Result ZEL_CALL Control(uint32_t a, uint32_t b) override {
    Call call(*this, "Control", ZEL_PROBE_ARGS(Number(a) + "," + Number(b)));
    if (call.Dead()) return ErrNotSupported;
    // What Control does to the stream is up to the host, so neither position nor size is relied on
    // afterwards.
    Forget();
    return HostAnswer(*this, "Control", In()->Control(a, b));
  }

 private:
  // Shared by Read and ReadRaw. The checks use the position from before the read, so they have to
  // come before position_ is moved.
  Result Reading(Result r, const char* operation, uint32_t count, const uint32_t* read) {
    const uint32_t got = read != nullptr ? *read : 0;
    // A lambda, so the text is put together only when there is a breach to report.
    auto text = [&] {
      return Name() + "." + operation + "(" + Number(count) + ") -> " + ResultText(r) +
             ", read " + Number(got);
    };
    if (got > count) Breach(rules::kReadWithinCount, text());
    // ErrEndOfData counts as an answer beside Ok, since a read that meets the end may still have
    // delivered bytes.
    const bool answered = r == 0 || r == ErrEndOfData;
    if (file_ && sizeKnown_ && positionKnown_) {
      // Held at 0 when the position lies past the end: at 120 of 100 the plain unsigned difference
      // would wrap to a huge number.
      const uint32_t remaining = position_ < size_ ? size_ - position_ : 0;
      // At 90 of 100 there are 10 bytes left: a Read(20) that gives 10 passes, one that gives 15
      // is a breach. A count above the one asked for was reported just before and is not reported
      // twice. At the end itself, any result but Ok or ErrEndOfData is a breach.
      if ((answered && got > remaining && got <= count) || (!answered && remaining == 0))
        Breach(rules::kEndOfData, text() + " at " + Number(position_) + " of " + Number(size_));
    }
    if (answered && positionKnown_) {
      // Moves by no more than was asked for, so an impossible count from the host does not carry
      // the followed position away.
      position_ += got < count ? got : count;
      last_ = &rules::kTellAfterRead;
      lastCall_ = std::string(operation) + "(" + Number(count) + ") of " + Number(got);
    } else {
      // After any other failure it is unknown how far the host got, so the next Tell is believed
      // and not checked.
      positionKnown_ = false;
    }
    return r;
  }

  // Without it GetSize records nothing, so sizeKnown_ stays false and the end-of-data check in
  // Reading is off as well.
  bool file_;
  bool positionKnown_ = false;
  uint32_t position_ = 0;
  uint32_t offset_ = 0;  // of the host's answers from position_, once wrong
  // The rule a wrong Tell is reported under, chosen by whichever call last moved the position.
  const Rule* last_ = &rules::kSeekThenTell;
  std::string lastCall_;
  bool sizeKnown_ = false;
  uint32_t size_ = 0;
};

class ModuleInfoProxy final : public Proxy<HostModuleInfo> {
 public:
  explicit ModuleInfoProxy(void* inner) : Proxy("HostModuleInfo", inner, Toward::Module) {}
  Result ZEL_CALL GetHostModule(void** module, uint32_t* value) override {
    Call call(*this, "GetHostModule", "");
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "GetHostModule", In()->GetHostModule(module, value));
    // Only whether a name can be found counts; the name itself is not used.
    std::string name;
    // Null names the running program.
    if (r == 0 && module != nullptr && *module != nullptr && !NameOfModule(*module, &name))
      Breach(rules::kHostModuleHandle,
             Name() + ".GetHostModule() -> Ok, a handle the platform names no file for");
    return r;
  }
};

class HandleServiceProxy final : public Proxy<HandleService> {
 public:
  explicit HandleServiceProxy(void* inner) : Proxy("HandleService", inner, Toward::Module) {}
  uint32_t ZEL_CALL AllocHandle(uint32_t bytes) override {
    Call call(*this, "AllocHandle", ZEL_PROBE_ARGS(Number(bytes)));
    // There is no result code here either, so 0 stands for the refused call.
    if (call.Dead()) return 0;
    return In()->AllocHandle(bytes);
  }
  Result ZEL_CALL FreeHandle(uint32_t handle) override {
    Call call(*this, "FreeHandle", ZEL_PROBE_ARGS(Number(handle)));
    if (call.Dead()) return ErrNotSupported;
    return HostAnswer(*this, "FreeHandle", In()->FreeHandle(handle));
  }
};

class HandleStreamServiceProxy final : public Proxy<HandleStreamService> {
 public:
  explicit HandleStreamServiceProxy(void* inner)
      : Proxy("HandleStreamService", inner, Toward::Module) {}
  Result ZEL_CALL OpenHandleStream(uint32_t handle, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                   HostStream** stream) override {
    Call call(*this, "OpenHandleStream",
              ZEL_PROBE_ARGS(Number(handle) + "," + Number(a) + "," + Number(b) + "," + Number(c) +
                             "," + Number(d)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "OpenHandleStream", In()->OpenHandleStream(handle, a, b, c, d, stream));
    // Wrapped as Kind::HostStream, so the position is followed but the size is not, as others may
    // write to the same handle.
    if (r == 0 && stream != nullptr)
      *stream = static_cast<HostStream*>(Cross(*stream, Kind::HostStream, Handover::Reference, toward));
    return r;
  }
};

// The decoder is the host's: what the module hands it goes to it unwrapped,
// and the streams it reads and writes move without the probe seeing.
class DecoderProxy final : public Proxy<SoundStreamFilter> {
 public:
  explicit DecoderProxy(void* inner) : Proxy("ZelDecoder", inner, Toward::Module) {}
  Result ZEL_CALL Begin(HostStream* source, HostStream* output, Dictionary* properties) override {
    Call call(*this, "Begin", "");
    if (call.Dead()) return ErrNotSupported;
    // All three are lent until the method returns, which covers the host's call and the forgetting
    // after it.
    Lend in(source, Kind::HostStream, Toward::Host), out(output, Kind::HostStream, Toward::Host),
        values(properties, Kind::Dictionary, Toward::Host);
    const Result r = HostAnswer(*this, "Begin", In()->Begin(in.As<HostStream>(), out.As<HostStream>(), values.As<Dictionary>()));
    // Uses the pointers the module passed, not the lent ones, because it is by those that the
    // module's stream proxies are found. Without this the next Tell would be compared with a
    // position from before the decoder moved the stream.
    ForgetPositions(source);
    ForgetPositions(output);
    return r;
  }
  Result ZEL_CALL Process(HostStream* source, HostStream* output) override {
    Call call(*this, "Process", "");
    if (call.Dead()) return ErrNotSupported;
    Lend in(source, Kind::HostStream, Toward::Host), out(output, Kind::HostStream, Toward::Host);
    const Result r = HostAnswer(*this, "Process", In()->Process(in.As<HostStream>(), out.As<HostStream>()));
    // Done whatever the result, as the decoder may have read or written before it failed.
    ForgetPositions(source);
    ForgetPositions(output);
    return r;
  }
  Result ZEL_CALL End(HostStream* source, HostStream* output) override {
    Call call(*this, "End", "");
    if (call.Dead()) return ErrNotSupported;
    Lend in(source, Kind::HostStream, Toward::Host), out(output, Kind::HostStream, Toward::Host);
    const Result r = HostAnswer(*this, "End", In()->End(in.As<HostStream>(), out.As<HostStream>()));
    // Needed after the last step too, since the module can go on using both streams once the
    // decoder is finished.
    ForgetPositions(source);
    ForgetPositions(output);
    return r;
  }
};

// Adds no operations or checks of its own; it exists so that a plain Unknown has a wrapper with a
// name for the report.
class UnknownProxy final : public Proxy<Unknown> {
 public:
  explicit UnknownProxy(void* inner) : Proxy("FileSource", inner, Toward::Module) {}
};

}  // namespace

ProxyCore* MakeHostReceptorProxy(Kind kind, void* inner);

// Does nothing for a pointer FindProxy knows no proxy for, or one whose proxy is not a stream: the
// cast gives null in both cases.
void ForgetPositions(void* stream) {
  if (auto* proxy = dynamic_cast<StreamProxy*>(FindProxy(stream))) proxy->Forget();
}

// Gives a newly allocated proxy around inner, or null for a kind that has no wrapper on this side,
// so callers must be ready for null. A new kind of host object needs a case here.
ProxyCore* MakeHostProxy(Kind kind, void* inner) {
  switch (kind) {
    case Kind::Unknown: return new UnknownProxy(inner);
    case Kind::Callback: return new CallbackProxy(inner);
    case Kind::Allocator: return new AllocatorProxy(inner);
    case Kind::Registry: return new RegistryProxy(inner);
    case Kind::Dictionary: return new DictionaryProxy(inner);
    case Kind::DictionaryService: return new DictionaryServiceProxy(inner);
    case Kind::FileService: return new FileServiceProxy(inner);
    case Kind::FormatService: return new FormatServiceProxy(inner);
    // Both stream kinds share one class; the flag alone decides whether size and end of data are
    // checked.
    case Kind::HostStream: return new StreamProxy(inner, false);
    case Kind::FileStream: return new StreamProxy(inner, true);
    case Kind::ModuleInfo: return new ModuleInfoProxy(inner);
    case Kind::HandleService: return new HandleServiceProxy(inner);
    case Kind::HandleStreamService: return new HandleStreamServiceProxy(inner);
    case Kind::Decoder: return new DecoderProxy(inner);
    case Kind::HostReceptor:
    case Kind::HostStreamReceptor: return MakeHostReceptorProxy(kind, inner);
    default: return nullptr;
  }
}

namespace {

// Wraps an object for the module as Lent, not as a Reference, and marks its proxy as pinned. Null
// stays null, and when no proxy is found for the result it is returned without a mark.
template <class T>
T* Pinned(T* object, Kind kind) {
  if (object == nullptr) return nullptr;
  auto* outer = static_cast<T*>(Cross(object, kind, Handover::Lent, Toward::Module));
  if (ProxyCore* proxy = FindProxy(outer)) proxy->pinned = true;
  return outer;
}

}  // namespace

// The kind passed must match the pointer's type, because Pinned casts what Cross returns straight
// back to that type.
HostCallback* PinnedCallback(HostCallback* callback) { return Pinned(callback, Kind::Callback); }
HostAllocator* PinnedAllocator(HostAllocator* allocator) {
  return Pinned(allocator, Kind::Allocator);
}

}  // namespace zel::probe
