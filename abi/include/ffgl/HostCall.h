#pragma once

#if defined(__cplusplus)
#include <cstdint>
#endif

// The call codes of plugMain(code, input, instance). Every code not named
// here answers ResultFailure. Each entry gives:
//   input  -> answer on success | answer on failure   [what the call needs]
// "32-bit" answers sit in the low 32 bits of the MixedValue; pointer answers
// fill it. [plug-in] calls ignore the instance handle and are answered by the
// plug-in's description instance; [instance] calls need a handle that code 18
// answered and code 19 has not consumed; [GL] calls need the host's GL
// context current on the calling thread. The host never overlaps two calls.
//
// How long what a call answers stays valid:
// - the InfoRecord and the DetailsRecord with its two texts (codes 0, 13):
//   as long as the library is loaded;
// - parameter names and text defaults (codes 5, 6): as long as the
//   description instance, that is until code 2; a later query answers from a
//   fresh description instance, whose texts may lie elsewhere;
// - display texts of numeric parameters (code 7): until the next code 7 for
//   a numeric parameter of any instance, which writes into the same buffer;
// - texts of text parameters (codes 7, 9): as long as the plug-in's effect
//   keeps them (ZentrelV1 has no text parameters);
// - everything the host passes in (records, texts, the host time): the
//   plug-in reads it during the call and keeps no pointer to it.
//
// C++ scopes the codes (HostCall::InfoQuery); in C they are plain
// enumerators (InfoQuery). Either way plugMain takes the code as a uint32_t.
#if defined(__cplusplus)
enum class HostCall : std::uint32_t {
#else
enum HostCall {
#endif
  // ignored -> pointer to the InfoRecord | cannot fail            [plug-in]
  InfoQuery = 0,
  // ignored -> ResultSuccess once the description instance exists
  //         | ResultFailure                                       [plug-in]
  LibraryOpen = 1,
  // ignored -> ResultSuccess, always; deletes the description instance
  LibraryClose = 2,
  // ignored -> parameter count | ResultFailure                    [plug-in]
  ParamCountQuery = 4,
  // index -> pointer to a 16-byte name, not always terminated, valid until
  //          code 2; null for an unknown index | null             [plug-in]
  ParamNameQuery = 5,
  // index -> f32 bits of the default (a text pointer for ParamTypeText);
  //          ResultFailure for an unknown index | ResultFailure   [plug-in]
  ParamDefaultQuery = 6,
  // index -> pointer to the display text, valid until the next code 7 for a
  //          numeric parameter of any instance; null for an unknown index
  //        | all bits set for a null handle                       [instance]
  ParamReadoutQuery = 7,
  // ParamWriteRecord* -> the 32-bit result of the write
  //                    | ResultFailure for a null handle or record [instance]
  ParamWrite = 8,
  // index -> f32 bits of the value (a text pointer for ParamTypeText)
  //        | ResultFailure for a null handle                      [instance]
  ParamRead = 9,
  // capability number -> 32-bit answer; 0 for an unknown number
  //                    | ResultFailure                            [plug-in]
  CapabilityQuery = 10,
  // ignored -> pointer to the DetailsRecord | cannot fail         [plug-in]
  DetailsQuery = 13,
  // index -> ParamType* code; ResultFailure for an unknown index
  //        | ResultFailure                                        [plug-in]
  ParamTypeQuery = 15,
  // input index -> InputInUse or 0 | ResultFailure for a null handle [instance]
  InputStatusQuery = 16,
  // FrameRecord* -> ResultSuccess after drawing into the bound framebuffer;
  //                 ResultFailure without an input texture
  //               | ResultFailure for a null handle or record   [instance, GL]
  FrameRender = 17,
  // ViewportRecord* -> the new instance handle
  //                  | all bits set                                    [GL]
  InstanceCreate = 18,
  // ignored -> ResultSuccess; the handle is gone
  //          | ResultFailure for a null handle                  [instance, GL]
  InstanceDestroy = 19,
  // const double* seconds -> 32-bit result
  //                       | ResultFailure for a null handle or pointer [instance]
  HostTimeSet = 20,
  // ignored -> 32-bit result | ResultFailure for a null handle [instance, GL]
  ContextAttach = 21,
  // ignored -> 32-bit result | ResultFailure for a null handle [instance, GL]
  ContextDetach = 22,
  // ViewportRecord* -> 32-bit result | ResultFailure for a null handle [instance]
  ViewportResize = 23,
  // index -> the parameter's extra value A; ResultFailure for an unknown
  //          index | ResultFailure                                [plug-in]
  ParamExtraAQuery = 31,
  // index -> the parameter's extra value B; ResultFailure for an unknown
  //          index | ResultFailure                                [plug-in]
  ParamExtraBQuery = 32,
  // ignored -> a pointer-sized value | 0                          [plug-in]
  PluginExtraQuery = 33,
};
#if !defined(__cplusplus)
typedef enum HostCall HostCall;
#endif
