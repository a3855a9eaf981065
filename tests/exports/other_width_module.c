/* A DLL with one of the module's entry points, built by the MinGW compiler
 * of the other Windows width (or, for Linux, of Windows): what a host meets
 * when it is given the wrong package's module. */
__declspec(dllexport) int DllCanUnloadNow(void) { return 0; }
