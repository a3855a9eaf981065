#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Nothing is set up at load or torn down at unload: every table is constant
// and the codec library is bound on first use.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
