#pragma once

// Everything that crosses plugMain, laid out byte for byte as FreeFrame GL
// 1.500 hosts read and write it. Each record's size and field offsets are
// pinned below for both pointer widths, in C and in C++ alike.
//
// Who owns what: the InfoRecord and the DetailsRecord belong to the plug-in
// and live, texts included, as long as the library is loaded; the host only
// reads them. Every other record belongs to the host, which passes it by
// pointer; the plug-in reads it during that one call and keeps no pointer to
// it or to anything it points to.

#include <ffgl/Language.h>
#include <ffgl/Types.h>

#if defined(__cplusplus)
#include <cstddef>
#include <cstdint>
#endif
#include <stddef.h>
#include <stdint.h>

typedef struct InfoRecord {
  uint32_t apiMajor;
  uint32_t apiMinor;
  char uniqueId[4];  // not terminated when all four are used
  char name[16];     // zero-filled; not terminated at 16 characters
  uint32_t pluginType;
} InfoRecord;

typedef struct DetailsRecord {
  uint32_t versionMajor;
  uint32_t versionMinor;
  const char* description;  // NUL-terminated
  const char* about;        // NUL-terminated
  uint32_t extraSize;
  void* extraData;
} DetailsRecord;

typedef struct ParamWriteRecord {
  uint32_t index;
  // Which member applies is decided by the parameter's registered type.
  union {
    float number;
    const char* text;  // NUL-terminated
  } value;
} ParamWriteRecord;

typedef struct TextureRecord {
  uint32_t imageWidth;
  uint32_t imageHeight;
  uint32_t textureWidth;
  uint32_t textureHeight;
  uint32_t textureId;
} TextureRecord;

typedef struct FrameRecord {
  uint32_t inputCount;
  TextureRecord** inputs;  // inputCount pointers
} FrameRecord;

// Never read by the plug-in; declared so that hosts and tests share it.
typedef struct ViewportRecord {
  uint32_t x;
  uint32_t y;
  uint32_t width;
  uint32_t height;
} ViewportRecord;

// Each record's size and field offsets, in the 64-bit build and in the
// 32-bit build; every build checks its own column. Pointers are 8 bytes wide
// and aligned in one, 4 in the other, and move the fields behind them.
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#define FFGL_BY_POINTER_WIDTH(in64, in32) (in64)
#elif UINTPTR_MAX == 0xFFFFFFFFu
#define FFGL_BY_POINTER_WIDTH(in64, in32) (in32)
#else
#error "Only 32-bit and 64-bit pointer widths are supported"
#endif
#define FFGL_PINNED_SIZE(record, in64, in32)                              \
  FFGL_STATIC_ASSERT(sizeof(record) == FFGL_BY_POINTER_WIDTH(in64, in32), \
                     #record " is " #in64 " bytes (64-bit) or " #in32 " (32-bit)")
#define FFGL_PINNED_OFFSET(record, field, in64, in32)                              \
  FFGL_STATIC_ASSERT(offsetof(record, field) == FFGL_BY_POINTER_WIDTH(in64, in32), \
                     #record "." #field " lies at " #in64 " (64-bit) or " #in32 " (32-bit)")

FFGL_STATIC_ASSERT(sizeof(float) == 4 && sizeof(double) == 8, "f32 and f64 are IEEE widths");
FFGL_STATIC_ASSERT(sizeof(MixedValue) == sizeof(void*), "MixedValue is pointer-sized");
FFGL_PINNED_SIZE(MixedValue, 8, 4);

FFGL_PINNED_SIZE(InfoRecord, 32, 32);
FFGL_PINNED_OFFSET(InfoRecord, apiMajor, 0, 0);
FFGL_PINNED_OFFSET(InfoRecord, apiMinor, 4, 4);
FFGL_PINNED_OFFSET(InfoRecord, uniqueId, 8, 8);
FFGL_PINNED_OFFSET(InfoRecord, name, 12, 12);
FFGL_PINNED_OFFSET(InfoRecord, pluginType, 28, 28);

FFGL_PINNED_SIZE(DetailsRecord, 40, 24);
FFGL_PINNED_OFFSET(DetailsRecord, versionMajor, 0, 0);
FFGL_PINNED_OFFSET(DetailsRecord, versionMinor, 4, 4);
FFGL_PINNED_OFFSET(DetailsRecord, description, 8, 8);
FFGL_PINNED_OFFSET(DetailsRecord, about, 16, 12);
FFGL_PINNED_OFFSET(DetailsRecord, extraSize, 24, 16);
FFGL_PINNED_OFFSET(DetailsRecord, extraData, 32, 20);

FFGL_PINNED_SIZE(ParamWriteRecord, 16, 8);
FFGL_PINNED_OFFSET(ParamWriteRecord, index, 0, 0);
FFGL_PINNED_OFFSET(ParamWriteRecord, value, 8, 4);
FFGL_PINNED_OFFSET(ParamWriteRecord, value.number, 8, 4);
FFGL_PINNED_OFFSET(ParamWriteRecord, value.text, 8, 4);

FFGL_PINNED_SIZE(TextureRecord, 20, 20);
FFGL_PINNED_OFFSET(TextureRecord, imageWidth, 0, 0);
FFGL_PINNED_OFFSET(TextureRecord, imageHeight, 4, 4);
FFGL_PINNED_OFFSET(TextureRecord, textureWidth, 8, 8);
FFGL_PINNED_OFFSET(TextureRecord, textureHeight, 12, 12);
FFGL_PINNED_OFFSET(TextureRecord, textureId, 16, 16);

FFGL_PINNED_SIZE(FrameRecord, 16, 8);
FFGL_PINNED_OFFSET(FrameRecord, inputCount, 0, 0);
FFGL_PINNED_OFFSET(FrameRecord, inputs, 8, 4);

FFGL_PINNED_SIZE(ViewportRecord, 16, 16);
FFGL_PINNED_OFFSET(ViewportRecord, x, 0, 0);
FFGL_PINNED_OFFSET(ViewportRecord, y, 4, 4);
FFGL_PINNED_OFFSET(ViewportRecord, width, 8, 8);
FFGL_PINNED_OFFSET(ViewportRecord, height, 12, 12);
