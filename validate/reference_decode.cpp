#include "reference_decode.h"

#include <map>
#include <memory>
#include <tuple>
#include <stdexcept>

#include "platform/host/decoder_class.h"
#include "platform/host/dictionary.h"
#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/host_results.h"
#include <zel/identifiers.h>

namespace zel::validate {
namespace {

struct Reference {
  std::string path;
  std::unique_ptr<host::Host> host;
  std::string error;
};

Reference& TheReference() {
  static Reference reference;
  return reference;
}

host::Host& ReferenceHost() {
  Reference& r = TheReference();
  if (!r.host) {
    r.host = std::make_unique<host::Host>();
    if (!host::RegisterDecoderLibrary(*r.host, r.path, &r.error))
      r.error = "the codec library " + r.path + " gives no reference decode: " + r.error;
  }
  if (!r.error.empty()) throw std::runtime_error(r.error);
  return *r.host;
}

void Must(Result r, const char* what) {
  if (r != Ok && r != ErrFilterNonFatal)
    throw std::runtime_error(std::string("the codec library's decoder: ") + what + " answered " + host::FormatResult(r));
}

}  // namespace

void UseReferenceLibrary(const std::string& path) {
  Reference& r = TheReference();
  if (r.path == path) return;
  r.host.reset();
  r.error.clear();
  r.path = path;
}

std::vector<uint8_t> ReferenceDecode(uint32_t codecId, uint16_t channels, const std::vector<uint8_t>& data) {
  // Checks ask for the same files' sound again and again.
  static std::map<std::tuple<uint32_t, uint16_t, std::vector<uint8_t>>, std::vector<uint8_t>> decoded;
  auto key = std::make_tuple(codecId, channels, data);
  const auto known = decoded.find(key);
  if (known != decoded.end()) return known->second;
  host::Host& h = ReferenceHost();
  host::Ref<SoundStreamFilter> decoder;
  Must(h.CreateRegistered(ZelDecoder, IID_SoundStreamFilter, decoder.PutVoid()), "CreateInstance");
  host::Ref<FileService> files;
  Must(h.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()), "the file service");
  auto source = h.MemoryFile(data);
  auto target = h.MemoryTarget();
  FileFormatSpec format{};
  host::Ref<HostStream> in, out;
  Must(files->OpenReadStream(source.Get(), &format, in.Put()), "OpenReadStream");
  Must(files->OpenWriteStream(target.Get(), out.Put()), "OpenWriteStream");
  Must(in->Open(0, 2), "Open");
  Must(out->Open(2, 0), "Open");
  auto properties = host::Ref<host::DictionaryObject>::Adopt(new host::DictionaryObject(h));
  const auto size = static_cast<uint32_t>(data.size());
  const uint32_t channelCount = channels;
  Must(properties->Put(kTypeInt32, &size, 4, "SoundStreamFilter_iSize"), "Put");
  Must(properties->Put(kTypeInt32, &channelCount, 4, "SoundStreamFilter_iNumChannels"), "Put");
  Must(properties->Put(kTypeInt32, &codecId, 4, "ZelCodecClassID"), "Put");
  Must(decoder->Begin(in.Get(), out.Get(), properties.Get()), "Begin");
  Must(decoder->Process(in.Get(), out.Get()), "Process");
  Must(decoder->End(in.Get(), out.Get()), "End");
  in->Close();
  out->Close();
  return decoded.emplace(std::move(key), target->Bytes()).first->second;
}

}  // namespace zel::validate
