/*
 * Decides which of five input kinds the -i path names, then builds the matching source without
 * opening it. ChooseInput must fill the choice first, because MakeSource reads only that choice
 * and the request.
 */
#include "frameio/InputChoice.h"

#include "files/ExclusiveFiles.h"
#include "frameio/StandardStreams.h"
#include "frameio/VideoNames.h"
#include "image/ImageCodec.h"
#include "image/TestPicture.h"

#if defined(FFGL_HOST_VIDEO)
#include "frameio/VideoSource.h"
#endif

bool ChooseInput(const InputRequest& request, InputChoice& choice, std::string& error) {
  const std::string& path = request.path;
  // Empty path means the built-in test picture and "-" means raw frames on stdin. Neither touches
  // the file system.
  if (path.empty()) {
    choice.kind = InputKind::TestPicture;
  } else if (path == "-") {
    choice.kind = InputKind::RawStream;
  } else {
    // A name that exists is that file, whatever '%' it holds.
    if (files::Look(path) == files::Found::Nothing && !choice.pattern.Parse(path, error)) {
      return false;
    }
    if (choice.pattern.IsSequence()) {
      choice.kind = InputKind::Sequence;
    } else if (IsPictureFileName(path)) {
      choice.kind = InputKind::Picture;
    } else {
#if defined(FFGL_HOST_VIDEO)
      choice.kind = InputKind::Video;
#else
      if (LooksLikeVideoFile(path)) {
        error = "cannot read '" + path + "': " + noVideoReason;
        return false;
      }
      choice.kind = InputKind::Picture;
#endif
    }
  }
  // This check comes after classification, so a range with the test picture or a raw stream is
  // refused as well.
  if (choice.kind != InputKind::Video && !request.range.IsWhole()) {
    error = "--time, --start and --duration need a video input";
    return false;
  }
  return true;
}

std::unique_ptr<FrameSource> MakeSource(const InputRequest& request, const InputChoice& choice) {
  switch (choice.kind) {
    case InputKind::TestPicture:
      // A positive width selects both requested dimensions; otherwise both defaults are used.
      return MakeTestPictureSource(request.width > 0 ? request.width : defaultPictureWidth,
                                   request.width > 0 ? request.height : defaultPictureHeight);
    case InputKind::RawStream: return MakeRawSource(RawStdin(), request.width, request.height);
    case InputKind::Sequence: return MakeImageSequenceSource(choice.pattern);
    // Without video support this case falls through to the picture file below, though ChooseInput
    // never picks Video in such a build.
    case InputKind::Video:
#if defined(FFGL_HOST_VIDEO)
      return std::make_unique<VideoSource>(request.path, request.range);
#endif
    case InputKind::Picture: break;
  }
  return MakeImageFileSource(request.path);
}
