/* The static tables a C99 host writes with designated initializers and the
 * reserved-run macros: every run the right length, every slot filled. Compiled
 * as C99 (see CMakeLists.txt); a wrong run length fails the build. */
#include <zel/zel.h>

static ZelResult ZEL_CALL Reserved(void* self) {
  (void)self;
  return ZelErrNotSupported;
}

static const ZelReservedOperation run2[] = {ZEL_RESERVED_RUN_2(Reserved)};
static const ZelReservedOperation run4[] = {ZEL_RESERVED_RUN_4(Reserved)};
static const ZelReservedOperation run6[] = {ZEL_RESERVED_RUN_6(Reserved)};
static const ZelReservedOperation run39[] = {ZEL_RESERVED_RUN_39(Reserved)};
ZEL_STATIC_ASSERT(sizeof run2 / sizeof run2[0] == 2, run2);
ZEL_STATIC_ASSERT(sizeof run4 / sizeof run4[0] == 4, run4);
ZEL_STATIC_ASSERT(sizeof run6 / sizeof run6[0] == 6, run6);
ZEL_STATIC_ASSERT(sizeof run39 / sizeof run39[0] == 39, run39);

static ZelResult ZEL_CALL Query(ZelHostModuleInfo* self, const ZelGuid* id, void** object) {
  (void)self, (void)id;
  *object = 0;
  return ZelErrNoInterface;
}
static uint32_t ZEL_CALL Count(ZelHostModuleInfo* self) {
  (void)self;
  return 1;
}
static ZelResult ZEL_CALL GetHostModule(ZelHostModuleInfo* self, void** module, uint32_t* value) {
  (void)self;
  *module = 0;
  *value = 0;
  return ZelOk;
}

/* Designated initializers name each operation; the run fills the rest. */
const ZelHostModuleInfoVtbl ZelStaticModuleInfo = {
    .QueryInterface = Query,
    .AddRef = Count,
    .Release = Count,
    .ReservedSlots3To41 = {ZEL_RESERVED_RUN_39(Reserved)},
    .GetHostModule = GetHostModule};

int ZelStaticTablesFilled(void) {
  unsigned i;
  for (i = 0; i < 39; ++i)
    if (ZelStaticModuleInfo.ReservedSlots3To41[i] != Reserved) return 0;
  return run2[1] == Reserved && run4[3] == Reserved && run6[5] == Reserved &&
         run39[38] == Reserved && ZelStaticModuleInfo.GetHostModule == GetHostModule;
}
