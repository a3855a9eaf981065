/*
 * Defines the 128-bit identifiers by which the host and the module name classes, interfaces and
 * formats to each other. Each value is written out once, as a C constant, and the C++ section
 * builds a constexpr Guid from that constant, so both views carry the same value. They serve as
 * the ID arguments of calls such as QueryInterface, CreateInstance, CreateEntry and Push. A new
 * identifier therefore needs a line in both halves.
 */
#ifndef ZEL_IDENTIFIERS_H
#define ZEL_IDENTIFIERS_H

#include "guid.h"

/* Every identifier of the contract, in one table as the host finds them. A
 * published identifier never changes meaning: a changed interface or record
 * gets a new one. */

/* The class and its interfaces, in the order DllGetClassInfo reports them. */
ZEL_CONSTANT ZelGuid ZelCLSID_ZelImporter = ZEL_GUID(0x14DCD3C0, 0xF62E, 0x11D1, 0xB7, 0x3D, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
ZEL_CONSTANT ZelGuid ZelIID_ClassRegistration = ZEL_GUID(0xAC3E7803, 0x0002, 0x8FE5, 0x00, 0x00, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
// Its table ends after Release, so an object obtained under this ID offers only identity and
// reference counting.
ZEL_CONSTANT ZelGuid ZelIID_FormatIdentity = ZEL_GUID(0x0FA45856, 0x33C1, 0x11CF, 0xB9, 0x6E, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
ZEL_CONSTANT ZelGuid ZelIID_SoundReader = ZEL_GUID(0x573C95EA, 0x8C6B, 0x11CF, 0x8B, 0x95, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
// This ID, ZelIID_SoundReceptor and ZelIID_SoundStreamReceptor differ only in their first field,
// so a comparison that skips that field would confuse the three.
ZEL_CONSTANT ZelGuid ZelIID_SoundStream = ZEL_GUID(0x0D28C354, 0x1AD0, 0x11D0, 0xA4, 0x29, 0x00, 0x05, 0x02, 0xE8, 0x58, 0x10);
ZEL_CONSTANT ZelGuid ZelIID_SoundWriter = ZEL_GUID(0xB8B0D2C4, 0x7356, 0x11CF, 0x89, 0x5C, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
// Kind 0 of the reader's GetReceptorKind. Push with this kind delivers one block a call and is
// repeated while it answers ZelErrMoreData.
ZEL_CONSTANT ZelGuid ZelIID_SoundReceptor = ZEL_GUID(0x0D28C804, 0x1AD0, 0x11D0, 0xA4, 0x29, 0x00, 0x05, 0x02, 0xE8, 0x58, 0x10);
ZEL_CONSTANT ZelGuid ZelIID_ModuleShutdown = ZEL_GUID(0xD74E09F4, 0x4773, 0x11CF, 0x82, 0x4E, 0x00, 0x00, 0x94, 0x03, 0xC7, 0x0F);

/* Receptor kinds a reader delivers to (the other is ZelIID_SoundReceptor). */
ZEL_CONSTANT ZelGuid ZelIID_SoundStreamReceptor = ZEL_GUID(0x0D28AD06, 0x1AD0, 0x11D0, 0xA4, 0x29, 0x00, 0x05, 0x02, 0xE8, 0x58, 0x10);

/* The host and outside components. */
ZEL_CONSTANT ZelGuid ZelCLSID_HostServicesClass = ZEL_GUID(0xF3C0E046, 0x33C0, 0x11CF, 0xB9, 0x6E, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
ZEL_CONSTANT ZelGuid ZelIID_DictionaryService = ZEL_GUID(0x45F459C4, 0x4B54, 0x11CF, 0x92, 0x44, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
ZEL_CONSTANT ZelGuid ZelIID_FileService = ZEL_GUID(0x2253DDA6, 0xCA88, 0x11CF, 0xAD, 0x29, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
ZEL_CONSTANT ZelGuid ZelIID_FormatService = ZEL_GUID(0x0DC991D2, 0xCA88, 0x11CF, 0xAD, 0x29, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
ZEL_CONSTANT ZelGuid ZelIID_HandleStreamService = ZEL_GUID(0x0D191616, 0x421C, 0x11D0, 0x92, 0x0F, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
// Asked of HostCallback through QueryInterface, as is ZelIID_HandleService, so no class ID goes
// with either.
ZEL_CONSTANT ZelGuid ZelIID_HostModuleInfo = ZEL_GUID(0xAC96CF89, 0x0045, 0x5879, 0x00, 0x00, 0x00, 0x40, 0x10, 0x50, 0x23, 0xFB);
ZEL_CONSTANT ZelGuid ZelIID_HandleService = ZEL_GUID(0xAB9D9921, 0x7F02, 0x2F99, 0x48, 0x7F, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3);
ZEL_CONSTANT ZelGuid ZelIID_SoundStreamFilter = ZEL_GUID(0x94729F20, 0x80FF, 0x11D0, 0x80, 0xEB, 0x00, 0xA0, 0xC9, 0x08, 0x69, 0x56);
// A class ID, not an interface ID: the object it names is used through ZelIID_SoundStreamFilter.
ZEL_CONSTANT ZelGuid ZelCLSID_ZelDecoder = ZEL_GUID(0xAEAC6660, 0xF6E6, 0x11D1, 0x86, 0x84, 0x00, 0x60, 0x97, 0x09, 0x87, 0x64);
ZEL_CONSTANT ZelGuid ZelFormatID_NativeFileFormat = ZEL_GUID(0x6A528EF2, 0x0810, 0x11D0, 0xB2, 0x8A, 0x00, 0x05, 0x02, 0xE8, 0x58, 0x10);
/* The interface ID of the first DllGetClassInfo record; never created. */
ZEL_CONSTANT ZelGuid ZelIID_ClassFactory = ZEL_GUID(0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
// Marks "nothing chosen" in NegotiateFormat: a receptor that leaves this value in the first entry
// has picked nothing from that list.
ZEL_CONSTANT ZelGuid ZelNullId = ZEL_GUID(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

#ifdef __cplusplus
namespace zel {

// Class and format IDs drop their prefix here, while interface IDs keep IID_, which keeps them
// apart from the classes of the same namespace, such as SoundReader.
constexpr Guid ZelImporter{ZelCLSID_ZelImporter};
constexpr Guid IID_ClassRegistration{ZelIID_ClassRegistration};
constexpr Guid IID_FormatIdentity{ZelIID_FormatIdentity};
constexpr Guid IID_SoundReader{ZelIID_SoundReader};
constexpr Guid IID_SoundStream{ZelIID_SoundStream};
constexpr Guid IID_SoundWriter{ZelIID_SoundWriter};
constexpr Guid IID_SoundReceptor{ZelIID_SoundReceptor};
constexpr Guid IID_ModuleShutdown{ZelIID_ModuleShutdown};

// Kind 1 of GetReceptorKind: this receptor is handed the whole stream through SetStream and reads
// it itself.
constexpr Guid IID_SoundStreamReceptor{ZelIID_SoundStreamReceptor};

constexpr Guid HostServicesClass{ZelCLSID_HostServicesClass};
constexpr Guid IID_DictionaryService{ZelIID_DictionaryService};
constexpr Guid IID_FileService{ZelIID_FileService};
constexpr Guid IID_FormatService{ZelIID_FormatService};
constexpr Guid IID_HandleStreamService{ZelIID_HandleStreamService};
constexpr Guid IID_HostModuleInfo{ZelIID_HostModuleInfo};
constexpr Guid IID_HandleService{ZelIID_HandleService};
constexpr Guid IID_SoundStreamFilter{ZelIID_SoundStreamFilter};
constexpr Guid ZelDecoder{ZelCLSID_ZelDecoder};
constexpr Guid NativeFileFormat{ZelFormatID_NativeFileFormat};
constexpr Guid IID_ClassFactory{ZelIID_ClassFactory};
constexpr Guid NullId{ZelNullId};

}  // namespace zel
#endif

#endif
