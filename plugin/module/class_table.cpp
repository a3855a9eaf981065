/*
 * Holds the module's class as constant data, pairing each interface with the routine that creates
 * it, and walks that data through callbacks. The caller's context carries any state between
 * visits.
 */
#include "class_table.h"

#include <zel/identifiers.h>
#include "instance_hooks.h"

namespace zel {

// ClassEntry fixes the list at seven rows: an eighth does not compile, while a missing one leaves
// an empty entry that the walk still visits.
const ClassEntry ClassTable{
    ZelImporter,
    1,
    sizeof(InstanceRecord),
    InitInstance,
    TermInstance,
    {{
        {IID_ClassRegistration, 1, CreateClassRegistration},
        {IID_FormatIdentity, 1, CreateFormatIdentity},
        {IID_SoundReader, 1, CreateSoundReader},
        {IID_SoundStream, 1, CreateSoundStream},
        {IID_SoundWriter, 1, CreateSoundWriter},
        {IID_SoundReceptor, 1, CreateSoundReceptor},
        {IID_ModuleShutdown, 1, CreateModuleShutdown},
    }},
};

// A result of 0 can mean a filter that did not match or a walk that ran to its end; only a visitor
// noting its call in context tells them apart.
uint32_t WalkClassTable(const Guid* classFilter, ClassVisitor visitClass,
                        InterfaceVisitor visitInterface, void* context) {
  const ClassEntry& entry = ClassTable;
  if (classFilter != nullptr && *classFilter != entry.ClassId) return 0;
  if (visitClass != nullptr) {
    const uint32_t stop = visitClass(entry.ClassId, entry.ClassVersion, entry.InstanceSize,
                                     entry.Init, entry.Term, context);
    if (stop != 0) return stop;
  }
  if (visitInterface == nullptr) return 0;
  for (const InterfaceEntry& it : entry.Interfaces) {
    const uint32_t stop = visitInterface(entry.ClassId, entry.ClassVersion, it.InterfaceId,
                                         it.InterfaceVersion, it.Create, context);
    if (stop != 0) return stop;
  }
  return 0;
}

}  // namespace zel
