# After the books are checked, the module the probe stood in front of
# (ZEL_PROBE_MODULE) must no longer be loaded.
set(edit_replace [==[  if (ShutDown(instance, term, &exports) != ZelOk && r == ZelOk) r = HostErrFailure;]==])
set(edit_with [==[  if (ShutDown(instance, term, &exports) != ZelOk && r == ZelOk) r = HostErrFailure;
  {
    const char* real = getenv("ZEL_PROBE_MODULE");
    int loaded = 0;
#if defined(_WIN32)
    char windowsPath[PATH_SIZE];
    char* c;
    if (real != NULL) {
      strncpy(windowsPath, real, sizeof windowsPath - 1);
      windowsPath[sizeof windowsPath - 1] = '\0';
      for (c = windowsPath; *c != '\0'; ++c)
        if (*c == '/') *c = '\\';
      loaded = GetModuleHandleA(windowsPath) != NULL;
    }
#else
    void* still = real != NULL ? dlopen(real, RTLD_NOW | RTLD_NOLOAD) : NULL;
    if (still != NULL) dlclose(still);
    loaded = still != NULL;
#endif
    if (loaded) {
      fprintf(stderr, "c-host: %s is still loaded after DllCanUnloadNow answered 0\n", real);
      r = HostErrFailure;
    }
  }]==])
