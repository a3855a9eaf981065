/*
 * Creates the registry entries for ZelImporter, one per interface, all under the caller's context.
 * Register fills one entry before it creates the next, since a single local pointer serves them
 * all. The texts come from a table of key and text pairs, so another key needs only another row.
 */
#include "class_registration.h"

#include <zel/identifiers.h>

#include "plugin/module/creation_routines.h"
#include "plugin/module/zel_format.h"

namespace zel {
namespace {

constexpr const char* kFormatTexts[][2] = {
    {"Name", "ZEL"},
    {"Format", kZelFormatName},
    {"FileCreator", "????"},
    {"FileTypes", "ZEL "},
    {"MacScrapTypes", "ZEL "},
    {"FileExts", "*.zel"},
};

// An array even for one kind, so that the sizeof passed to Put follows when a kind is added.
constexpr Guid kProvidedReceptors[] = {IID_SoundReceptor};

}  // namespace

// Entry dictionaries belong to the registry: they are written, never released.
Result ZEL_CALL ClassRegistrationObject::Register(ClassRegistry* registry, uint32_t context) {
  Dictionary* entry = nullptr;
  Result r = registry->CreateEntry(context, ZelImporter, IID_FormatIdentity, &entry);
  if (r != Ok) return r;
  for (const auto& [key, text] : kFormatTexts) {
    if ((r = entry->Put(kTypeText, text, 0, key)) != Ok) return r;
  }

  if ((r = registry->CreateEntry(context, ZelImporter, IID_SoundReader, &entry)) != Ok) return r;
  // The size counts bytes, not kinds: two Guids make 2 * sizeof(Guid).
  r = entry->Put(kTypeBytes, kReceptorKinds, sizeof kReceptorKinds, "UnderstoodReceptors");
  if (r != Ok) return r;

  if ((r = registry->CreateEntry(context, ZelImporter, IID_SoundWriter, &entry)) != Ok) return r;
  r = entry->Put(kTypeBytes, kProvidedReceptors, sizeof kProvidedReceptors, "ProvidedReceptors");
  if (r != Ok) return r;

  // An empty entry: its existence says the class has a shutdown hook.
  return registry->CreateEntry(context, ZelImporter, IID_ModuleShutdown, &entry);
}

Result CreateClassRegistration(InstanceRecord* instance, void** object) {
  return ClassRegistrationObject::Create(instance, object);
}

}  // namespace zel
