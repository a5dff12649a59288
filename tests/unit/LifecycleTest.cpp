/*
 * Drives plugMain directly with host call codes and checks, through slotLog, which effect slots
 * run and in what order during creation, failed creation, frame rendering, context attach and
 * detach, parameter access and destruction. Each test starts from a reopened library and a default
 * RecordingScript, through which a test chooses each slot's answers. TearDown closes the library
 * and requires liveEffects to be zero, so every test must destroy each instance it creates.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "RecordingEffect.h"
#include <ffgl/HostCall.h>
#include "host/PlugMain.h"

namespace {

using Log = std::vector<std::string>;

// Widens the enum to the 32-bit code plugMain takes; input and instance default to zero and null
// for calls that use neither.
MixedValue Call(HostCall code, MixedValue input = 0, void* instance = nullptr) {
  return plugMain(static_cast<std::uint32_t>(code), input, instance);
}

class Lifecycle : public ::testing::Test {
 protected:
  // Closing before opening makes LibraryOpen build a fresh description under the reset script,
  // whatever an earlier test left; the log is then cleared so that construction is not part of any
  // expectation.
  void SetUp() override {
    script = RecordingScript{};
    Call(HostCall::LibraryClose);
    Call(HostCall::LibraryOpen);
    slotLog.clear();
  }
  // Closing the library removes the description instance, so any effect still counted here is one
  // a test did not destroy.
  void TearDown() override {
    Call(HostCall::LibraryClose);
    EXPECT_EQ(liveEffects, 0) << "an instance was left behind";
  }

  // On failure the returned handle holds the all-bits failure value, which callers compare after
  // converting it back.
  void* Create() { return reinterpret_cast<void*>(Call(HostCall::InstanceCreate, viewportArg)); }

  ViewportRecord viewport{0, 0, 64, 64};
  // The records are fixture members, so the pointers packed into these arguments stay valid for
  // the whole test.
  MixedValue viewportArg = MixedFromPointer(&viewport);
  TextureRecord texture{4, 4, 4, 4, 1};
  TextureRecord* inputs[1] = {&texture};
  FrameRecord frame{1, inputs};
  MixedValue frameArg = MixedFromPointer(&frame);
};

// Creation constructs, applies each default by parameter index (numbers through SetParamValue,
// index 2 through SetParamText) and only then calls SetupGL.
TEST_F(Lifecycle, CreationAppliesEveryDefaultInIndexOrderThenSetsUp) {
  void* instance = Create();
  ASSERT_NE(reinterpret_cast<MixedValue>(instance), ResultFailureAllBits);
  EXPECT_EQ(slotLog,
            (Log{"construct", "SetParamValue 0", "SetParamValue 1", "SetParamText 2", "SetupGL"}));
  auto* effect = static_cast<RecordingEffect*>(instance);
  EXPECT_EQ(effect->values[0], 0.25f);
  EXPECT_EQ(effect->values[1], 0.75f);
  EXPECT_EQ(effect->text, nullptr) << "a text default is the registry's null text";
  EXPECT_EQ(effect->displaySource, effect);

  // Cleared so only the slots run by destruction are compared.
  slotLog.clear();
  EXPECT_EQ(Call(HostCall::InstanceDestroy, 0, instance), MixedValue{ResultSuccess});
  EXPECT_EQ(slotLog, (Log{"ReleaseGL", "destroy"})) << "never attached: no DetachContext";
}

// Each case makes creation fail at a different step and checks which cleanup slots ran: a failing
// SetupGL still gets ReleaseGL and destroy, a failing default skips SetupGL, and a factory that
// fails or stores nothing leaves nothing to destroy.
TEST_F(Lifecycle, FailedCreationLeavesNothingBehind) {
  struct Case {
    const char* what;
    RecordingScript script;
    Log expected;
  };
  RecordingScript setupOne;
  // SetupGL answering 1 counts as a failed creation, unlike a default answering 1.
  setupOne.setupAnswer = 1;
  RecordingScript setupFails;
  setupFails.setupAnswer = ResultFailure;
  RecordingScript defaultFails;
  // Only parameter 1's default fails, so the log stops after SetParamValue 1 and goes straight to
  // destroy.
  defaultFails.defaultIndexToAnswer = 1;
  defaultFails.defaultAnswer = ResultFailure;
  RecordingScript factoryFails;
  factoryFails.factory = RecordingScript::Factory::Fail;
  RecordingScript factoryStoresNothing;
  factoryStoresNothing.factory = RecordingScript::Factory::SucceedWithoutInstance;
  RecordingScript factoryFailsButStores;
  factoryFailsButStores.factory = RecordingScript::Factory::FailButStoreInstance;

  const Log defaultsThenSetup = {"construct",      "SetParamValue 0", "SetParamValue 1",
                                 "SetParamText 2", "SetupGL",         "ReleaseGL",
                                 "destroy"};
  const Case cases[] = {
      {"SetupGL answering 1", setupOne, defaultsThenSetup},
      {"SetupGL answering ResultFailure", setupFails, defaultsThenSetup},
      {"a default that fails",
       defaultFails,
       {"construct", "SetParamValue 0", "SetParamValue 1", "destroy"}},
      {"factory failing", factoryFails, {}},
      {"factory storing no instance", factoryStoresNothing, {}},
      {"factory failing after storing an instance",
       factoryFailsButStores,
       {"construct", "destroy"}},
  };
  for (const Case& c : cases) {
    // The description built in SetUp already exists, so each case exercises only the per-instance
    // creation path.
    script = c.script;
    slotLog.clear();
    EXPECT_EQ(Call(HostCall::InstanceCreate, viewportArg), ResultFailureAllBits) << c.what;
    EXPECT_EQ(slotLog, c.expected) << c.what;
    EXPECT_EQ(liveEffects, 1) << c.what << ": only the description instance may be alive";
  }
}

// With the library closed, each query first tries to build the description; a factory that stores
// an instance and then fails must have it destroyed rather than kept, so every query constructs
// and destroys anew.
TEST_F(Lifecycle, DescriptionFromAFailingFactoryIsDeletedNotKept) {
  Call(HostCall::LibraryClose);
  script.factory = RecordingScript::Factory::FailButStoreInstance;
  const struct {
    HostCall code;
    // ParamNameQuery reports failure as a null pointer, the other two as ResultFailure.
    MixedValue failure;
  } queries[] = {
      {HostCall::LibraryOpen, MixedFromU32(ResultFailure)},
      {HostCall::ParamCountQuery, MixedFromU32(ResultFailure)},
      {HostCall::ParamNameQuery, 0},
  };
  for (const auto& query : queries) {
    slotLog.clear();
    EXPECT_EQ(Call(query.code), query.failure) << static_cast<int>(query.code);
    EXPECT_EQ(slotLog, (Log{"construct", "destroy"})) << static_cast<int>(query.code);
    EXPECT_EQ(liveEffects, 0) << static_cast<int>(query.code);
  }
  // Once the factory works again, the next query makes a fresh description.
  script.factory = RecordingScript::Factory::Succeed;
  // 3 is the parameter count of the recording effect, matching the three default slots in the
  // creation log.
  EXPECT_EQ(Call(HostCall::ParamCountQuery), MixedValue{3});
}

TEST_F(Lifecycle, DefaultAnsweringOneStillCountsAsSuccess) {
  script.defaultIndexToAnswer = 0;
  script.defaultAnswer = 1;
  // Only parameter 0's default answers 1; creation must still return a handle, which is destroyed
  // so TearDown's count holds.
  void* instance = Create();
  ASSERT_NE(reinterpret_cast<MixedValue>(instance), ResultFailureAllBits);
  Call(HostCall::InstanceDestroy, 0, instance);
}

// The library is closed so the description is absent; a null viewport must be refused before the
// description would be built, leaving the log empty.
TEST_F(Lifecycle, NullViewportConstructsNothingNotEvenTheDescription) {
  Call(HostCall::LibraryClose);
  slotLog.clear();
  EXPECT_EQ(Call(HostCall::InstanceCreate, 0), ResultFailureAllBits);
  EXPECT_TRUE(slotLog.empty());
  EXPECT_EQ(liveEffects, 0);
}

// The first FrameRender attaches before rendering, even when the render fails; the second renders
// without attaching. Destruction runs DetachContext before ReleaseGL, and failing answers from
// both leave the result a success.
TEST_F(Lifecycle, FirstFrameAttachesOnceAndDestructionDetachesFirst) {
  void* instance = Create();
  slotLog.clear();
  script.renderAnswer = ResultFailure;
  EXPECT_EQ(Call(HostCall::FrameRender, frameArg, instance), MixedValue{ResultFailure});
  script.renderAnswer = ResultSuccess;
  script.attachAnswer = ResultFailure;  // ignored by code 17
  EXPECT_EQ(Call(HostCall::FrameRender, frameArg, instance), MixedValue{ResultSuccess});
  EXPECT_EQ(slotLog, (Log{"AttachContext", "RenderFrame", "RenderFrame"}));

  slotLog.clear();
  script.releaseAnswer = ResultFailure;
  script.detachAnswer = ResultFailure;
  EXPECT_EQ(Call(HostCall::InstanceDestroy, 0, instance), MixedValue{ResultSuccess});
  EXPECT_EQ(slotLog, (Log{"DetachContext", "ReleaseGL", "destroy"}));
}

// contextAttached changes only when the slot succeeds; any other answer is passed back to the host
// unchanged, as 7 comes back as 7.
TEST_F(Lifecycle, AttachAndDetachChangeTheFlagOnlyOnSuccess) {
  void* instance = Create();
  auto* effect = static_cast<RecordingEffect*>(instance);

  script.attachAnswer = 7;
  EXPECT_EQ(Call(HostCall::ContextAttach, 0, instance), MixedValue{7});
  EXPECT_FALSE(effect->contextAttached);
  script.attachAnswer = ResultSuccess;
  EXPECT_EQ(Call(HostCall::ContextAttach, 0, instance), MixedValue{ResultSuccess});
  EXPECT_TRUE(effect->contextAttached);

  script.detachAnswer = ResultFailure;
  EXPECT_EQ(Call(HostCall::ContextDetach, 0, instance), MixedValue{ResultFailure});
  EXPECT_TRUE(effect->contextAttached);
  script.detachAnswer = ResultSuccess;
  EXPECT_EQ(Call(HostCall::ContextDetach, 0, instance), MixedValue{ResultSuccess});
  EXPECT_FALSE(effect->contextAttached);

  // Detached again: the next frame attaches again.
  slotLog.clear();
  Call(HostCall::FrameRender, frameArg, instance);
  Call(HostCall::FrameRender, frameArg, instance);
  EXPECT_EQ(slotLog, (Log{"AttachContext", "RenderFrame", "RenderFrame"}));
  Call(HostCall::InstanceDestroy, 0, instance);
}

// Index 2 is the text parameter, so the write carries a pointer and ParamRead returns that same
// pointer; index 1 is numeric and reads back as packed float bits.
TEST_F(Lifecycle, TextParametersTakeThePointerPathBothWays) {
  void* instance = Create();
  ParamWriteRecord write{};
  write.index = 2;
  write.value.text = "hello";
  EXPECT_EQ(Call(HostCall::ParamWrite, MixedFromPointer(&write), instance),
            MixedValue{ResultSuccess});
  EXPECT_EQ(Call(HostCall::ParamRead, 2, instance), MixedFromPointer(write.value.text));
  // The display text of a text parameter is the getter's pointer, unchanged.
  EXPECT_EQ(Call(HostCall::ParamReadoutQuery, 2, instance), MixedFromPointer(write.value.text));

  write.index = 1;
  write.value.number = 0.5f;
  EXPECT_EQ(Call(HostCall::ParamWrite, MixedFromPointer(&write), instance),
            MixedValue{ResultSuccess});
  EXPECT_EQ(Call(HostCall::ParamRead, 1, instance), MixedFromFloat(0.5f));
  Call(HostCall::InstanceDestroy, 0, instance);
}

// ParamReadoutQuery formats numbers into one buffer shared by all instances: reading the second
// instance's 1.0 overwrites the text the first pointer showed as 0.200000. An index past the
// parameters, such as 9, answers 0.
TEST_F(Lifecycle, DisplayTextsShareOneBufferAcrossInstances) {
  void* first = Create();
  void* second = Create();
  ParamWriteRecord write{};
  write.index = 0;
  write.value.number = 0.2f;
  Call(HostCall::ParamWrite, MixedFromPointer(&write), first);
  write.value.number = 1.0f;
  Call(HostCall::ParamWrite, MixedFromPointer(&write), second);

  const MixedValue firstText = Call(HostCall::ParamReadoutQuery, 0, first);
  EXPECT_STREQ(reinterpret_cast<const char*>(firstText), "0.200000");
  const MixedValue secondText = Call(HostCall::ParamReadoutQuery, 0, second);
  EXPECT_EQ(firstText, secondText);
  EXPECT_STREQ(reinterpret_cast<const char*>(firstText), "1.000000");
  EXPECT_EQ(Call(HostCall::ParamReadoutQuery, 9, first), MixedValue{0});

  Call(HostCall::InstanceDestroy, 0, first);
  Call(HostCall::InstanceDestroy, 0, second);
}

// Slots the recording effect leaves alone give the base answers: setting host time fails, input 0
// is in use, input 1 fails, a resize succeeds and the extra query answers 0.
TEST_F(Lifecycle, BaseSlotsKeepTheirDefaultAnswers) {
  void* instance = Create();
  double time = 1.0;
  EXPECT_EQ(Call(HostCall::HostTimeSet, MixedFromPointer(&time), instance),
            MixedValue{ResultFailure});
  EXPECT_EQ(Call(HostCall::InputStatusQuery, 0, instance), MixedValue{InputInUse});
  EXPECT_EQ(Call(HostCall::InputStatusQuery, 1, instance), MixedValue{ResultFailure});
  EXPECT_EQ(Call(HostCall::ViewportResize, viewportArg, instance), MixedValue{ResultSuccess});
  EXPECT_EQ(Call(HostCall::PluginExtraQuery), MixedValue{0});
  Call(HostCall::InstanceDestroy, 0, instance);
}

}  // namespace
