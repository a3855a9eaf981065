# The registration is released twice while the probe is first loaded; the
# host then loads it twice more, asks DllCanUnloadNow and unloads it, clean.
# The one report of the process holds the breach.
set(edit_replace [==[  registration->lpVtbl->Release(registration);]==])
set(edit_with [==[  registration->lpVtbl->Release(registration);
  registration->lpVtbl->Release(registration);]==])
set(edit_replace_2 [==[  CloseLibrary(module);
  return]==])
set(edit_with_2 [==[  CloseLibrary(module);
  {
    int again;
    for (again = 0; again < 2; ++again) {
      ZelDllCanUnloadNowFn canUnloadNow;
      void* reloaded = OpenLibrary(modulePath);
      if (reloaded == NULL) continue;
      if (FindFunction(reloaded, "DllCanUnloadNow", 0, &canUnloadNow)) canUnloadNow();
      CloseLibrary(reloaded);
    }
  }
  return]==])
set(expect host.references.below-zero)
set(loads 3)
