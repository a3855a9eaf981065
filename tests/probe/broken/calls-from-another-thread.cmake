# While PutBuffer runs, another thread of the host asks the module whether it
# can be unloaded, and PutBuffer waits for it.
set(edit_replace [==[/* The host's form is 16-bit big-endian; a WAV file holds little-endian. */]==])
set(edit_with [==[#if defined(_WIN32)
static DWORD WINAPI AskFromAnotherThread(LPVOID unused) {
  ZelDllCanUnloadNowFn canUnloadNow;
  FARPROC found = GetProcAddress((HMODULE)moduleHandle, "DllCanUnloadNow");
  (void)unused;
  memcpy(&canUnloadNow, &found, sizeof found);
  if (canUnloadNow != NULL) canUnloadNow();
  return 0;
}
#else
#include <pthread.h>
static void* AskFromAnotherThread(void* unused) {
  ZelDllCanUnloadNowFn canUnloadNow;
  void* found = dlsym(moduleHandle, "DllCanUnloadNow");
  (void)unused;
  memcpy(&canUnloadNow, &found, sizeof found);
  if (canUnloadNow != NULL) canUnloadNow();
  return NULL;
}
#endif
/* The host's form is 16-bit big-endian; a WAV file holds little-endian. */]==])
set(edit_replace_2 [==[  Receptor* r = (Receptor*)self;
  unsigned char* bytes = (unsigned char*)buffer;]==])
set(edit_with_2 [==[  Receptor* r = (Receptor*)self;
  unsigned char* bytes = (unsigned char*)buffer;
  {
#if defined(_WIN32)
    HANDLE thread = CreateThread(NULL, 0, AskFromAnotherThread, NULL, 0, NULL);
    if (thread != NULL) {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
#else
    pthread_t thread;
    if (pthread_create(&thread, NULL, AskFromAnotherThread, NULL) == 0) pthread_join(thread, NULL);
#endif
  }]==])
set(expect host.calls.one-at-a-time)
# The two calls overlap by construction (PutBuffer waits for the other
# thread): caught in every run.
set(repeat 20)
set(call "DllCanUnloadNow from another thread during SoundReceptor#1.PutBuffer, a callback the module made during SoundReader#1.Push")
