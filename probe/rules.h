#pragma once

#include <string>

namespace zel::probe {

// Who broke a rule: the host that loaded the probe, or the module behind it.
enum class Side { Host, Module };

// A rule of the contract, named as the report names it, with where it is
// written and what it asks, in a line each.
struct Rule {
  const char* name;
  Side side;
  const char* source;
  const char* meaning;
};

namespace rules {

// Of the host.
extern const Rule kInstanceHeader;
extern const Rule kInitFirst;
extern const Rule kTermLast;
extern const Rule kBelowZero;
extern const Rule kReleasedByEnd;
extern const Rule kAfterRelease;
extern const Rule kCanUnloadAsked;
extern const Rule kOneCallAtATime;
extern const Rule kReadWithinCount;
extern const Rule kTellAfterRead;
extern const Rule kSeekThenTell;
extern const Rule kSizeStable;
extern const Rule kEndOfData;
extern const Rule kNegotiateFromOffer;
extern const Rule kBufferLent;
extern const Rule kDescriptionKept;
extern const Rule kPushOnMoreData;
extern const Rule kDictionaryGivesBack;
extern const Rule kHostModuleHandle;
extern const Rule kObjectsAlive;
extern const Rule kPushedAsKind;
extern const Rule kResultCodes;
extern const Rule kWholeFileWithDecoder;

// Of the module.
extern const Rule kModuleResults;
extern const Rule kModuleHandsOut;
extern const Rule kModuleBelowZero;
extern const Rule kModuleReleasedByEnd;
extern const Rule kModuleAfterRelease;
extern const Rule kModuleBufferReturned;
extern const Rule kModuleWritesInside;
extern const Rule kModuleReadWithinCount;

// Every rule, for a report carried from an earlier load, by name; null when
// no rule has the name.
const Rule* Named(const std::string& name);

}  // namespace rules
}  // namespace zel::probe
