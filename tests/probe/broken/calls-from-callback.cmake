# The receptor asks the module whether it can be unloaded from inside
# PutBuffer, while the module's Push runs.
set(edit_replace [==[  Receptor* r = (Receptor*)self;
  unsigned char* bytes = (unsigned char*)buffer;]==])
set(edit_with [==[  Receptor* r = (Receptor*)self;
  unsigned char* bytes = (unsigned char*)buffer;
  {
    ZelDllCanUnloadNowFn canUnloadNow;
#if defined(_WIN32)
    FARPROC found = GetProcAddress((HMODULE)moduleHandle, "DllCanUnloadNow");
#else
    void* found = dlsym(moduleHandle, "DllCanUnloadNow");
#endif
    memcpy(&canUnloadNow, &found, sizeof found);
    if (canUnloadNow != NULL) canUnloadNow();
  }]==])
set(expect host.calls.one-at-a-time)
set(call "DllCanUnloadNow from inside SoundReceptor#1.PutBuffer, a callback the module made during SoundReader#1.Push")
