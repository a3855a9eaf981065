#ifndef ZEL_ZEL_H
#define ZEL_ZEL_H

/* The whole contract between a host and the ZEL import module, for C (C99 or
 * later) and C++. */

#include "call_convention.h"
#include "class_info_record.h"
#include "codec_library_api.h"
#include "codec_records.h"
#include "entry_points.h"
#include "file_format.h"
#include "guid.h"
#include "host_objects.h"
#include "identifiers.h"
#include "instance_header.h"
#include "module_interfaces.h"
#include "result_codes.h"
#include "sound_description.h"
#include "unknown.h"
#include <zel/version.h> /* generated with the build */

#endif
