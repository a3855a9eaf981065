# TermInstance comes first, and the module's shutdown is asked for on the
# ended instance.
set(edit_replace [==[  ZelModuleShutdown* shutdown = NULL;
  ZelResult r = getInterface(instance, &ZelCLSID_ZelImporter, &ZelIID_ModuleShutdown,
                             (void**)&shutdown);
  int i;]==])
set(edit_with [==[  ZelModuleShutdown* shutdown = NULL;
  ZelResult r;
  int i;
  term(instance);
  r = getInterface(instance, &ZelCLSID_ZelImporter, &ZelIID_ModuleShutdown, (void**)&shutdown);]==])
set(edit_replace_2 [==[  term(instance);
  for (i = 0; i < entryCount; ++i) ReleaseCounted(entries[i]);]==])
set(edit_with_2 [==[  for (i = 0; i < entryCount; ++i) ReleaseCounted(entries[i]);]==])
set(expect host.instance.term-last)
