#pragma once

#include <cstdint>

// The one Windows call the module makes, for builds that are not Windows.
// Module handles are those the dynamic loader hands out (dlopen); the null
// handle and the handle of the main program name the running program.
using HMODULE = void*;

// Copies the module's full file name, NUL-terminated and cut short to fit
// size; returns the length copied, or 0 when the module has no name.
extern "C" uint32_t GetModuleFileNameA(HMODULE module, char* fileName, uint32_t size);
