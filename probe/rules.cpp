/*
 * Holds the rules a breach can name, and finds one by its name. Each is a constant of four parts,
 * all printed with a breach: a name, the side that breaks it, the place in the contract that
 * states it, and its meaning in words. The report compares rules by address, so each constant is
 * the one identity of its rule. Between two loads only the name is carried, and Named turns it
 * back into the constant; names must therefore differ from one another, be non-empty and hold no
 * tab or line break.
 */
#include "probe/rules.h"

namespace zel::probe::rules {

// The sources name the contract's headers (include/zel), where each of these
// is stated next to the operation it is about.
const Rule kInstanceHeader{"host.instance.header", Side::Host,
                           "the contract: instance_header.h, entry_points.h (InitInstance)",
                           "InitInstance comes on a record whose header words 0, 2 and 3 the host "
                           "has written: its operations, its HostCallback, its HostAllocator"};
const Rule kInitFirst{"host.instance.init-first", Side::Host,
                      "the contract: entry_points.h (InitInstance, DllGetInterface)",
                      "InitInstance comes before any interface object is made on an instance"};
// Looks at what follows TermInstance; objects still alive when it comes are the matter of
// host.instance.objects-alive.
const Rule kTermLast{"host.instance.term-last", Side::Host,
                     "the contract: entry_points.h (TermInstance)",
                     "TermInstance is the last call on an instance: nothing is made or called on "
                     "it afterwards"};
// A host holding two references may release twice; a third Release breaks this.
const Rule kBelowZero{"host.references.below-zero", Side::Host,
                      "the contract: unknown.h (AddRef, Release)",
                      "the host releases a module object no more often than it holds a reference"};
// The opposite of host.references.below-zero: too few releases, which can be told only once the
// end has come.
const Rule kReleasedByEnd{"host.references.released", Side::Host,
                          "the contract: unknown.h, entry_points.h (DllCanUnloadNow)",
                          "every reference the host got on a module object is released by the end"};
// What counts is the host's own last Release, even if the object lives on through references held
// elsewhere.
const Rule kAfterRelease{"host.objects.after-release", Side::Host,
                         "the contract: unknown.h (Release)",
                         "no call on a module object after the host's last Release of it"};
const Rule kCanUnloadAsked{"host.unload.can-unload-now", Side::Host,
                           "the contract: entry_points.h (DllCanUnloadNow)",
                           "the host asks DllCanUnloadNow, and is answered 0, before it unloads "
                           "the module"};
// Without a lock in the module, overlapping calls would race on its state. Both exceptions are
// nested calls, made from inside a callback; neither permits a call from another thread.
const Rule kOneCallAtATime{"host.calls.one-at-a-time", Side::Host,
                           "the contract: entry_points.h; the module takes no lock",
                           "one call into the module at a time: none from another thread while a "
                           "call runs, none from inside a callback the module made (except the "
                           "instance's QueryInterface reaching DllGetInterface, and the stream "
                           "handed over in SetStream read from inside SetStream)"};
// Bounded by the request: asked for 512, an answer of 513 breaks it. What the stream still holds
// is the bound of host.stream.end-of-data.
const Rule kReadWithinCount{"host.stream.read-within-count", Side::Host,
                            "the contract: host_objects.h (HostStream Read)",
                            "a Read never reports more bytes than it was asked for"};
// The step is the count reported, not the count asked: from 100, a Read of 50 that reports 20
// leaves Tell at 120.
const Rule kTellAfterRead{"host.stream.tell-after-read", Side::Host,
                          "the contract: host_objects.h (HostStream Read, Tell)",
                          "after a Read, Tell has moved by the count the Read reported"};
const Rule kSeekThenTell{"host.stream.seek-then-tell", Side::Host,
                         "the contract: host_objects.h (HostStream Seek, Tell)",
                         "after a Seek, Tell answers the position sought"};
const Rule kSizeStable{"host.stream.size-stable", Side::Host,
                       "the contract: host_objects.h (HostStream GetSize)",
                       "GetSize of a file stream answers the same while nothing writes to it"};
// With 100 bytes and the position at 90, a Read of 50 may report 10 at most; at 100 it reports
// none, and both 0 and ErrEndOfData are fit answers.
const Rule kEndOfData{"host.stream.end-of-data", Side::Host,
                      "the contract: host_objects.h (HostStream Read)",
                      "a Read at or past the end answers 0 or ErrEndOfData with nothing read, "
                      "and never more than remains before the end"};
const Rule kNegotiateFromOffer{"host.receptor.negotiate-from-offer", Side::Host,
                               "the contract: module_interfaces.h (NegotiateFormat)",
                               "NegotiateFormat answers formats[0] and decoders[0] only with "
                               "entries of the lists offered"};
const Rule kBufferLent{"host.receptor.buffer-lent", Side::Host,
                       "the contract: module_interfaces.h (SoundReceptor GetBuffer)",
                       "a GetBuffer that succeeds lends a buffer of at least one byte"};
const Rule kDescriptionKept{"host.receptor.lent-description", Side::Host,
                            "the contract: module_interfaces.h, sound_description.h (SetDescription)",
                            "the description lent to SetDescription is read only during that call; "
                            "the receptor copies what it needs"};
// Each further ErrMoreData extends the duty; the first other answer, a failure included, ends it.
const Rule kPushOnMoreData{"host.reader.push-on-more-data", Side::Host,
                           "the contract: module_interfaces.h (SoundReader Push)",
                           "after Push answers ErrMoreData the host calls Push again, before "
                           "anything else on that reader, until it answers something else"};
// Two halves: the right type gets the value back, and a wrong type has to fail rather than receive
// the value as something else.
const Rule kDictionaryGivesBack{"host.dictionary.gives-back", Side::Host,
                                "the contract: host_objects.h (Dictionary Get, Put)",
                                "a Dictionary's Get answers 0 and the value put under the key with "
                                "that type, and a non-zero code for another type"};
const Rule kHostModuleHandle{"host.module-info.handle", Side::Host,
                             "the contract: host_objects.h (HostModuleInfo GetHostModule)",
                             "GetHostModule answers a module handle the platform names a file for"};

// Since each object holds references on the instance, one released after the record is freed would
// reach into memory that is gone.
const Rule kObjectsAlive{"host.instance.objects-alive", Side::Host,
                         "the contract: entry_points.h (TermInstance), unknown.h",
                         "TermInstance comes, and the record is freed, only when no interface "
                         "object made on the instance is alive: each holds references on it"};
const Rule kPushedAsKind{"host.reader.receptor-kind", Side::Host,
                         "the contract: module_interfaces.h (SoundReader Push)",
                         "Push names the kind of receptor it passes: the receptor answers "
                         "QueryInterface for that kind"};
// For example, 1 is a success to a test of bit 31 and a failure to a test against 0, so two
// readers of the same answer disagree; 0x80004005 is a failure to both.
const Rule kResultCodes{"host.results.codes", Side::Host,
                        "the contract: result_codes.h, host_objects.h, module_interfaces.h",
                        "a host operation answers 0 for success and a code with bit 31 set for "
                        "a failure; a COM status (bit 31 clear, not 0) is success to a module "
                        "that follows COM, but a module that tests against 0, as the contract "
                        "writes it, takes it for a failure and passes it on"};
// Either choice can satisfy host.receptor.negotiate-from-offer on its own; it is the pair that
// breaks this rule.
const Rule kWholeFileWithDecoder{"host.receptor.whole-file-with-decoder", Side::Host,
                                 "the contract: module_interfaces.h (NegotiateFormat)",
                                 "a receptor chooses the whole file as stored or a decoder, not "
                                 "both: the file's header is no sound to decode, and the module "
                                 "refuses the delivery with ErrNotSupported"};

// The module's side starts here. The Side value, not the prefix of the name, decides which count
// of the report's summary a breach falls in.
const Rule kModuleResults{"module.results", Side::Module,
                          "the contract: entry_points.h, module_interfaces.h",
                          "each operation answers one of the codes the contract gives it"};
const Rule kModuleHandsOut{"module.references.handed-out", Side::Module,
                           "the contract: entry_points.h, module_interfaces.h",
                           "an operation that succeeds with an object hands out a non-null one"};
const Rule kModuleBelowZero{"module.references.below-zero", Side::Module,
                            "the contract: unknown.h (AddRef, Release)",
                            "the module releases a host object no more often than it holds a "
                            "reference"};
// The registry entry's Dictionary stays the registry's, so a module that does not release it still
// keeps this rule.
const Rule kModuleReleasedByEnd{"module.references.released", Side::Module,
                                "the contract: host_objects.h (what the module obtains it releases)",
                                "every reference the module took on a host object is released by "
                                "the end (a registry entry's Dictionary is the registry's)"};
const Rule kModuleAfterRelease{"module.objects.after-release", Side::Module,
                               "the contract: unknown.h (Release)",
                               "no call on a host object after the module's last Release of it"};
// With a capacity of 4096, a PutBuffer of 4096 is in order and one of 4097 is not; nor is a second
// PutBuffer for the same loan, or a Push that returns with a buffer still out.
const Rule kModuleBufferReturned{"module.receptor.buffer-returned", Side::Module,
                                 "the contract: module_interfaces.h (GetBuffer, PutBuffer)",
                                 "the buffer a GetBuffer lent comes back in PutBuffer, once, with "
                                 "no more than its capacity, before the next GetBuffer and before "
                                 "Push returns"};
// About the bytes really written; the count stated in PutBuffer belongs to
// module.receptor.buffer-returned.
const Rule kModuleWritesInside{"module.buffers.writes-inside", Side::Module,
                               "the contract: module_interfaces.h (GetBuffer), host_objects.h (Read)",
                               "the module writes nothing outside a buffer lent to it"};
const Rule kModuleReadWithinCount{"module.stream.read-within-count", Side::Module,
                                  "the contract: module_interfaces.h (SoundStream Read)",
                                  "the sound stream's Read never reports more bytes than asked"};

// Compares the whole name, case included. For a name no rule has it answers null, and the report's
// Restore then drops that line.
const Rule* Named(const std::string& name) {
  // Each rule above has to stand in this list: one left out would still be reported in its own
  // load, but its entries would be lost on the way to the next.
  static const Rule* const kAll[] = {
      &kInstanceHeader, &kInitFirst, &kTermLast, &kBelowZero, &kReleasedByEnd, &kAfterRelease,
      &kCanUnloadAsked, &kOneCallAtATime, &kReadWithinCount, &kTellAfterRead, &kSeekThenTell,
      &kSizeStable, &kEndOfData, &kNegotiateFromOffer, &kBufferLent, &kDescriptionKept,
      &kPushOnMoreData, &kDictionaryGivesBack, &kHostModuleHandle, &kObjectsAlive,
      &kPushedAsKind, &kResultCodes, &kWholeFileWithDecoder, &kModuleResults, &kModuleHandsOut,
      &kModuleBelowZero, &kModuleReleasedByEnd, &kModuleAfterRelease, &kModuleBufferReturned,
      &kModuleWritesInside, &kModuleReadWithinCount};
  for (const Rule* rule : kAll)
    if (name == rule->name) return rule;
  return nullptr;
}

}  // namespace zel::probe::rules
