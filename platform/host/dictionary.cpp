/*
 * Stores named values as byte copies with a type tag, in the order their keys were first put. Get
 * and Put enter the host and then do their work in Load and Store. Store is the one place that
 * checks a value's size, so Load and the typed readers rely on a number having exactly 4 or 8
 * bytes. Texts are stored without their NUL, and Load adds it again.
 */
#include "platform/host/dictionary.h"

#include <algorithm>
#include <cstring>

#include "platform/host/host.h"
#include "platform/host/host_identifiers.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

// A Put's value as the journal shows it: by its type, a text quoted, a number
// in decimal, anything else (a malformed number among them) as bytes.
struct PutValue {
  uint32_t type;
  const void* value;
  uint32_t size;
};

// Shows the arguments as the caller gave them, which may be ones that Store refuses, so neither
// the pointer nor the size can be taken for granted.
void AppendArgument(std::string& line, const PutValue& put) {
  const void* value = put.value;
  if (value == nullptr) {
    line += "null";
  } else if (put.type == kTypeText && put.size == 0) {
    // The host:: is needed: an unqualified name would find this function first and hide the
    // overloads outside the unnamed namespace.
    host::AppendArgument(line, static_cast<const char*>(value));
  } else if (put.type == kTypeText) {
    // The view is bounded by the size, so the text needs no NUL.
    host::AppendArgument(line, std::string_view(static_cast<const char*>(value), put.size));
  } else if (put.type == kTypeInt32 && put.size == 4) {
    int32_t v;
    // Copied rather than read through a cast pointer, as the caller's address need not be aligned
    // for the type.
    std::memcpy(&v, value, 4);
    host::AppendArgument(line, v);
  } else if (put.type == kTypeFloat64 && put.size == 8) {
    double v;
    std::memcpy(&v, value, 8);
    host::AppendArgument(line, v);
  } else {
    host::AppendArgument(line, JournalBytes{value, put.size});
  }
}

}  // namespace

DictionaryObject::DictionaryObject(Host& host) : HostObject(host, "Dictionary", DictionaryId) {}

Result ZEL_CALL DictionaryObject::Get(uint32_t type, void* buffer, uint32_t size, const char* key) {
  static const Operation kGet = Operation::Named("Dictionary.Get");
  return Guarded([&]() -> Result {
    // The key is given first for fault rules and again as a journal argument.
    return TheHost().EnterWithKey(kGet, key, type, key, size).Run([&] {
      return Load(type, buffer, size, key);
    });
  });
}

Result DictionaryObject::Load(uint32_t type, void* buffer, uint32_t size, const char* key) const {
  // Find takes a std::string, which cannot be made from null, so the key is checked before the
  // lookup.
  if (key == nullptr || buffer == nullptr) return ErrInvalidArgument;
  const Value* found = Find(key);
  if (found == nullptr) return ErrNotFound;
  if (found->type != type) return ErrInvalidArgument;
  const std::vector<uint8_t>& bytes = found->bytes;
  switch (type) {
    case kTypeInt32:
    case kTypeFloat64:
      // A number is never cut. A larger buffer is accepted, but only the number's own bytes are
      // written.
      if (size < bytes.size()) return ErrInvalidArgument;
      std::memcpy(buffer, bytes.data(), bytes.size());
      return 0;
    case kTypeText: {
      if (size == 0) return ErrInvalidArgument;
      // Leaves room for the NUL. For a stored "Hello", size 6 copies 5 bytes and ends them at
      // index 5, while size 5 copies only "Hell".
      size_t n = bytes.size() < size ? bytes.size() : size - 1;
      std::memcpy(buffer, bytes.data(), n);
      static_cast<char*>(buffer)[n] = '\0';
      return 0;
    }
    default:
      // The answer is 0 even when the block was cut, and the caller is not told its full length.
      std::memcpy(buffer, bytes.data(), bytes.size() < size ? bytes.size() : size);
      return 0;
  }
}

Result ZEL_CALL DictionaryObject::Put(uint32_t type, const void* value, uint32_t size,
                                      const char* key) {
  static const Operation kPut = Operation::Named("Dictionary.Put");
  return Guarded([&]() -> Result {
    return TheHost()
        .EnterWithKey(kPut, key, type, key, PutValue{type, value, size}, size)
        .Run([&] { return Store(type, value, size, key); });
  });
}

// The copy is complete before the list is touched, so a refused Put leaves the old value as it
// was.
Result DictionaryObject::Store(uint32_t type, const void* value, uint32_t size, const char* key) {
  // Null with size 0 passes here, but only the bytes type goes on to accept it, as an empty block.
  if (key == nullptr || (value == nullptr && size != 0)) return ErrInvalidArgument;
  std::vector<uint8_t> bytes;
  const auto* p = static_cast<const uint8_t*>(value);
  switch (type) {
    case kTypeInt32:
    case kTypeFloat64:
      if (value == nullptr || size != (type == kTypeInt32 ? 4u : 8u)) return ErrInvalidArgument;
      bytes.assign(p, p + size);
      break;
    case kTypeText: {
      if (value == nullptr) return ErrInvalidArgument;
      // A size is an upper limit, since a NUL inside it ends the text: "ab", NUL, "cd" with size 5
      // stores 2 bytes. Size 0 needs a NUL-terminated text.
      size_t n = size != 0 ? static_cast<size_t>(std::find(p, p + size, 0) - p)
                           : std::strlen(static_cast<const char*>(value));
      bytes.assign(p, p + n);
      break;
    }
    case kTypeBytes:
      if (size != 0) bytes.assign(p, p + size);
      break;
    default:
      return ErrNotSupported;
  }
  for (Value& existing : values_)
    if (existing.key == key) {
      // The type is replaced too, so a key can change from a number to a text.
      existing.type = type;
      existing.bytes = std::move(bytes);
      return 0;
    }
  values_.push_back(Value{key, type, std::move(bytes)});
  return 0;
}

// The pointer goes into the vector, so it must not be kept across a Put, which may move the
// values.
const DictionaryObject::Value* DictionaryObject::Find(const std::string& key) const {
  for (const Value& value : values_)
    if (value.key == key) return &value;
  return nullptr;
}

std::vector<std::string> DictionaryObject::Keys() const {
  std::vector<std::string> keys;
  for (const Value& value : values_) keys.push_back(value.key);
  return keys;
}

// The 0 is free to mean absent because Store accepts no such type.
uint32_t DictionaryObject::TypeOf(const std::string& key) const {
  const Value* value = Find(key);
  return value ? value->type : 0;
}

std::optional<int32_t> DictionaryObject::Int32(const std::string& key) const {
  const Value* value = Find(key);
  // Once the type matches, Store has made sure that there are 4 bytes to copy.
  if (value == nullptr || value->type != kTypeInt32) return std::nullopt;
  int32_t v;
  std::memcpy(&v, value->bytes.data(), 4);
  return v;
}

std::optional<double> DictionaryObject::Float64(const std::string& key) const {
  const Value* value = Find(key);
  if (value == nullptr || value->type != kTypeFloat64) return std::nullopt;
  double v;
  std::memcpy(&v, value->bytes.data(), 8);
  return v;
}

std::optional<std::string> DictionaryObject::Text(const std::string& key) const {
  const Value* value = Find(key);
  if (value == nullptr || value->type != kTypeText) return std::nullopt;
  // Built from the stored length, as the bytes have no NUL at their end.
  return std::string(value->bytes.begin(), value->bytes.end());
}

std::optional<std::vector<uint8_t>> DictionaryObject::Bytes(const std::string& key) const {
  const Value* value = Find(key);
  if (value == nullptr || value->type != kTypeBytes) return std::nullopt;
  return value->bytes;
}

}  // namespace zel::host
