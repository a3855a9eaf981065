/* c-host: the smallest host that imports a ZEL file, in C.
 *
 *   c-host [--module PATH] IN.zel OUT.wav
 *
 * It loads the module (see ModulePath: --module, ZEL_MODULE, beside the
 * program, in the package layout around it, where the SDK was when built),
 * serves what an import needs (allocator, callback, registry, dictionaries,
 * file and handle streams, the decoder through the codec library's factory),
 * registers the class, imports IN.zel decoded through a SoundReceptor, writes
 * a 16-bit PCM WAV file and shuts everything down, checking at the end that
 * the module gave back everything it obtained. Exit: 0 done, 1 failure,
 * 2 usage, 3 a file cut short (the sound it held is written). */
#if !defined(_WIN32) && !defined(_POSIX_C_SOURCE)
#define _POSIX_C_SOURCE 200809L /* readlink */
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zel/zel.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
/* ModulePath appends this name to each folder it tries; CodecPath then puts CODEC_FILE into the
   folder of whichever module path was chosen. */
#define MODULE_FILE "zelimport.dll"
#define CODEC_FILE "zelcodec.dll"
#else
#include <dlfcn.h>
#include <unistd.h>
#define MODULE_FILE "zelimport.so"
#define CODEC_FILE "libzelcodec.so"
#endif

/* Codes of this host; the module passes them on unchanged. */
#define HostErrFailure ((ZelResult)0x80004005u)
/* Also the dictionary's answer for a null key or buffer and for a key stored under another type,
   so a caller cannot tell these from an absent key. */
#define HostErrNotFound ((ZelResult)0x80070490u)
#define HostErrFileNotFound ((ZelResult)0x80070002u)
#define HostErrInvalidHandle ((ZelResult)0x80070006u)
#define HostErrWriteFault ((ZelResult)0x8007001Du)

#define PATH_SIZE 4096
/* An even number, so a full receptor buffer ends on a whole 16-bit sample and the byte swap in
   ReceptorPutBuffer never has to split one. */
#define BUFFER_SIZE 65536
/* With this many handles live, HandleServiceAlloc returns 0, which is not a valid handle number. */
#define MAX_HANDLES 16
#define MAX_ENTRIES 8

/* --- books: what the module holds of ours ------------------------------ */

static long liveObjects;    /* host objects with references outstanding */
/* ShutDown demands that this counter and its two neighbours are back at 0 after the instance has
   ended, so each path that raises one needs a matching path that lowers it. */
static long allocations;    /* Alloc calls not yet matched by Free */
static long instanceRefs;   /* references on the instance */

/* Every object of ours starts like this: the table, then its count. */
typedef struct Counted {
  /* Must stay the first member: the module receives a pointer to the object as an interface
     pointer and finds its function table there. For the same reason Counted must be the first
     member of each larger object. */
  const void* lpVtbl;
  uint32_t refs;
  void (*destroy)(struct Counted* self); /* null: a static object */
} Counted;

/* Counts an object as live when its count leaves 0, not when it is created. A static service
   starts at 0: the first reference makes refs 1 and raises liveObjects, the second makes refs 2
   and leaves liveObjects alone. */
static uint32_t AddRefCounted(void* self) {
  Counted* c = (Counted*)self;
  if (c->refs++ == 0) ++liveObjects;
  return c->refs;
}

/* The caller must own a reference: the count is unsigned, and a decrement from 0 would wrap round
   instead of reaching the branch below. */
static uint32_t ReleaseCounted(void* self) {
  Counted* c = (Counted*)self;
  /* Kept in a local because destroy may free the object, after which its refs field can no longer
     be read for the return value. */
  const uint32_t refs = --c->refs;
  if (refs == 0) {
    --liveObjects;
    if (c->destroy != NULL) c->destroy(c);
  }
  return refs;
}

/* Our objects answer QueryInterface for nothing but what the host callback
 * hands out. */
static ZelResult NoInterface(void** object) {
  *object = NULL;
  /* The out pointer is cleared before the error is returned, so a caller that looks only at the
     pointer sees null. */
  return ZelErrNoInterface;
}

/* --- allocator --------------------------------------------------------- */

static ZelResult ZEL_CALL AllocatorQuery(ZelHostAllocator* self, const ZelGuid* id, void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL AllocatorAddRef(ZelHostAllocator* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL AllocatorRelease(ZelHostAllocator* self) { return ReleaseCounted(self); }
static void* ZEL_CALL AllocatorAlloc(ZelHostAllocator* self, uint32_t bytes) {
  /* A request for 0 bytes still gets a block of its own, so null means one thing only: out of
     memory. */
  void* memory = malloc(bytes != 0 ? bytes : 1);
  (void)self;
  /* A failed allocation is not counted, and AllocatorFree does not count a null either, so the
     balance holds for a caller that passes a failed result back. */
  if (memory != NULL) ++allocations;
  return memory;
}
static ZelResult ZEL_CALL AllocatorFree(ZelHostAllocator* self, void* memory) {
  (void)self;
  if (memory != NULL) --allocations;
  free(memory);
  return ZelOk;
}
static const ZelHostAllocatorVtbl allocatorVtbl = {AllocatorQuery, AllocatorAddRef,
                                                   AllocatorRelease, AllocatorAlloc, AllocatorFree};
/* Starts with no references and no destroy function: the object is never freed, and it shows up in
   liveObjects only while somebody holds it. */
static Counted allocator = {&allocatorVtbl, 0, NULL};

/* --- dictionaries ------------------------------------------------------ */

typedef struct Value {
  struct Value* next;
  uint32_t type;
  /* Length of bytes; for a text it includes the terminator. */
  uint32_t size;
  char* key;
  /* The dictionary's own copy, made by DictionaryPut and freed on replacement or with the
     dictionary. */
  unsigned char* bytes;
} Value;

typedef struct DictionaryObject {
  Counted base;
  Value* values;
} DictionaryObject;

/* Compares keys exactly, case included. The result still belongs to the dictionary and lasts until
   the dictionary is destroyed; its bytes last only until the next Put on the same key. */
static Value* FindValue(DictionaryObject* d, const char* key) {
  Value* v;
  for (v = d->values; v != NULL; v = v->next)
    if (strcmp(v->key, key) == 0) return v;
  return NULL;
}

static void DestroyDictionary(Counted* self) {
  DictionaryObject* d = (DictionaryObject*)self;
  while (d->values != NULL) {
    Value* v = d->values;
    /* The next pointer is taken out before the node is freed, as it cannot be read afterwards. */
    d->values = v->next;
    free(v->key);
    free(v->bytes);
    free(v);
  }
  free(d);
}

static ZelResult ZEL_CALL DictionaryQuery(ZelDictionary* self, const ZelGuid* id, void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL DictionaryAddRef(ZelDictionary* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL DictionaryRelease(ZelDictionary* self) { return ReleaseCounted(self); }
/* Stands in the reserved slots of several tables, so that a call through one gets an error instead
   of jumping through a null pointer. */
static ZelResult ZEL_CALL Reserved(void* self) {
  (void)self;
  return ZelErrNotSupported;
}

static ZelResult ZEL_CALL DictionaryGet(ZelDictionary* self, uint32_t type, void* buffer,
                                        uint32_t size, const char* key) {
  Value* v;
  if (key == NULL || buffer == NULL) return HostErrNotFound;
  v = FindValue((DictionaryObject*)self, key);
  /* The type is part of the match: a value put under one type cannot be read as another, even when
     the sizes agree. */
  if (v == NULL || v->type != type) return HostErrNotFound;
  /* A text asked for with size 0 is copied whole, so the buffer must have room for the terminator
     too: "abc" writes 4 bytes. */
  if (type == ZEL_TYPE_TEXT && size == 0) size = v->size; /* texts come with size 0 */
  /* Copies the shorter of the two lengths and still succeeds. With 4 bytes stored and 8 asked for,
     the last 4 bytes of the buffer stay as the caller left them. */
  memcpy(buffer, v->bytes, v->size < size ? v->size : size);
  return ZelOk;
}

static ZelResult ZEL_CALL DictionaryPut(ZelDictionary* self, uint32_t type, const void* value,
                                        uint32_t size, const char* key) {
  DictionaryObject* d = (DictionaryObject*)self;
  Value* v;
  unsigned char* bytes;
  if (key == NULL || value == NULL) return HostErrNotFound;
  /* The caller's size is ignored for a text; the length comes from the string, so "ab" is stored
     as 3 bytes. */
  if (type == ZEL_TYPE_TEXT) size = (uint32_t)strlen((const char*)value) + 1;
  /* The copy is made before anything in the dictionary changes: if memory runs out here or below,
     an existing value under this key stays as it was. */
  bytes = (unsigned char*)malloc(size != 0 ? size : 1);
  if (bytes == NULL) return ZelErrOutOfMemory;
  memcpy(bytes, value, size);
  v = FindValue(d, key);
  if (v == NULL) {
    /* Zeroed memory matters: key and bytes start as null, so the failure path and the free of the
       old bytes further down work for a new node as well. */
    v = (Value*)calloc(1, sizeof *v);
    if (v == NULL || (v->key = (char*)malloc(strlen(key) + 1)) == NULL) {
      /* v may be null here, when calloc was what failed; free accepts that. */
      free(v);
      free(bytes);
      return ZelErrOutOfMemory;
    }
    strcpy(v->key, key);
    /* The node joins the list only once its key is in place, so FindValue never meets a node
       without one. */
    v->next = d->values;
    d->values = v;
  }
  /* Drops the replaced value; for a node just made this is null and nothing happens. */
  free(v->bytes);
  v->type = type;
  v->size = size;
  v->bytes = bytes;
  return ZelOk;
}

static const ZelDictionaryVtbl dictionaryVtbl = {
    .QueryInterface = DictionaryQuery,
    .AddRef = DictionaryAddRef,
    .Release = DictionaryRelease,
    .ReservedSlots3To4 = {ZEL_RESERVED_RUN_2(Reserved)},
    .Get = DictionaryGet,
    .Put = DictionaryPut};

/* A new dictionary with one reference for the caller, or null. */
static ZelDictionary* NewDictionaryObject(void) {
  /* Zeroing gives an empty list and a count of 0, which AddRefCounted then raises to 1, entering
     the dictionary in liveObjects. */
  DictionaryObject* d = (DictionaryObject*)calloc(1, sizeof *d);
  if (d == NULL) return NULL;
  d->base.lpVtbl = &dictionaryVtbl;
  d->base.destroy = DestroyDictionary;
  AddRefCounted(d);
  return (ZelDictionary*)d;
}

static ZelResult ZEL_CALL DictionaryServiceQuery(ZelDictionaryService* self, const ZelGuid* id,
                                                 void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL DictionaryServiceAddRef(ZelDictionaryService* self) {
  return AddRefCounted(self);
}
static uint32_t ZEL_CALL DictionaryServiceRelease(ZelDictionaryService* self) {
  return ReleaseCounted(self);
}
static ZelResult ZEL_CALL DictionaryServiceNew(ZelDictionaryService* self, ZelDictionary** out) {
  (void)self;
  *out = NewDictionaryObject();
  return *out != NULL ? ZelOk : ZelErrOutOfMemory;
}
static const ZelDictionaryServiceVtbl dictionaryServiceVtbl = {
    DictionaryServiceQuery, DictionaryServiceAddRef, DictionaryServiceRelease,
    DictionaryServiceNew};
static Counted dictionaryService = {&dictionaryServiceVtbl, 0, NULL};

/* --- registry: keeps the entries Register writes ----------------------- */

static ZelDictionary* entries[MAX_ENTRIES];
/* Number of slots of entries in use, filled from the front. ShutDown releases that many and sets
   it back to 0. */
static int entryCount;

static ZelResult ZEL_CALL RegistryQuery(ZelClassRegistry* self, const ZelGuid* id, void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL RegistryAddRef(ZelClassRegistry* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL RegistryRelease(ZelClassRegistry* self) { return ReleaseCounted(self); }
static ZelResult ZEL_CALL RegistryCreateEntry(ZelClassRegistry* self, uint32_t context,
                                              const ZelGuid* classId, const ZelGuid* interfaceId,
                                              ZelDictionary** entry) {
  (void)self, (void)context, (void)classId, (void)interfaceId;
  /* The test for a full table comes first, so no dictionary is created that could not be recorded
     and later released. */
  if (entryCount == MAX_ENTRIES || (*entry = NewDictionaryObject()) == NULL) return ZelErrOutOfMemory;
  entries[entryCount++] = *entry; /* the registry's reference; the caller takes none */
  return ZelOk;
}
static const ZelClassRegistryVtbl registryVtbl = {
    .QueryInterface = RegistryQuery,
    .AddRef = RegistryAddRef,
    .Release = RegistryRelease,
    .ReservedSlots3To6 = {ZEL_RESERVED_RUN_4(Reserved)},
    .CreateEntry = RegistryCreateEntry};
static Counted registry = {&registryVtbl, 0, NULL};

static ZelResult ZEL_CALL FormatQuery(ZelFormatService* self, const ZelGuid* id, void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL FormatAddRef(ZelFormatService* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL FormatRelease(ZelFormatService* self) { return ReleaseCounted(self); }
/* Finds only formats that a registration has named in its "Format" value. */
static ZelResult ZEL_CALL FormatLookup(ZelFormatService* self, const char* name,
                                       ZelFileFormatSpec* format) {
  int i;
  (void)self;
  /* Entries are searched in the order they were registered, so the first of two entries with the
     same name wins. */
  for (i = 0; i < entryCount; ++i) {
    Value* v = FindValue((DictionaryObject*)entries[i], "Format");
    /* The type test also makes strcmp valid: DictionaryPut stores a text together with its
       terminator, which other types need not have. */
    if (v != NULL && v->type == ZEL_TYPE_TEXT && strcmp((const char*)v->bytes, name) == 0) {
      /* The code is the entry's position counted from 1, so a format that was found never gets 0. */
      format->FormatCode = (uint16_t)(i + 1);
      return ZelOk;
    }
  }
  return HostErrNotFound;
}
static const ZelFormatServiceVtbl formatVtbl = {FormatQuery, FormatAddRef, FormatRelease,
                                                FormatLookup};
static Counted formatService = {&formatVtbl, 0, NULL};

/* --- streams over files and over memory handles ------------------------ */

typedef struct Block {
  unsigned char* bytes;
  uint32_t size;     /* bytes written so far */
  /* Bytes the block may hold before HandleWrite has to grow it; size never exceeds it. */
  uint32_t capacity;
  /* Marks the slot as taken. It is needed beside size because a handle just allocated also has
     size 0. */
  int live;
} Block;

/* Counting from 1 leaves 0 free to mean failure in HandleServiceAlloc. */
static Block handles[MAX_HANDLES]; /* handle n is handles[n - 1] */

/* One structure for both kinds of stream; the function table given to NewStream decides which
   fields are used. A handle stream leaves file null. */
typedef struct StreamObject {
  Counted base;
  FILE* file;          /* a file stream: its file, once opened */
  char path[PATH_SIZE];
  uint32_t handle;     /* a handle stream: its handle */
  /* The stream's own offset, and the one that counts: FileRead moves the C file to it before
     reading, whatever the C file's position was. */
  uint32_t position;
} StreamObject;

static ZelResult ZEL_CALL StreamQuery(ZelHostStream* self, const ZelGuid* id, void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL StreamAddRef(ZelHostStream* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL StreamRelease(ZelHostStream* self) { return ReleaseCounted(self); }
/* Closes a file left open, but does not free the memory behind a handle: that belongs to the
   handle service and outlives its streams. */
static void DestroyStream(Counted* self) {
  StreamObject* s = (StreamObject*)self;
  if (s->file != NULL) fclose(s->file);
  free(s);
}
static ZelResult ZEL_CALL StreamClose(ZelHostStream* self) {
  StreamObject* s = (StreamObject*)self;
  if (s->file != NULL) fclose(s->file);
  /* Cleared so that a second Close, or DestroyStream later, does not close the same file twice.
     FileOpen opens it again by path. */
  s->file = NULL;
  return ZelOk;
}
static ZelResult ZEL_CALL StreamTell(ZelHostStream* self, uint32_t* position) {
  *position = ((StreamObject*)self)->position;
  return ZelOk;
}
/* Accepts any position, even one past the end. The next call settles what that means: a read
   delivers 0 bytes, and a write to a handle fills the gap with zeros. */
static ZelResult ZEL_CALL StreamSeek(ZelHostStream* self, uint32_t position) {
  ((StreamObject*)self)->position = position;
  return ZelOk;
}
static ZelResult ZEL_CALL StreamFlush(ZelHostStream* self) {
  (void)self;
  return ZelOk;
}
static ZelResult ZEL_CALL StreamControl(ZelHostStream* self, uint32_t a, uint32_t b) {
  (void)self, (void)a, (void)b;
  return ZelOk;
}

static ZelResult ZEL_CALL FileOpen(ZelHostStream* self, uint32_t mode, uint32_t access) {
  StreamObject* s = (StreamObject*)self;
  (void)mode, (void)access; /* this host opens files for reading only */
  /* Opening a stream that is already open keeps its file and only rewinds. A path that cannot be
     opened is reported here, not when the stream was created. */
  if (s->file == NULL && (s->file = fopen(s->path, "rb")) == NULL) return HostErrFileNotFound;
  s->position = 0;
  return ZelOk;
}
static ZelResult ZEL_CALL FileRead(ZelHostStream* self, void* buffer, uint32_t count,
                                   uint32_t* read) {
  StreamObject* s = (StreamObject*)self;
  size_t got;
  *read = 0;
  if (s->file == NULL) return ZelErrNotReady;
  /* Needed before each read because FileGetSize leaves the C file at its end, and because
     StreamSeek changes only the position field. */
  if (fseek(s->file, (long)s->position, SEEK_SET) != 0) return HostErrFailure;
  got = fread(buffer, 1, count, s->file);
  /* Fewer bytes than asked for is not a failure in itself: at the end of the file the call
     succeeds with a short count, possibly 0. */
  if (got < count && ferror(s->file)) return HostErrFailure;
  s->position += (uint32_t)got;
  *read = (uint32_t)got; /* short at the end */
  return ZelOk;
}
static ZelResult ZEL_CALL FileWrite(ZelHostStream* self, const void* buffer, uint32_t count,
                                    uint32_t* written) {
  (void)self, (void)buffer, (void)count;
  *written = 0;
  return ZelErrNotSupported;
}
static ZelResult ZEL_CALL FileGetSize(ZelHostStream* self, uint32_t* size) {
  StreamObject* s = (StreamObject*)self;
  long end;
  if (s->file == NULL) return ZelErrNotReady;
  /* Measures by moving to the end. The offset is not restored, which is harmless as FileRead seeks
     first. */
  if (fseek(s->file, 0, SEEK_END) != 0 || (end = ftell(s->file)) < 0) return HostErrFailure;
  *size = (uint32_t)end;
  return ZelOk;
}
/* Filled by position, so the order must follow the table type's declaration. FileRead takes two
   neighbouring slots. */
static const ZelHostStreamVtbl fileStreamVtbl = {
    StreamQuery, StreamAddRef, StreamRelease, FileOpen, StreamClose,  FileRead,     FileRead,
    FileWrite,   StreamTell,   StreamSeek,    FileGetSize, StreamFlush, StreamControl};

/* Looks the handle up again on each call, so a stream that is still around after its handle was
   freed gets null, and its caller an error, instead of a pointer to freed bytes. */
static Block* BlockOf(StreamObject* s) {
  Block* b = s->handle >= 1 && s->handle <= MAX_HANDLES ? &handles[s->handle - 1] : NULL;
  return b != NULL && b->live ? b : NULL;
}
static ZelResult ZEL_CALL HandleOpen(ZelHostStream* self, uint32_t mode, uint32_t access) {
  (void)mode, (void)access; /* streams on one handle share its bytes */
  ((StreamObject*)self)->position = 0;
  return BlockOf((StreamObject*)self) != NULL ? ZelOk : HostErrInvalidHandle;
}
static ZelResult ZEL_CALL HandleRead(ZelHostStream* self, void* buffer, uint32_t count,
                                     uint32_t* read) {
  StreamObject* s = (StreamObject*)self;
  Block* b = BlockOf(s);
  uint32_t n = 0;
  if (b == NULL) return HostErrInvalidHandle;
  /* The position is compared before the subtraction, because the difference is unsigned: at
     position 10 of 8 bytes it would wrap to a huge count. With 100 bytes written, position 90 and
     count 20, n becomes 10. */
  if (s->position < b->size) n = b->size - s->position < count ? b->size - s->position : count;
  if (n != 0) memcpy(buffer, b->bytes + s->position, n);
  s->position += n;
  *read = n;
  return ZelOk;
}
/* The decoder may write more than the handle was allocated with: it grows. */
static ZelResult ZEL_CALL HandleWrite(ZelHostStream* self, const void* buffer, uint32_t count,
                                      uint32_t* written) {
  StreamObject* s = (StreamObject*)self;
  Block* b = BlockOf(s);
  uint32_t end;
  *written = 0;
  if (b == NULL) return HostErrInvalidHandle;
  end = s->position + count;
  /* Catches a sum that wrapped: position 0xFFFFFFF0 plus 0x20 gives 0x10, which is below the
     position, and the write is refused. */
  if (end < s->position) return ZelErrOutOfMemory;
  if (end > b->capacity) {
    /* Starts from at least 1, since doubling 0 would never end. The loop doubles until the write
       fits: from 100 with an end of 450 it goes 200, 400, 800. Above 0x7FFFFFFF doubling would
       overflow, so it takes the exact end instead. */
    uint32_t capacity = b->capacity != 0 ? b->capacity : 1;
    unsigned char* grown;
    while (capacity < end) capacity = capacity > 0x7FFFFFFFu ? end : capacity * 2;
    /* The result goes into a separate pointer: when realloc fails, the old block is still valid
       and still owned by b->bytes. */
    if ((grown = (unsigned char*)realloc(b->bytes, capacity)) == NULL) return ZelErrOutOfMemory;
    b->bytes = grown;
    b->capacity = capacity;
  }
  /* A write beyond the end leaves a gap of uninitialised memory, so it is zeroed first: with size
     10 and position 16, bytes 10 to 15 become 0. */
  if (s->position > b->size) memset(b->bytes + b->size, 0, s->position - b->size);
  if (count != 0) memcpy(b->bytes + s->position, buffer, count);
  s->position = end;
  /* Overwriting bytes in the middle must not shorten the block, so size only grows. */
  if (end > b->size) b->size = end;
  *written = count;
  return ZelOk;
}
/* Reports the bytes written so far, not the size asked for at allocation: a fresh handle answers
   0. */
static ZelResult ZEL_CALL HandleGetSize(ZelHostStream* self, uint32_t* size) {
  Block* b = BlockOf((StreamObject*)self);
  if (b == NULL) return HostErrInvalidHandle;
  *size = b->size;
  return ZelOk;
}
static const ZelHostStreamVtbl handleStreamVtbl = {
    StreamQuery, StreamAddRef, StreamRelease, HandleOpen,    StreamClose, HandleRead, HandleRead,
    HandleWrite, StreamTell,   StreamSeek,    HandleGetSize, StreamFlush, StreamControl};

/* Returns a stream with one reference for the caller, or null. The zeroed memory sets position to
   0, file to null and the whole path to zero bytes, which FileServiceOpenRead relies on. */
static StreamObject* NewStream(const ZelHostStreamVtbl* vtbl) {
  StreamObject* s = (StreamObject*)calloc(1, sizeof *s);
  if (s == NULL) return NULL;
  s->base.lpVtbl = vtbl;
  s->base.destroy = DestroyStream;
  AddRefCounted(s);
  return s;
}

/* The file the reader's SetSource is given: this host's own source object. */
typedef struct FileSource {
  Counted base;
  /* Borrowed, not copied; FileServiceOpenRead copies it into each stream it makes. */
  const char* path;
} FileSource;

static ZelResult ZEL_CALL SourceQuery(ZelUnknown* self, const ZelGuid* id, void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL SourceAddRef(ZelUnknown* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL SourceRelease(ZelUnknown* self) { return ReleaseCounted(self); }
/* The address of this table also serves as a type mark: FileServiceOpenRead compares it to
   recognise a source of this host. */
static const ZelUnknownVtbl sourceVtbl = {SourceQuery, SourceAddRef, SourceRelease};

static ZelResult ZEL_CALL FileServiceQuery(ZelFileService* self, const ZelGuid* id, void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL FileServiceAddRef(ZelFileService* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL FileServiceRelease(ZelFileService* self) { return ReleaseCounted(self); }
static ZelResult ZEL_CALL FileServiceOpenRead(ZelFileService* self, ZelUnknown* source,
                                              ZelFileFormatSpec* format, ZelHostStream** out) {
  StreamObject* s;
  (void)self, (void)format;
  *out = NULL;
  /* Only an object with this host's source table may be cast to FileSource below; anything else is
     turned away before its memory is read. */
  if (source == NULL || source->lpVtbl != &sourceVtbl) return HostErrNotFound;
  if ((s = NewStream(&fileStreamVtbl)) == NULL) return ZelErrOutOfMemory;
  /* Copies at most one byte less than the array holds; the last byte is still 0 from calloc, so
     the path is terminated. */
  strncpy(s->path, ((FileSource*)source)->path, sizeof s->path - 1);
  *out = (ZelHostStream*)s;
  return ZelOk;
}
static ZelResult ZEL_CALL FileServiceOpenWrite(ZelFileService* self, ZelUnknown* target,
                                               ZelHostStream** out) {
  (void)self, (void)target;
  *out = NULL;
  return ZelErrNotSupported; /* this host imports only */
}
static const ZelFileServiceVtbl fileServiceVtbl = {
    .QueryInterface = FileServiceQuery,
    .AddRef = FileServiceAddRef,
    .Release = FileServiceRelease,
    .ReservedSlots3To8 = {ZEL_RESERVED_RUN_6(Reserved)},
    .OpenReadStream = FileServiceOpenRead,
    .OpenWriteStream = FileServiceOpenWrite};
static Counted fileService = {&fileServiceVtbl, 0, NULL};

/* --- handles ----------------------------------------------------------- */

static ZelResult ZEL_CALL HandleServiceQuery(ZelHandleService* self, const ZelGuid* id,
                                             void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL HandleServiceAddRef(ZelHandleService* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL HandleServiceRelease(ZelHandleService* self) {
  return ReleaseCounted(self);
}
static uint32_t ZEL_CALL HandleServiceAlloc(ZelHandleService* self, uint32_t bytes) {
  uint32_t i;
  (void)self;
  for (i = 0; i < MAX_HANDLES; ++i) {
    if (!handles[i].live) {
      /* At least one byte is requested, so that a null result means only that memory ran out. The
         slot is marked live after this succeeds, so a failure leaves it free. */
      if ((handles[i].bytes = (unsigned char*)malloc(bytes != 0 ? bytes : 1)) == NULL) return 0;
      /* Records the size asked for, so a handle of 0 bytes has capacity 0 and grows at its first
         write. */
      handles[i].capacity = bytes;
      handles[i].size = 0;
      handles[i].live = 1;
      return i + 1;
    }
  }
  return 0;
}
static ZelResult ZEL_CALL HandleServiceFree(ZelHandleService* self, uint32_t handle) {
  Block* b = handle >= 1 && handle <= MAX_HANDLES ? &handles[handle - 1] : NULL;
  (void)self;
  if (b == NULL || !b->live) return HostErrInvalidHandle; /* never given, or given back */
  free(b->bytes);
  /* Clears live along with the rest: a second free of the same handle is answered with an error,
     and the next allocation may reuse the slot and its number. */
  memset(b, 0, sizeof *b);
  return ZelOk;
}
static const ZelHandleServiceVtbl handleServiceVtbl = {
    .QueryInterface = HandleServiceQuery,
    .AddRef = HandleServiceAddRef,
    .Release = HandleServiceRelease,
    .AllocHandle = HandleServiceAlloc,
    .ReservedSlot4 = Reserved,
    .FreeHandle = HandleServiceFree};
static Counted handleService = {&handleServiceVtbl, 0, NULL};

static ZelResult ZEL_CALL HandleStreamsQuery(ZelHandleStreamService* self, const ZelGuid* id,
                                             void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL HandleStreamsAddRef(ZelHandleStreamService* self) {
  return AddRefCounted(self);
}
static uint32_t ZEL_CALL HandleStreamsRelease(ZelHandleStreamService* self) {
  return ReleaseCounted(self);
}
static ZelResult ZEL_CALL HandleStreamsOpen(ZelHandleStreamService* self, uint32_t handle,
                                            uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                            ZelHostStream** out) {
  StreamObject* s;
  (void)self, (void)a, (void)b, (void)c, (void)d;
  *out = NULL;
  if (handle < 1 || handle > MAX_HANDLES || !handles[handle - 1].live) return HostErrInvalidHandle;
  if ((s = NewStream(&handleStreamVtbl)) == NULL) return ZelErrOutOfMemory;
  /* The stream stores the number and takes no ownership, so several streams can work on one
     handle, each with its own position. */
  s->handle = handle;
  *out = (ZelHostStream*)s;
  return ZelOk;
}
static const ZelHandleStreamServiceVtbl handleStreamsVtbl = {
    .QueryInterface = HandleStreamsQuery,
    .AddRef = HandleStreamsAddRef,
    .Release = HandleStreamsRelease,
    .ReservedSlot3 = Reserved,
    .OpenHandleStream = HandleStreamsOpen};
static Counted handleStreams = {&handleStreamsVtbl, 0, NULL};

/* --- the host's module and the callback -------------------------------- */

static void* moduleHandle; /* the loaded module: its folder holds the codec library */
/* Set by main from the codec library before the instance is started, because CallbackCreate calls
   it without a test. */
static ZelCreateDecoderFn createDecoder;

static ZelResult ZEL_CALL ModuleInfoQuery(ZelHostModuleInfo* self, const ZelGuid* id,
                                          void** object) {
  (void)self, (void)id;
  return NoInterface(object);
}
static uint32_t ZEL_CALL ModuleInfoAddRef(ZelHostModuleInfo* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL ModuleInfoRelease(ZelHostModuleInfo* self) { return ReleaseCounted(self); }
static ZelResult ZEL_CALL ModuleInfoGet(ZelHostModuleInfo* self, void** module, uint32_t* value) {
  (void)self;
  *module = moduleHandle;
  /* The second result is optional; the module handle is always written. */
  if (value != NULL) *value = 0;
  return ZelOk;
}
static const ZelHostModuleInfoVtbl moduleInfoVtbl = {
    .QueryInterface = ModuleInfoQuery,
    .AddRef = ModuleInfoAddRef,
    .Release = ModuleInfoRelease,
    .ReservedSlots3To41 = {ZEL_RESERVED_RUN_39(Reserved)},
    .GetHostModule = ModuleInfoGet};
static Counted moduleInfo = {&moduleInfoVtbl, 0, NULL};

/* Hands out one reference on a static object. */
static ZelResult Share(Counted* object, void** out) {
  /* The reference belongs to the caller, who gives it back with the object's Release; without it
     that Release would take the count below 0. */
  AddRefCounted(object);
  *out = object;
  return ZelOk;
}

static ZelResult ZEL_CALL CallbackQuery(ZelHostCallback* self, const ZelGuid* id, void** object) {
  (void)self;
  /* These two services are reached by asking the callback object itself; the other four are made
     through CallbackCreate. */
  if (ZelGuidEqual(id, &ZelIID_HostModuleInfo)) return Share(&moduleInfo, object);
  if (ZelGuidEqual(id, &ZelIID_HandleService)) return Share(&handleService, object);
  return NoInterface(object);
}
static uint32_t ZEL_CALL CallbackAddRef(ZelHostCallback* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL CallbackRelease(ZelHostCallback* self) { return ReleaseCounted(self); }
static ZelResult ZEL_CALL CallbackCreate(ZelHostCallback* self, const ZelGuid* classId,
                                         const ZelGuid* interfaceId, void** object) {
  (void)self;
  *object = NULL;
  /* Decoders come from the codec library's own factory, which receives the out pointer directly.
     They are not objects of this host, so liveObjects does not count them. */
  if (ZelGuidEqual(classId, &ZelCLSID_ZelDecoder)) return createDecoder(interfaceId, object);
  /* From here on the codes differ on purpose: an unknown class gives ZelErrNoClass, a known class
     without the interface gives ZelErrNoInterface. */
  if (!ZelGuidEqual(classId, &ZelCLSID_HostServicesClass)) return ZelErrNoClass;
  if (ZelGuidEqual(interfaceId, &ZelIID_DictionaryService)) return Share(&dictionaryService, object);
  if (ZelGuidEqual(interfaceId, &ZelIID_FileService)) return Share(&fileService, object);
  if (ZelGuidEqual(interfaceId, &ZelIID_FormatService)) return Share(&formatService, object);
  if (ZelGuidEqual(interfaceId, &ZelIID_HandleStreamService)) return Share(&handleStreams, object);
  return ZelErrNoInterface;
}
static const ZelHostCallbackVtbl callbackVtbl = {CallbackQuery, CallbackAddRef, CallbackRelease,
                                                 CallbackCreate};
static Counted callback = {&callbackVtbl, 0, NULL};

/* --- the instance: its operations hand out the module's interfaces ------ */

static ZelDllGetInterfaceFn getInterface;

/* The object behind this table is the instance itself, since main stores the table in its
   Operations field. The request goes on to the module, which looks up the interface for that
   instance. */
static ZelResult ZEL_CALL InstanceQuery(ZelUnknown* self, const ZelGuid* id, void** object) {
  return getInterface((ZelInstanceHeader*)self, &ZelCLSID_ZelImporter, id, object);
}
static uint32_t ZEL_CALL InstanceAddRef(ZelUnknown* self) {
  (void)self;
  /* Only counted, never acted on: main allocates and frees the instance, so a count of 0 releases
     nothing. ShutDown uses the number to find references left behind. */
  return (uint32_t)++instanceRefs;
}
static uint32_t ZEL_CALL InstanceRelease(ZelUnknown* self) {
  (void)self;
  return (uint32_t)--instanceRefs;
}
static const ZelUnknownVtbl instanceVtbl = {InstanceQuery, InstanceAddRef, InstanceRelease};

/* --- the receptor: decoded sound into a WAV file ------------------------ */

typedef struct Receptor {
  Counted base;
  FILE* out;
  uint32_t rate;
  uint32_t channels;
  /* Bytes actually written after the header. The final header takes its sizes from this, and main
     compares it with promised. */
  uint32_t dataBytes;
  uint64_t promised; /* decoded bytes the data chunk's size promises */
  /* The last write failure, kept so that Import can report the real cause whatever code comes back
     from Push. */
  ZelResult failure;
  /* The one buffer, handed out by each ReceptorGetBuffer call, so its contents must be put before
     the next block is filled. */
  unsigned char buffer[BUFFER_SIZE];
} Receptor;

/* The receptor answers its own kind, as Push names it. */
static ZelResult ZEL_CALL ReceptorQuery(ZelSoundReceptor* self, const ZelGuid* id, void** object) {
  if (!ZelGuidEqual(id, &ZelIID_SoundReceptor)) return NoInterface(object);
  AddRefCounted(self);
  *object = self;
  return ZelOk;
}
static uint32_t ZEL_CALL ReceptorAddRef(ZelSoundReceptor* self) { return AddRefCounted(self); }
static uint32_t ZEL_CALL ReceptorRelease(ZelSoundReceptor* self) { return ReleaseCounted(self); }
static ZelResult ZEL_CALL ReceptorSetOutputStream(ZelSoundReceptor* self, ZelHostStream* stream) {
  (void)self, (void)stream;
  /* Accepted and ignored: the receptor writes to its own file, which main opens. */
  return ZelOk;
}
static ZelResult ZEL_CALL ReceptorReserved(ZelSoundReceptor* self, uint32_t value) {
  (void)self, (void)value;
  return ZelOk;
}
/* Offered {null, NativeFileFormat} and {null, ZelDecoder}: the data, decoded. */
static ZelResult ZEL_CALL ReceptorNegotiate(ZelSoundReceptor* self, uint32_t rateCount,
                                            const uint32_t* rates, uint32_t zero,
                                            uint32_t depthCount, const uint32_t* depths,
                                            uint32_t formatCount, ZelGuid* formats,
                                            uint32_t decoderCount, ZelGuid* decoders) {
  (void)self, (void)rateCount, (void)rates, (void)zero, (void)depthCount, (void)depths;
  /* The answer is written over the offered lists. Only the first element is set, and only when the
     list has one. */
  if (formatCount > 0) formats[0] = ZelNullId;
  if (decoderCount > 0) decoders[0] = ZelCLSID_ZelDecoder;
  return ZelOk;
}
static ZelResult ZEL_CALL ReceptorSetDescription(ZelSoundReceptor* self,
                                                 ZelSoundDescription* description) {
  /* The promised size below follows from the bits per stored sample: 1000 bytes at 4 bits become
     4000 decoded bytes, at 8 bits 2000, at 16 bits 1000. The product is formed in 64 bits because
     sixteen times the data size can exceed 32. With 0 bits promised stays 0, and main then never
     reports a short file. */
  Receptor* r = (Receptor*)self;
  r->rate = description->SampleRate;
  r->channels = description->Channels;
  /* Every codec here turns a byte into a whole number of 16-bit samples. */
  if (description->BitsPerSample != 0)
    r->promised = (uint64_t)description->DataSize * 16 / description->BitsPerSample;
  return ZelOk;
}
static ZelResult ZEL_CALL ReceptorGetBuffer(ZelSoundReceptor* self, uint32_t sizeHint,
                                            void** buffer, uint32_t* capacity) {
  (void)sizeHint;
  *buffer = ((Receptor*)self)->buffer;
  *capacity = BUFFER_SIZE;
  return ZelOk;
}
/* The host's form is 16-bit big-endian; a WAV file holds little-endian. */
static ZelResult ZEL_CALL ReceptorPutBuffer(ZelSoundReceptor* self, void* buffer, uint32_t count) {
  Receptor* r = (Receptor*)self;
  unsigned char* bytes = (unsigned char*)buffer;
  uint32_t i;
  /* Swaps in place, which is allowed because the buffer is the receptor's own: 12 34 becomes 34
     12. Testing i + 1 keeps the second byte of each pair inside the count. */
  for (i = 0; i + 1 < count; i += 2) {
    unsigned char high = bytes[i];
    bytes[i] = bytes[i + 1];
    bytes[i + 1] = high;
  }
  /* The failure is stored as well as returned, and dataBytes is left alone, so it never includes a
     block that failed. */
  if (fwrite(bytes, 1, count, r->out) != count) return r->failure = HostErrWriteFault;
  r->dataBytes += count;
  return ZelOk;
}
static const ZelSoundReceptorVtbl receptorVtbl = {
    ReceptorQuery,     ReceptorAddRef,    ReceptorRelease,       ReceptorSetOutputStream,
    ReceptorReserved,  ReceptorNegotiate, ReceptorSetDescription, ReceptorGetBuffer,
    ReceptorPutBuffer};

/* Writes the lowest byte first by shifting, so the result does not depend on the machine's byte
   order: 8000 in 4 bytes is 40 1F 00 00 in hex. */
static void PutLe(unsigned char* at, uint32_t value, int bytes) {
  int i;
  for (i = 0; i < bytes; ++i) at[i] = (unsigned char)(value >> (8 * i));
}

/* A 44-byte PCM header; written first with no sizes, again at the end. */
static int WriteWavHeader(Receptor* r) {
  unsigned char h[44];
  /* align is the size of one frame, a 16-bit sample for each channel: 2 channels give 4 bytes. */
  const uint32_t align = r->channels * 2, pad = r->dataBytes & 1;
  memcpy(h, "RIFF", 4);
  /* The size counts what follows its own field: 44 header bytes less the first 8 leaves 36, so
     1000 bytes of sound give 1036. */
  PutLe(h + 4, 36 + r->dataBytes + pad, 4);
  memcpy(h + 8, "WAVEfmt ", 8);
  PutLe(h + 16, 16, 4);
  PutLe(h + 20, 1, 2);
  /* In the first call the rate and channel count are still 0, as the receptor has no description
     yet; the second call fills them in along with the sizes. */
  PutLe(h + 22, r->channels, 2);
  PutLe(h + 24, r->rate, 4);
  PutLe(h + 28, r->rate * align, 4);
  PutLe(h + 32, align, 2);
  PutLe(h + 34, 16, 2);
  memcpy(h + 36, "data", 4);
  PutLe(h + 40, r->dataBytes, 4);
  /* Going back to the start lets the second call overwrite the first header. After the first call
     the file stands at byte 44, just where the sound data must begin. */
  return fseek(r->out, 0, SEEK_SET) == 0 && fwrite(h, 1, sizeof h, r->out) == sizeof h;
}

/* --- loading ------------------------------------------------------------ */

static void* OpenLibrary(const char* path) {
#if defined(_WIN32)
  /* Its own folder first, so the module finds the codec library beside it;
   * that search takes a path with backslashes only. */
  char windowsPath[PATH_SIZE];
  char* c;
  strncpy(windowsPath, path, sizeof windowsPath - 1);
  /* strncpy leaves no terminator when the path fills the buffer, so one is set here. */
  windowsPath[sizeof windowsPath - 1] = '\0';
  for (c = windowsPath; *c != '\0'; ++c)
    if (*c == '/') *c = '\\';
  return (void*)LoadLibraryExA(windowsPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
#else
  /* RTLD_NOW resolves all functions at once, so a missing one fails here and not in the middle of
     an import; RTLD_LOCAL keeps the library's names from serving libraries loaded later. */
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

static void CloseLibrary(void* library) {
#if defined(_WIN32)
  FreeLibrary((HMODULE)library);
#else
  dlclose(library);
#endif
}

/* A function by name (or, on Windows, by ordinal when name is null) into
 * *function, which has the size of a function pointer. */
static int FindFunction(void* library, const char* name, int ordinal, void* function) {
#if defined(_WIN32)
  /* GetProcAddress takes an ordinal in place of the name pointer, which is what the cast provides. */
  FARPROC found = GetProcAddress((HMODULE)library, name != NULL ? name : (LPCSTR)(ULONG_PTR)ordinal);
#else
  void* found = dlsym(library, name);
  (void)ordinal;
#endif
  /* Copying the bytes avoids a cast between data and function pointers, which standard C does not
     define. When nothing is found the caller's pointer becomes null. */
  memcpy(function, &found, sizeof found);
  return found != NULL;
}

/* The folder of the running program, with a separator at the end. */
static void ProgramFolder(char* folder, size_t size) {
  char* cut;
#if defined(_WIN32)
  DWORD n = GetModuleFileNameA(NULL, folder, (DWORD)size - 1);
  folder[n < size ? n : 0] = '\0';
  cut = strrchr(folder, '\\');
#else
  /* readlink adds no terminator, so one byte is kept back for it. On failure n is -1 and the
     folder becomes an empty string. */
  ssize_t n = readlink("/proc/self/exe", folder, size - 1);
  folder[n > 0 ? (size_t)n : 0] = '\0';
  cut = strrchr(folder, '/');
#endif
  /* Cuts after the last separator, so a file name can be appended directly: /opt/p/bin/c-host
     becomes /opt/p/bin/. */
  if (cut != NULL) cut[1] = '\0';
  else folder[0] = '\0';
}

/* Tests by opening for reading, so a file that exists but cannot be read counts as missing and
   ModulePath moves on. */
static int FileExists(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file != NULL) fclose(file);
  return file != NULL;
}

static int HasSeparator(const char* path) {
#if defined(_WIN32)
  if (strchr(path, '\\') != NULL) return 1;
#endif
  return strchr(path, '/') != NULL;
}

/* Where the module is: the path --module gives (given), else ZEL_MODULE; else
 * the first that exists of: beside the program, where the package puts it
 * for a program in the package's bin/ (lib/zel/ on Linux; on Windows the
 * module is in bin/, beside it), and where the SDK was when the program was
 * built. 0 when there is none; a bare name means the current folder. */
static int ModulePath(const char* given, char* path, size_t size) {
  const char* fromEnvironment = getenv("ZEL_MODULE");
  char folder[PATH_SIZE];
  /* An empty variable counts as unset, and --module wins over a set one. */
  if (given == NULL && fromEnvironment != NULL && fromEnvironment[0] != '\0') given = fromEnvironment;
  /* A path given explicitly is not tested for existence and nothing else is tried: a wrong one
     fails when main loads it. snprintf returns the length it needed, so a result below size means
     the path was not cut. */
  if (given != NULL) {
    /* The loader searches its own paths for a name without a folder. */
    return snprintf(path, size, "%s%s", HasSeparator(given) ? "" : "./", given) < (int)size;
  }
  ProgramFolder(folder, sizeof folder);
  if (snprintf(path, size, "%s%s", folder, MODULE_FILE) < (int)size && FileExists(path)) return 1;
#if !defined(_WIN32)
  /* folder ends with a separator, so a program in /opt/p/bin/ tries
     /opt/p/bin/../lib/zel/zelimport.so. */
  if (snprintf(path, size, "%s../lib/zel/%s", folder, MODULE_FILE) < (int)size && FileExists(path))
    return 1;
#endif
#if defined(ZEL_INSTALLED_MODULE)
  if (snprintf(path, size, "%s", ZEL_INSTALLED_MODULE) < (int)size && FileExists(path)) return 1;
#endif
  return 0;
}

/* The codec library in the module's folder. */
static void CodecPath(const char* modulePath, char* path, size_t size) {
  const char* slash = strrchr(modulePath, '/');
#if defined(_WIN32)
  const char* backslash = strrchr(modulePath, '\\');
  /* Windows accepts both separators, even mixed in one path, so the later of the two ends the
     folder. */
  if (backslash != NULL && (slash == NULL || backslash > slash)) slash = backslash;
#endif
  /* Length of the folder with its separator: in ./zelimport.so the slash is at index 1, so 2
     characters are kept and the result is ./libzelcodec.so. */
  size_t folder = slash != NULL ? (size_t)(slash - modulePath + 1) : 0;
  /* Without room for the joined name and its terminator, the folder is dropped and the loader has
     to find the bare name by its own search. */
  if (folder + strlen(CODEC_FILE) >= size) folder = 0;
  memcpy(path, modulePath, folder);
  strcpy(path + folder, CODEC_FILE);
}

/* --- the import ---------------------------------------------------------- */

typedef struct Exports {
  /* getInterface is kept outside this structure as a global, because InstanceQuery needs it and is
     called with nothing but the instance. */
  ZelDllGetClassFormFn getClassForm;
  ZelDllCanUnloadNowFn canUnloadNow;
} Exports;

/* The name of a code this host or the module produces, else "". */
static const char* ResultName(ZelResult r) {
  static const struct {
    ZelResult code;
    const char* name;
  } names[] = {{ZelErrNotSupported, "ErrNotSupported"}, {ZelErrOutOfMemory, "ErrOutOfMemory"},
               {ZelErrNoInterface, "ErrNoInterface"},   {ZelErrNoClass, "ErrNoClass"},
               {ZelErrNotReady, "ErrNotReady"},         {ZelErrCodecLibrary, "ErrCodecLibrary"},
               {ZelErrEndOfData, "ErrEndOfData"},       {ZelErrBadFormat, "ErrBadFormat"},
               {HostErrFileNotFound, "ErrFileNotFound"}, {HostErrWriteFault, "ErrWriteFault"}};
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i)
    if (names[i].code == r) return names[i].name;
  /* An unlisted code prints with no name; Fail shows the number beside it in any case. */
  return "";
}

static ZelResult Fail(const char* what, const char* file, ZelResult result) {
  if (result != ZelOk)
    fprintf(stderr, "c-host: %s: %s: %s (0x%08lX)\n", file, what, ResultName(result),
            (unsigned long)result);
  else
    fprintf(stderr, "c-host: %s: %s\n", file, what);
  /* Never returns ZelOk: a failure without a code of its own becomes HostErrFailure, so a caller
     can return or store this result directly. */
  return result != ZelOk ? result : HostErrFailure;
}

/* Registers the class, then pushes the file into the receptor to its end. */
static ZelResult Import(ZelInstanceHeader* instance, const char* in, Receptor* receptor) {
  ZelClassRegistration* registration = NULL;
  ZelSoundReader* reader = NULL;
  /* Lives on this stack frame with no destroy function, so its last release frees nothing. The
     module must have dropped its references by the time Import returns. */
  FileSource source = {{&sourceVtbl, 0, NULL}, NULL};
  ZelResult r;
  source.path = in;

  r = getInterface(instance, &ZelCLSID_ZelImporter, &ZelIID_ClassRegistration, (void**)&registration);
  if (r != ZelOk) return Fail("no ClassRegistration", in, r);
  r = registration->lpVtbl->Register(registration, (ZelClassRegistry*)&registry, 0);
  /* Released before the result is tested, so a failed registration leaves no reference behind. */
  registration->lpVtbl->Release(registration);
  if (r != ZelOk) return Fail("the registration failed", in, r);

  r = getInterface(instance, &ZelCLSID_ZelImporter, &ZelIID_SoundReader, (void**)&reader);
  if (r != ZelOk) return Fail("no SoundReader", in, r);
  AddRefCounted(&source); /* ours until the reader is gone */
  /* A failure here skips the loop entirely. Otherwise it runs until Push returns something other
     than ZelErrMoreData: ZelOk at the end of the delivery, or an error. */
  r = reader->lpVtbl->SetSource(reader, (ZelUnknown*)&source);
  /* One block a call; ZelErrMoreData asks for the next. */
  while (r == ZelOk &&
         (r = reader->lpVtbl->Push(reader, (ZelUnknown*)receptor, &ZelIID_SoundReceptor)) ==
             ZelErrMoreData) {
    r = ZelOk;
  }
  reader->lpVtbl->Release(reader);
  ReleaseCounted(&source);
  /* Tested first because a failed write is the cause, and the code from Push may only be its
     consequence. */
  if (receptor->failure != ZelOk) return Fail("cannot write the output", in, receptor->failure);
  if (r != ZelOk) return Fail("the import failed", in, r);
  return ZelOk;
}

/* Releases the codec library, checks the books, ends the instance. */
static ZelResult ShutDown(ZelInstanceHeader* instance, ZelTermInstanceHook term,
                          const Exports* exports) {
  ZelModuleShutdown* shutdown = NULL;
  ZelResult r = getInterface(instance, &ZelCLSID_ZelImporter, &ZelIID_ModuleShutdown,
                             (void**)&shutdown);
  int i;
  if (r == ZelOk) {
    r = shutdown->lpVtbl->Shutdown(shutdown);
    shutdown->lpVtbl->Release(shutdown);
  }
  /* Runs even when the shutdown call failed, so the instance is ended either way; that failure is
     reported only after the cleanup below. */
  term(instance);
  /* The registry's own references. They must go before the books are read, because each entry
     still counts in liveObjects. */
  for (i = 0; i < entryCount; ++i) ReleaseCounted(entries[i]);
  entryCount = 0;
  if (r != ZelOk) return Fail("the shutdown failed", "module", r);
  if (exports->canUnloadNow() != ZelOk || instanceRefs != 0 || allocations != 0 || liveObjects != 0)
    return Fail("the module kept references or memory", "module", HostErrFailure);
  for (i = 0; i < MAX_HANDLES; ++i)
    if (handles[i].live) return Fail("a handle was not given back", "module", HostErrInvalidHandle);
  return ZelOk;
}

int main(int argc, char** argv) {
  char modulePath[PATH_SIZE], codecPath[PATH_SIZE], partPath[PATH_SIZE + 16];
  void *module, *codec;
  Exports exports;
  ZelInitInstanceHook init;
  ZelTermInstanceHook term;
  uint32_t size = 0;
  ZelInstanceHeader* instance;
  Receptor* receptor;
  ZelResult r;
  int arg = 1, cutShort = 0;
  const char *given = NULL, *in, *out;

  if (argc >= 3 && strcmp(argv[1], "--module") == 0) {
    given = argv[2];
    arg = 3;
  }
  /* Exactly two arguments must remain: with --module PATH IN OUT, argc is 5 and arg is 3. */
  if (argc - arg != 2) {
    fprintf(stderr, "usage: c-host [--module PATH] IN.zel OUT.wav\n");
    return 2;
  }
  in = argv[arg];
  out = argv[arg + 1];
  if (!ModulePath(given, modulePath, sizeof modulePath)) {
    fprintf(stderr, "c-host: cannot find %s beside the program, in the package around it or where "
                    "the SDK was when built; give its path with --module PATH or ZEL_MODULE\n",
            MODULE_FILE);
    return 1;
  }
  CodecPath(modulePath, codecPath, sizeof codecPath);
  /* The codec library first: the module then finds it loaded. */
  if ((codec = OpenLibrary(codecPath)) == NULL) return Fail("cannot load", codecPath, 0), 1;
  if ((module = OpenLibrary(modulePath)) == NULL) return Fail("cannot load", modulePath, 0), 1;
  /* Set before the instance is started, since ModuleInfoGet hands it to the module on request. */
  moduleHandle = module;
  if (!FindFunction(module, "DllGetClassForm", 0, &exports.getClassForm) ||
      !FindFunction(module, "DllGetInterface", 0, &getInterface) ||
      !FindFunction(module, "DllCanUnloadNow", 0, &exports.canUnloadNow))
    return Fail("an entry point is missing", modulePath, 0), 1;
#if defined(_WIN32)
  if (!FindFunction(codec, NULL, ZEL_ORDINAL_CREATE_DECODER, &createDecoder))
#else
  if (!FindFunction(codec, "CreateDecoder", 0, &createDecoder))
#endif
    return Fail("no decoder factory", codecPath, 0), 1;

  r = exports.getClassForm(&ZelCLSID_ZelImporter, &size, &init, &term);
  /* The module states how many bytes its instance needs. The block must at least cover the header,
     whose fields are written just below. */
  if (r != ZelOk || size < sizeof(ZelInstanceHeader)) return Fail("no class", modulePath, r), 1;
  instance = (ZelInstanceHeader*)calloc(1, size);
  receptor = (Receptor*)calloc(1, sizeof *receptor);
  if (instance == NULL || receptor == NULL) return Fail("out of memory", in, 0), 1;
  /* These three fields must be in place before init runs, as they are the module's only way to
     reach the host's services. Setting them takes no reference; those the module adds are counted. */
  instance->Operations = &instanceVtbl;
  instance->Callback = (ZelHostCallback*)&callback;
  instance->Allocator = (ZelHostAllocator*)&allocator;
  if ((r = init(instance)) != ZelOk) return Fail("the instance did not start", modulePath, r), 1;

  /* The output appears under its own name only when complete. */
  receptor->base.lpVtbl = &receptorVtbl;
  /* main's own reference. The receptor has no destroy function, so releasing it below frees
     nothing and its totals can still be read until the explicit free. */
  AddRefCounted(receptor);
  /* The 6 covers ".part" and the terminator. */
  if (strlen(out) + 6 > sizeof partPath) {
    r = Fail("the output path is too long", out, HostErrWriteFault);
  } else if (sprintf(partPath, "%s.part", out) < 0 ||
             (receptor->out = fopen(partPath, "wb")) == NULL || !WriteWavHeader(receptor)) {
    r = Fail("cannot write", partPath, HostErrWriteFault);
  } else {
    r = Import(instance, in, receptor);
    /* The second header, now that the rate, the channels and the number of bytes are known. */
    if (r == ZelOk && !WriteWavHeader(receptor)) r = Fail("cannot write", partPath, HostErrWriteFault);
  }
  /* Closing writes out what is still buffered, so a full disk may show only here. The pointer is
     not cleared: later it only tells that the part file was created. */
  if (receptor->out != NULL && fclose(receptor->out) != 0 && r == ZelOk)
    r = Fail("cannot write", partPath, HostErrWriteFault);
  ReleaseCounted(receptor);
  if (r == ZelOk) {
#if defined(_WIN32)
    if (!MoveFileExA(partPath, out, MOVEFILE_REPLACE_EXISTING))
#else
    if (rename(partPath, out) != 0)
#endif
      r = Fail("cannot rename the output", out, HostErrWriteFault);
  }
  /* Without an open file there is nothing to remove, and after a path that was too long partPath
     was never filled in. */
  if (r != ZelOk && receptor->out != NULL) remove(partPath);

  /* A delivery ends with success at the file's real end; only the count
   * tells a file cut short from a complete one. */
  if (r == ZelOk && receptor->dataBytes < receptor->promised) {
    fprintf(stderr, "c-host: %s: warning: the file is cut short: %lu of %lu bytes of sound\n",
            in, (unsigned long)receptor->dataBytes, (unsigned long)receptor->promised);
    /* Not treated as a failure: the output has already been renamed and stays, and only the exit
       code tells the difference. */
    cutShort = 1;
  }

  /* Runs after a failed import too, so the module is always ended in order. Its own failure
     changes the result only when nothing failed before. */
  if (ShutDown(instance, term, &exports) != ZelOk && r == ZelOk) r = HostErrFailure;
  free(instance);
  free(receptor);
  /* The libraries go last, because ShutDown still calls functions inside the module. */
  CloseLibrary(codec);
  CloseLibrary(module);
  return r != ZelOk ? 1 : cutShort ? 3 : 0;
}
