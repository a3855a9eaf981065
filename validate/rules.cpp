#include "rules.h"

#include <stdexcept>

namespace zel::validate {

const char* SourceName(RuleSource source) {
  return source == RuleSource::Contract ? "the contract" : "the sound rules";
}

const std::vector<Rule>& AllRules() {
  using S = RuleSource;
  static const std::vector<Rule> rules = {
      {"exports", S::Contract, "exactly the five entry points, each answering as the contract says"},
      {"references", S::Contract, "every reference taken is given back; an object's count follows its AddRef and Release calls"},
      {"registration", S::Contract, "the four entries and eight values, in order, with the context handed on"},
      {"description", S::Contract, "every field of the description a receptor is told matches the file, for every delivery"},
      {"offer", S::Contract, "NegotiateFormat offers the file's rate, depth, the plain and whole-file formats and the file's decoder"},
      {"chunk-walk", S::Contract, "the walk finds fmt and data in any order among other chunks"},
      {"refusals", S::Contract, "a file that is not a complete RIFF/WAVE file, or whose codec the library does not know, is refused with its code and nothing delivered"},
      {"wrapping-sizes", S::SoundRules, "a chunk size that would carry the position past 2^32 - 1 ends the walk with a failure; no chunk is visited twice"},
      {"whole-sound", S::SoundRules, "every delivery gives the whole sound in order, and only a Read answering the end ends it; success never comes with sound missing"},
      {"unit-too-small", S::SoundRules, "a buffer too small for one unit while a unit remains fails with no wrong byte; one unit or more is served"},
      {"receptors-agree", S::SoundRules, "block delivery and stream reading give the same sound"},
      {"anchors", S::Contract, "decoded sound read from a time or frame anchor starts where the anchor points"},
      {"restart", S::SoundRules, "whatever brings a decoded stream back to its start (a new delivery, Seek(0), an anchor at 0) gives the first reading again, and an anchor after a reading decodes from there whatever the decoder held"},
      {"end-of-data", S::Contract, "the block that reaches the end ends the delivery with 0, no Push before it does"},
      {"fill", S::SoundRules, "a decoded Read fills at least nine tenths of its count unless the data ends: its inner steps go on while the count has room for a codec block"},
      {"data-chunk-only", S::Contract, "plain and decoded sound hold the data chunk's bytes only, nothing after it"},
      {"interleaved", S::Contract, "two readers pushed in turn each deliver their own file's sound; no reader's state is the module's"},
      {"own-heap", S::Contract, "the module's own heap does not grow with the imports it makes"},
      {"lent-buffers", S::Contract, "no byte is written outside a lent buffer; every buffer comes back once, as lent, in every run, failing or not"},
      {"buffer-back", S::SoundRules, "a block whose Seek fails puts its lent buffer back all the same, as a block whose Read fails does"},
      {"freed-objects", S::Contract, "no host object is called after its last Release"},
      {"writer", S::Contract, "the writer's kinds, source, properties, estimate and target as the contract says"},
      {"writer-no-argument", S::SoundRules, "SetProperties with none and WriteToTarget without a source answer ErrNotSupported, crash nothing, write nothing and keep the current properties"},
      {"shutdown", S::Contract, "the codec library is bound once on first use, unbound by Shutdown, bound again after"},
      {"failure-reported", S::SoundRules, "a host call that fails ends the run with a failure or the whole sound, never success with sound missing, and no wrong byte"},
      {"retry", S::SoundRules, "after a failure the next Push starts over: SetDescription again, then the whole sound; a failed hand-over lets its stream go unclosed"},
      {"given-back", S::Contract, "every run gives back everything it took, failing or not: memory, references, handles; DllCanUnloadNow answers 0 at the end"},
      {"ends", S::Contract, "every import ends, whatever the file holds, and gives everything back"},
      // The hosts that exist, each answered as the contract's letter cannot.
      {"padded-walk", S::SoundRules, "a walk that fails after an odd-sized chunk, running off the end or refused a Seek past it, is walked again with each odd size followed by its pad byte"},
      {"status-answers", S::SoundRules, "a host answer with bit 31 clear is a success, a read answering 1 delivers its count; Push passes no status on but SetStream's"},
      {"no-room", S::SoundRules, "a buffer lent with no room while sound remains makes Push answer ErrNotSupported with nothing read; no delivery stands still"},
      {"odd-small-samples", S::SoundRules, "plain sound of samples smaller than a byte delivers the last byte of an odd data chunk as stored"},
      {"kept-stream", S::SoundRules, "a stream handed over keeps the form it was handed over with, whatever a later Push negotiates"},
      {"new-receptor", S::SoundRules, "a Push with another receptor ends the delivery under way; the new one is asked NegotiateFormat and told SetDescription before any sound"},
      {"whole-file-decoded", S::SoundRules, "a receptor that chooses the whole file and the decoder gets ErrNotSupported before SetDescription, and nothing"},
      {"streamed-size", S::SoundRules, "a data size past 2^32 - 1 after fmt is what the file holds after the chunk's header"},
      {"decoded-last-byte", S::SoundRules, "a decoded Read of 16-bit sound with only the lone last byte of an odd chunk left answers the end, whatever its count"},
      // The edges of the data and the times of anchors.
      {"boundaries", S::Contract, "a Seek to any position near the start or the end of the data, then a plain or decoded reading: what remains from there, or the end; never a byte of the header or of what follows the data"},
      {"anchor-time", S::Contract, "GetAnchor's time is the file position, the header counted, in whole seconds of AvgBytesPerSec, wherever the stream stands, plain or decoded, with the whole file or not"},
  };
  return rules;
}

const Rule& RuleNamed(const std::string& name) {
  for (const Rule& rule : AllRules())
    if (name == rule.name) return rule;
  throw std::logic_error("no rule " + name);
}

std::string RuleTag(const Rule& rule) {
  return std::string("[rule ") + rule.name + ", from " + SourceName(rule.source) + "]";
}

}  // namespace zel::validate
