#pragma once

#include <zel/guid.h>
#include <zel/result_codes.h>

namespace zel::codec {

// The decoder class as a SoundStreamFilter. Begin keeps the block properties
// Dictionary and picks the codec from "ZelCodecClassID"; every Process reads
// "SoundStreamFilter_iSize", "SoundStreamFilter_iNumChannels" and
// "ZelCodecClassID" again, takes exactly iSize bytes from its source and
// writes them decoded, as 16-bit big-endian samples, to its output. A codec's
// state runs on from block to block until the next Begin.
//
// Results: Begin fails with ErrNotReady without properties and with
// ErrBadFormat for a codec identifier that is missing or not in the
// catalogue. Process answers ErrNotReady before Begin or after End,
// ErrBadFormat for a codec or channel count the catalogue has no layout for,
// ErrFilterNonFatal when the source ends before iSize bytes (what it gave is
// decoded and written), ErrOutOfMemory when the output takes no more bytes,
// and the result of a failing Get, Read or Write unchanged.
//
// On success *object holds a new SoundStreamFilter with one reference for
// the caller. Any interface other than SoundStreamFilter gives ErrNoInterface
// and a null *object; no memory gives ErrOutOfMemory. Never throws.
Result CreateZelDecoder(const Guid& interfaceId, void** object) noexcept;

}  // namespace zel::codec
