# GetAnchor gives back its new anchor before it writes the time into it: a
# call on a host object after its last Release, which the validator's host
# answers with the object and slot named, not with a crash.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  if ((r = FromHost(made->Put(kTypeFloat64, &seconds, 8, kTimeKey))) != Ok) return r;]==])
set(edit_with [==[  Dictionary* const written = made.Get();
  made.Reset();
  if ((r = FromHost(written->Put(kTypeFloat64, &seconds, 8, kTimeKey))) != Ok) return r;]==])
set(expect delivery.anchors-after-reading=failed delivery.later-anchors-after-reading=failed delivery.anchor-times=failed)
set(expect_lines [==[a call on Dictionary [0-9]+ after its last Release: slot 6 .Put.. the check ended at the call .rule freed-objects, from the contract.]==])
