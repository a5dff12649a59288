#pragma once

// Everything a FreeFrame GL 1.500 plug-in and its host share.
#include <ffgl/Export.h>
#include <ffgl/HostCall.h>
#include <ffgl/Records.h>
#include <ffgl/Types.h>

#include <cstdint>

// The type of the one export, as a host resolves it by name.
using PlugMainFunction = MixedValue(FFGL_CALL*)(std::uint32_t code, MixedValue input,
                                                void* instance);
