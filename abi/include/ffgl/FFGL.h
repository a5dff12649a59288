#pragma once

// Everything a FreeFrame GL 1.500 plug-in and its host share.
#include <ffgl/Export.h>
#include <ffgl/HostCall.h>
#include <ffgl/Records.h>
#include <ffgl/Types.h>

// The type of the one export, as a host resolves it by name.
typedef MixedValue(FFGL_CALL* PlugMainFunction)(uint32_t code, MixedValue input, void* instance);
