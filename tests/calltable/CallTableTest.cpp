/*
 * Loads the built plug-in, drives its entry point through Call with HostCall codes, and compares
 * each raw MixedValue answer with the expected one at full width. Plug-in-wide queries run with no
 * GL context. The CallTableWithInstance tests create an instance under GLTestContext, drive it
 * through its handle, and destroy it before closing the library. Tables of Row feed CheckRows,
 * which runs them in order against one handle, so a row can depend on the writes made by rows
 * above it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GLTestContext.h"
#include "LoadedPlugin.h"

namespace {

// One call and its answer; `expected` is compared across the whole MixedValue, so the upper bits
// count too.
struct Row {
  const char* what;
  HostCall code;
  MixedValue input;
  MixedValue expected;
};

// ResultFailure widened with zero upper bits; on 64-bit builds this differs from
// ResultFailureAllBits, which some calls answer instead.
constexpr MixedValue failure32 = MixedFromU32(ResultFailure);
constexpr MixedValue success = MixedFromU32(ResultSuccess);

// The float's bit pattern as the low 32 bits, e.g. Bits(0.5f) is 0x3F000000, the value the 'speed
// default' row expects.
std::uint32_t Bits(float value) { return U32FromMixed(MixedFromFloat(value)); }

// Each mismatch is reported with the row's label and code, and because EXPECT does not stop the
// test, the remaining rows still run.
void CheckRows(const PluginLibrary& plugin, const std::vector<Row>& rows, void* instance) {
  for (const Row& row : rows) {
    EXPECT_EQ(Call(plugin, row.code, row.input, instance), row.expected)
        << row.what << " (code " << static_cast<std::uint32_t>(row.code) << ")";
  }
}

// An index with bits above the low 32: the host's upper half is ignored.
constexpr MixedValue WithUpperBits(std::uint32_t low) {
#if UINTPTR_MAX == 0xFFFFFFFFu
  // On a 32-bit build MixedValue has no upper half, so the index passes unchanged.
  return low;
#else
  // For example, WithUpperBits(9) is 0xABCD00000009, and only the low 9 should be read.
  return (MixedValue{0xABCD} << 32) | low;
#endif
}

TEST(CallTable, PluginWideQueriesNeedNoCodeOneAndNoContext) {
  auto plugin = LoadZentrel();
  ASSERT_TRUE(plugin);
  // The very first call, with no GL context anywhere in this test.
  EXPECT_EQ(Call(*plugin, HostCall::ParamCountQuery), MixedValue{9});

  const auto* info = reinterpret_cast<const InfoRecord*>(Call(*plugin, HostCall::InfoQuery));
  ASSERT_NE(info, nullptr);
  // DetailsQuery answers an address exactly 32 bytes past the info record.
  EXPECT_EQ(Call(*plugin, HostCall::DetailsQuery), reinterpret_cast<MixedValue>(info) + 32);
  EXPECT_EQ(info->apiMajor, 1u);
  EXPECT_EQ(info->apiMinor, 500u);
  EXPECT_EQ(std::memcmp(info->uniqueId, "ZTW5", 4), 0);
  // The array is zero-filled after the name, so comparing all 16 bytes also checks the padding.
  const char name[16] = "ZentrelFx";
  EXPECT_EQ(std::memcmp(info->name, name, 16), 0);
  EXPECT_EQ(info->pluginType, PluginTypeEffect);
  const auto* details =
      reinterpret_cast<const DetailsRecord*>(Call(*plugin, HostCall::DetailsQuery));
  EXPECT_EQ(details->versionMajor, 1u);
  EXPECT_EQ(details->versionMinor, 0u);
#if UINTPTR_MAX == 0xFFFFFFFFu
  // The description ends in a tag for the build width, so each pointer width expects its own text.
  EXPECT_STREQ(details->description, "Pass the input color into a sinus function. Version 1.5_32 ");
#else
  EXPECT_STREQ(details->description, "Pass the input color into a sinus function. Version 1.5_64 ");
#endif
  ASSERT_NE(details->about, nullptr);
  EXPECT_EQ(details->extraSize, 0u);
  EXPECT_EQ(details->extraData, nullptr);

  const char* names[] = {"Speed",     "Phase", "Frequence", "Saturation",   "RGBDecal",
                         "Amplitude", "Range", "Threshold", "Process Alpha"};
  const float defaults[] = {0.5f, 0.5f, 0.2f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f};
  for (std::uint32_t i = 0; i < 9; ++i) {
    const auto* paramName =
        reinterpret_cast<const char*>(Call(*plugin, HostCall::ParamNameQuery, i));
    ASSERT_NE(paramName, nullptr) << i;
    // Zero-filled to 16 bytes like the plug-in's name field, then given the name without its
    // terminator.
    char expected[16] = {};
    std::memcpy(expected, names[i], std::strlen(names[i]));
    EXPECT_EQ(std::memcmp(paramName, expected, 16), 0) << names[i];
    // Each default comes back as the float's bits in the low 32 bits of the answer.
    EXPECT_EQ(Call(*plugin, HostCall::ParamDefaultQuery, i), MixedValue{Bits(defaults[i])})
        << names[i];
    // Only index 8, Process Alpha, is boolean.
    EXPECT_EQ(Call(*plugin, HostCall::ParamTypeQuery, i),
              MixedValue{i == 8 ? ParamTypeBoolean : ParamTypeStandard});
    EXPECT_EQ(Call(*plugin, HostCall::ParamExtraAQuery, i), MixedValue{1});
    EXPECT_EQ(Call(*plugin, HostCall::ParamExtraBQuery, i), MixedValue{0});
  }
  // Pins Bits itself: 0.2f rounds to 0x3E4CCCCD, so the default comparisons above check real bit
  // patterns.
  EXPECT_EQ(Bits(0.2f), 0x3E4CCCCDu);

#if UINTPTR_MAX != 0xFFFFFFFFu
  // Index 3 and 8 exist; 2^32 + 3 and 2^32 + 8 would not, were the index
  // read wider than its 32 bits.
  const MixedValue three = (MixedValue{1} << 32) | 3;
  const auto* nameOfThree =
      reinterpret_cast<const char*>(Call(*plugin, HostCall::ParamNameQuery, three));
  ASSERT_NE(nameOfThree, nullptr);
  EXPECT_EQ(std::strncmp(nameOfThree, "Saturation", 16), 0);
  // A bit at 2^32 must not turn the boolean index 8 into an unknown index.
  EXPECT_EQ(Call(*plugin, HostCall::ParamTypeQuery, (MixedValue{1} << 32) | 8),
            MixedValue{ParamTypeBoolean});
  EXPECT_EQ(Call(*plugin, HostCall::ParamDefaultQuery, (MixedValue{1} << 32) | 3),
            MixedValue{Bits(0.5f)});
#endif

  // An out-of-range name answers null, while the other per-index queries answer failure32. An
  // unknown capability, 0 included, answers 0 rather than a failure, and LibraryOpen succeeds
  // however often it is called.
  const std::vector<Row> rows = {
      {"speed default", HostCall::ParamDefaultQuery, 0, 0x3F000000},
      {"name with upper input bits", HostCall::ParamNameQuery, WithUpperBits(9), 0},
      {"type with upper input bits", HostCall::ParamTypeQuery, WithUpperBits(0), ParamTypeStandard},
      {"name of index 9", HostCall::ParamNameQuery, 9, 0},
      {"name of index 2^32-1", HostCall::ParamNameQuery, 0xFFFFFFFFu, 0},
      {"default of index 9", HostCall::ParamDefaultQuery, 9, failure32},
      {"type of index 9", HostCall::ParamTypeQuery, 9, failure32},
      {"extra A of index 9", HostCall::ParamExtraAQuery, 9, failure32},
      {"extra B of index 2^32-1", HostCall::ParamExtraBQuery, 0xFFFFFFFFu, failure32},
      {"capability GL", HostCall::CapabilityQuery, CapabilityGL, 1},
      {"capability host time", HostCall::CapabilityQuery, CapabilityHostTime, 0},
      {"capability min inputs", HostCall::CapabilityQuery, CapabilityMinInputs, 1},
      {"capability max inputs", HostCall::CapabilityQuery, CapabilityMaxInputs, 1},
      {"capability 0", HostCall::CapabilityQuery, 0, 0},
      {"capability 2^32-1", HostCall::CapabilityQuery, 0xFFFFFFFFu, 0},
      {"plug-in extra", HostCall::PluginExtraQuery, 0, 0},
      {"library open", HostCall::LibraryOpen, 0, success},
      {"library open again", HostCall::LibraryOpen, 0, success},
  };
  CheckRows(*plugin, rows, nullptr);

  // After code 2 the next query makes a fresh description instance.
  EXPECT_EQ(Call(*plugin, HostCall::LibraryClose), success);
  // A second close with no open in between is still a success.
  EXPECT_EQ(Call(*plugin, HostCall::LibraryClose), success);
  // The count query works again after a close, with a fresh description instance behind it.
  EXPECT_EQ(Call(*plugin, HostCall::ParamCountQuery), MixedValue{9});
  EXPECT_EQ(Call(*plugin, HostCall::LibraryClose), success);
}

TEST(CallTable, UnknownCodesAndNullHandlesAnswerTheirFailureWidth) {
  auto plugin = LoadZentrel();
  ASSERT_TRUE(plugin);
  // Well-formed records, so each failure below comes from the null handle and not from the input.
  ParamWriteRecord write{};
  double time = 0.0;
  TextureRecord texture{1, 1, 1, 1, 1};
  TextureRecord* inputs[] = {&texture};
  FrameRecord frame{1, inputs};
  ViewportRecord viewport{0, 0, 1, 1};

  // Readout and create answer ResultFailureAllBits; every other call here answers the 32-bit
  // failure.
  std::vector<Row> rows = {
      {"readout, null handle: all bits", HostCall::ParamReadoutQuery, 0, ResultFailureAllBits},
      {"write, null handle", HostCall::ParamWrite, MixedFromPointer(&write), failure32},
      {"read, null handle", HostCall::ParamRead, 0, failure32},
      {"input status, null handle", HostCall::InputStatusQuery, 0, failure32},
      {"frame, null handle", HostCall::FrameRender, MixedFromPointer(&frame), failure32},
      {"destroy, null handle", HostCall::InstanceDestroy, 0, failure32},
      {"host time, null handle", HostCall::HostTimeSet, MixedFromPointer(&time), failure32},
      {"attach, null handle", HostCall::ContextAttach, 0, failure32},
      {"detach, null handle", HostCall::ContextDetach, 0, failure32},
      {"resize, null handle", HostCall::ViewportResize, MixedFromPointer(&viewport), failure32},
      {"create, null viewport", HostCall::InstanceCreate, 0, ResultFailureAllBits},
  };
  // Codes that fall between the known ones, and values far beyond them, including the top bit
  // alone and all bits set.
  for (std::uint32_t code : {3u, 11u, 12u, 14u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 34u, 35u, 1000u,
                             0x80000000u, 0xFFFFFFFFu}) {
    // The cast yields HostCall values that have no name, and each must still answer failure32.
    rows.push_back({"unknown code", static_cast<HostCall>(code), 0, failure32});
  }
  CheckRows(*plugin, rows, nullptr);
}

// Supplies the GL context that the instance tests need; the tests above run without one.
class CallTableWithInstance : public GLTestContext {};

TEST_F(CallTableWithInstance, PerInstanceCallsAnswerAsTheTableSays) {
  auto plugin = LoadZentrel();
  ASSERT_TRUE(plugin);
  ViewportRecord viewport{0, 0, 16, 16};
  // Create takes the address of the viewport record and answers the instance handle.
  const MixedValue handle = Call(*plugin, HostCall::InstanceCreate, MixedFromPointer(&viewport));
  // Neither the all-bits failure nor a null value counts as an instance.
  ASSERT_NE(handle, ResultFailureAllBits);
  ASSERT_NE(handle, MixedValue{0});
  void* instance = AsHandle(handle);

  // A new instance holds exactly the registered defaults.
  const float defaults[] = {0.5f, 0.5f, 0.2f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f};
  for (std::uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(Call(*plugin, HostCall::ParamRead, i, instance), MixedValue{Bits(defaults[i])}) << i;
  }
  // The readout is the value as text with six decimals, so 0.2f shows as 0.200000.
  EXPECT_STREQ(
      reinterpret_cast<const char*>(Call(*plugin, HostCall::ParamReadoutQuery, 2, instance)),
      "0.200000");
  EXPECT_STREQ(
      reinterpret_cast<const char*>(Call(*plugin, HostCall::ParamReadoutQuery, 0, instance)),
      "0.500000");

  ParamWriteRecord outOfRange{};
  outOfRange.index = 9;
  outOfRange.value.number = 0.3f;
  ParamWriteRecord speed{};
  speed.index = 0;
  speed.value.number = 2.0f;
  ParamWriteRecord processAlpha{};
  processAlpha.index = 8;
  processAlpha.value.number = 0.5f;
  double time = 3.0;
  // Three frames, each invalid in one way: no inputs, a null texture array, and an array whose
  // only texture is null.
  TextureRecord* noTextures[] = {nullptr};
  FrameRecord noInputs{0, nullptr};
  FrameRecord nullArray{1, nullptr};
  FrameRecord nullFirst{1, noTextures};

  // Rows run in order, so each read sees the writes above it. A write of 2.0 is stored as given,
  // reading index 9 answers 0 rather than a failure, and its readout answers null. Only input 0 is
  // in use. Host time is refused, as CapabilityHostTime answered 0, and resize accepts even a null
  // viewport.
  const std::vector<Row> rows = {
      {"write without record", HostCall::ParamWrite, 0, failure32},
      {"write index 9", HostCall::ParamWrite, MixedFromPointer(&outOfRange), failure32},
      {"write Speed 2.0, stored unclamped", HostCall::ParamWrite, MixedFromPointer(&speed),
       success},
      {"read Speed back", HostCall::ParamRead, 0, Bits(2.0f)},
      {"write Process Alpha 0.5", HostCall::ParamWrite, MixedFromPointer(&processAlpha), success},
      {"read Process Alpha back", HostCall::ParamRead, 8, Bits(0.5f)},
      {"read index 9 answers 0.0", HostCall::ParamRead, 9, 0},
      {"readout of index 9", HostCall::ParamReadoutQuery, 9, 0},
      {"input 0 in use", HostCall::InputStatusQuery, 0, InputInUse},
      {"input 1", HostCall::InputStatusQuery, 1, failure32},
      {"input 2^32-1", HostCall::InputStatusQuery, 0xFFFFFFFFu, failure32},
      {"frame without record", HostCall::FrameRender, 0, failure32},
      {"frame with no inputs", HostCall::FrameRender, MixedFromPointer(&noInputs), failure32},
      {"frame with null array", HostCall::FrameRender, MixedFromPointer(&nullArray), failure32},
      {"frame with null texture", HostCall::FrameRender, MixedFromPointer(&nullFirst), failure32},
      {"host time without pointer", HostCall::HostTimeSet, 0, failure32},
      {"host time refused", HostCall::HostTimeSet, MixedFromPointer(&time), failure32},
      {"attach", HostCall::ContextAttach, 0, success},
      {"detach", HostCall::ContextDetach, 0, success},
      {"resize, null viewport passed on", HostCall::ViewportResize, 0, success},
      {"resize", HostCall::ViewportResize, MixedFromPointer(&viewport), success},
  };
  CheckRows(*plugin, rows, instance);

  // Destroy takes the handle through `instance` and input 0.
  EXPECT_EQ(Call(*plugin, HostCall::InstanceDestroy, 0, instance), success);
  EXPECT_EQ(Call(*plugin, HostCall::LibraryClose), success);
}

// Each index keeps a value of its own, bit for bit, whatever the host sends;
// an index past the nine is refused and disturbs none of them.
TEST_F(CallTableWithInstance, EveryParameterKeepsItsOwnValueBitForBit) {
  auto plugin = LoadZentrel();
  ASSERT_TRUE(plugin);
  ViewportRecord viewport{0, 0, 16, 16};
  void* instance = AsHandle(Call(*plugin, HostCall::InstanceCreate, MixedFromPointer(&viewport)));
  // A failed create would hand back all bits set as the handle.
  ASSERT_NE(MixedFromPointer(instance), ResultFailureAllBits);

  // Quiet NaNs only: a 32-bit x86 build hands a float back through the x87
  // stack, which quiets a signalling one.
  const std::uint32_t patterns[] = {
      0x7FC00001u,  // quiet NaN with a payload
      0xFFC12345u,  // negative quiet NaN with another
      0x80000000u,  // negative zero
      0x7F800000u,  // infinity
      0xFF800000u,  // negative infinity
      0x00000001u,  // the smallest subnormal
      0x7F7FFFFFu,  // the largest finite value
      0x40000000u,  // 2.0
      0xBF000000u,  // -0.5
  };
  // Nine patterns for nine parameters, so (index + round) % count is a rotation and each round
  // uses every pattern exactly once.
  constexpr std::uint32_t count = 9;
  // The bits are copied into the float field rather than converted, so NaN payloads and signed
  // zero reach the plug-in unchanged.
  const auto write = [&](std::uint32_t index, std::uint32_t bits) {
    ParamWriteRecord record{};
    record.index = index;
    std::memcpy(&record.value.number, &bits, sizeof bits);
    return Call(*plugin, HostCall::ParamWrite, MixedFromPointer(&record), instance);
  };
  // Shifted by one index each round: every pattern visits every index, and
  // no two indices ever hold the same value.
  for (std::uint32_t round = 0; round < count; ++round) {
    // Round 1, for example, writes patterns[1] to index 0 and patterns[0] to index 8.
    for (std::uint32_t index = 0; index < count; ++index) {
      ASSERT_EQ(write(index, patterns[(index + round) % count]), success) << index;
    }
    for (std::uint32_t index = 0; index < count; ++index) {
      // The read answers the stored bits in the low 32, with the upper bits zero.
      EXPECT_EQ(Call(*plugin, HostCall::ParamRead, index, instance),
                MixedValue{patterns[(index + round) % count]})
          << "index " << index << ", round " << round;
    }
  }

  // Indices past the nine, near and far: each write answers failure32, and each read answers 0.
  for (std::uint32_t index : {9u, 10u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(write(index, Bits(0.75f)), failure32) << index;
    EXPECT_EQ(Call(*plugin, HostCall::ParamRead, index, instance), MixedValue{0}) << index;
  }
  // The last round was round 8, so index i still holds patterns[(i + 8) % 9]; index 0, for
  // example, holds the -0.5 pattern.
  for (std::uint32_t index = 0; index < count; ++index) {
    EXPECT_EQ(Call(*plugin, HostCall::ParamRead, index, instance),
              MixedValue{patterns[(index + count - 1) % count]})
        << "index " << index << " after the refused writes";
  }

  // The instance is destroyed before the library is closed.
  EXPECT_EQ(Call(*plugin, HostCall::InstanceDestroy, 0, instance), success);
  EXPECT_EQ(Call(*plugin, HostCall::LibraryClose), success);
}

}  // namespace
