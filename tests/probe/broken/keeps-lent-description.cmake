# The receptor keeps the description's address and reads the rate from it
# again at every block, after SetDescription has returned.
set(edit_replace [==[static ZelResult ZEL_CALL ReceptorSetDescription(ZelSoundReceptor* self,
                                                 ZelSoundDescription* description) {
  Receptor* r = (Receptor*)self;]==])
set(edit_with [==[static const ZelSoundDescription* keptDescription;
static ZelResult ZEL_CALL ReceptorSetDescription(ZelSoundReceptor* self,
                                                 ZelSoundDescription* description) {
  Receptor* r = (Receptor*)self;
  keptDescription = description;]==])
set(edit_replace_2 [==[  if (fwrite(bytes, 1, count, r->out) != count) return r->failure = HostErrWriteFault;]==])
set(edit_with_2 [==[  r->rate = keptDescription->SampleRate;
  if (fwrite(bytes, 1, count, r->out) != count) return r->failure = HostErrWriteFault;]==])
set(expect host.receptor.lent-description)
set(call "SoundReceptor#1.SetDescription\\(description\\): SampleRate \\(offset 44\\) touched after the call returned")
