#pragma once

// How the import fuzzer reads its option bytes, and the fault plan they
// choose.
//
// Bytes 0-3: the delivery (byte 0 modulo 3, of its low 7 bits), the buffer
// size, the anchor. When byte 0 has its top bit set, bytes 4-7: a fault
// (kOldFaults kinds), the call it hits, the bytes a shortened, capped or
// overstated read delivers (top bit: decode buffers of fixed size besides).
// When byte 0 has bits 7 and 6 set, the run is scripted, and bytes 8-12
// follow: byte 0 then chooses among four deliveries (modulo 4 of its low 6
// bits: the whole file with the decoder too), byte 4 among all fault kinds, byte 8 a second fault
// and bytes 9-10 its call, byte 11 the scenario (bits 0-1), the block
// receptor's room (bits 2-3: always, once, never; bit 4: lent without a
// buffer), the other receptors' delivery (bits 5-6) and how many blocks go
// before a receptor change (bit 7: three, else one); byte 12 how many host
// calls follow (modulo 33), one byte each. The file comes after all of them.
#include <cstdint>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/fault_plan.h"
#include "platform/host/negotiation.h"
#include <zel/result_codes.h>

namespace zel::fuzz {

constexpr Result kFault = 0x80004005;

// What the fault plan does to the import.
enum class Fault : uint8_t {
  None,
  FailCall,          // the n-th host call fails instead of its work
  FailCallAfter,     // ... or once its work is done
  ShortFileRead,     // the n-th file read delivers at most m bytes
  ShortBufferRead,   // the n-th decode-buffer read delivers at most m bytes (0: nothing)
  CapFileReads,      // every file read delivers at most m + 1 bytes
  CapBufferReads,    // every decode-buffer read delivers at most m + 1 bytes
  EndingBufferRead,  // the n-th decode-buffer read delivers and answers the end
  kOldFaults,        // the kinds an unscripted input chooses among
  EndingFileRead = kOldFaults,  // the n-th file read delivers and answers the end
  StatusCall,          // the n-th host call answers a status instead of 0
  StatusOnShortReads,  // every short read answers 1, as COM streams do
  OverstateFileRead,   // the n-th file read reports m + 1 bytes more than asked
  OverstateBufferRead, // ... the n-th decode-buffer read
  StrictSeeks,         // a Seek past the end of a stream fails
  kCount
};

enum class Scenario : uint8_t {
  Classic,        // blocks, then a stream at an anchor (kept and read again when extended)
  ReceptorChange, // block, then stream, then block again with another delivery
  KeptAfterFailure, // a stream receptor keeps the stream and fails SetStream; blocks follow
  HostCalls,      // the reader's and the kept stream's operations in the input's order
};

struct Options {
  host::Delivery delivery = host::Delivery::Plain;
  uint32_t bufferSize = 1;
  uint8_t anchor = 0;
  bool extended = false;
  Fault fault = Fault::None;
  uint32_t nth = 0;
  uint32_t bytes = 0;
  bool fixedBuffers = false;

  bool scripted = false;
  Fault second = Fault::None;
  uint32_t secondNth = 0;
  Scenario scenario = Scenario::Classic;
  host::BlockReceptor::NoRoom noRoom = host::BlockReceptor::NoRoom::Never;
  bool noRoomBuffer = true;
  host::Delivery other = host::Delivery::Plain;  // never the first receptor's
  host::Delivery third = host::Delivery::Plain;  // neither, or the other's
  uint32_t blocksBeforeChange = 1;
  std::vector<uint8_t> calls;

  size_t skip = 4;  // the option bytes before the file
};

inline constexpr host::Delivery kDeliveries[] = {host::Delivery::Plain, host::Delivery::Decoded,
                                                 host::Delivery::WholeFile};
inline constexpr host::Delivery kAllDeliveries[] = {host::Delivery::Plain, host::Delivery::Decoded,
                                                    host::Delivery::WholeFile,
                                                    host::Delivery::WholeFileDecoded};

inline Options OptionsOf(const uint8_t* data, size_t size) {
  Options o;
  o.delivery = kDeliveries[(data[0] & 0x7F) % 3];
  o.bufferSize = 1u + ((data[1] | data[2] << 8) % 8192u);
  o.anchor = data[3];
  if ((data[0] & 0x80) == 0 || size < 8) return o;
  o.extended = true;
  o.scripted = (data[0] & 0x40) != 0 && size >= 13;
  const uint8_t kinds = static_cast<uint8_t>(o.scripted ? Fault::kCount : Fault::kOldFaults);
  o.fault = static_cast<Fault>(data[4] % kinds);
  o.nth = 1u + (data[5] | data[6] << 8);
  o.bytes = data[7] & 0x7F;
  o.fixedBuffers = (data[7] & 0x80) != 0;
  o.skip = 8;
  if (!o.scripted) return o;

  o.second = static_cast<Fault>(data[8] % kinds);
  o.secondNth = 1u + (data[9] | data[10] << 8);
  // A scripted run may also choose the whole file and the decoder together.
  const uint8_t choice = (data[0] & 0x3F) % 4;
  o.delivery = kAllDeliveries[choice];
  const uint8_t s = data[11];
  o.scenario = static_cast<Scenario>(s & 3);
  using NoRoom = host::BlockReceptor::NoRoom;
  static constexpr NoRoom kRooms[] = {NoRoom::Always, NoRoom::Once, NoRoom::Never, NoRoom::Never};
  o.noRoom = kRooms[s >> 2 & 3];
  o.noRoomBuffer = (s & 0x10) == 0;
  const uint8_t step = s >> 5 & 1;
  o.other = kAllDeliveries[(choice + 1 + step) % 4];
  o.third = (s & 0x40) != 0 ? o.other : kAllDeliveries[(choice + 3 - step) % 4];
  o.blocksBeforeChange = (s & 0x80) != 0 ? 3 : 1;
  const size_t count = data[12] % 33u;
  o.skip = 13;
  for (size_t i = 0; i < count && o.skip < size; ++i) o.calls.push_back(data[o.skip++]);
  return o;
}

inline void PlanFault(host::FaultPlan& faults, Fault fault, uint32_t nth, uint32_t bytes) {
  switch (fault) {
    case Fault::None: case Fault::kCount: break;
    case Fault::FailCall: faults.FailCall(nth, kFault); break;
    case Fault::FailCallAfter: faults.FailCall(nth, kFault, host::When::After); break;
    case Fault::ShortFileRead: faults.ShortenNth("HostStream.Read", nth, bytes); break;
    case Fault::ShortBufferRead: faults.ShortenNth("HandleStream.Read", nth, bytes); break;
    case Fault::CapFileReads: faults.CapReads("HostStream.Read", bytes + 1); break;
    case Fault::CapBufferReads: faults.CapReads("HandleStream.Read", bytes + 1); break;
    case Fault::EndingBufferRead:
      faults.FailNth("HandleStream.Read", nth, ErrEndOfData, host::When::After);
      break;
    case Fault::EndingFileRead:
      faults.FailNth("HostStream.Read", nth, ErrEndOfData, host::When::After);
      break;
    case Fault::StatusCall: faults.AnswerStatusCall(nth); break;
    case Fault::StatusOnShortReads:
      faults.StatusOnShortReads("HostStream.Read");
      faults.StatusOnShortReads("HandleStream.Read");
      break;
    case Fault::OverstateFileRead: faults.OverstateNth("HostStream.Read", nth, bytes + 1); break;
    case Fault::OverstateBufferRead:
      faults.OverstateNth("HandleStream.Read", nth, bytes + 1);
      break;
    case Fault::StrictSeeks: faults.RefuseSeeksPastEnd(); break;
  }
}

inline void PlanFaults(host::FaultPlan& faults, const Options& o) {
  if (o.fixedBuffers) faults.FixHandleCapacity();
  PlanFault(faults, o.fault, o.nth, o.bytes);
  PlanFault(faults, o.second, o.secondNth, o.bytes);
}

}  // namespace zel::fuzz
