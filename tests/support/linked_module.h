#pragma once

#include "platform/host/module_loader.h"
#include "plugin/module/entry_points.h"

namespace zel::host {

// The entry points of the module's code linked into this program. Only a
// program that links the module's code may call it.
inline EntryPoints LinkedEntryPoints() {
  EntryPoints entries;
  entries.GetClassInfo = &::DllGetClassInfo;
  entries.GetClassForm = &::DllGetClassForm;
  entries.GetInterface = &::DllGetInterface;
  entries.CanUnloadNow = &::DllCanUnloadNow;
  entries.GetClassObject = &::DllGetClassObject;
  return entries;
}

}  // namespace zel::host
