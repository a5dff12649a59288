// A run's outputs go into place all together or not at all; nothing is
// made through a link or over a name that must be kept; links and other
// spellings of one file are one file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "files/ExclusiveFiles.h"
#include "files/OutputCheck.h"
#include "files/RunOutputs.h"
#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A run's temporary for `target` holding `text`.
void Stage(const std::string& target, const std::string& text,
           runoutputs::Existing existing = runoutputs::Existing::Replace) {
  std::string temporary;
  std::FILE* file = runoutputs::Create(target, temporary, existing);
  ASSERT_NE(file, nullptr) << target;
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

TEST(RunOutputs, CommitPutsEveryFileInPlaceOrNone) {
  const Scratch dir;
  Write(dir / "a.txt", "earlier a");
  fs::create_directory(dir / "c");
  Stage(dir / "a.txt", "new a");
  Stage(dir / "b.txt", "new b");
  Stage(dir / "c", "new c");
  std::string error;
  EXPECT_FALSE(runoutputs::Commit(error));
  EXPECT_EQ(error, "cannot write '" + (dir / "c") + "': it is a directory");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"a.txt", "c"}));
  EXPECT_EQ(Read(dir / "a.txt"), "earlier a");

  Stage(dir / "a.txt", "new a");
  Stage(dir / "b.txt", "new b");
  ASSERT_TRUE(runoutputs::Commit(error)) << error;
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"a.txt", "b.txt", "c"}));
  EXPECT_EQ(Read(dir / "a.txt"), "new a");
  EXPECT_EQ(Read(dir / "b.txt"), "new b");
}

TEST(RunOutputs, AFailedRunTouchesNoTarget) {
  const Scratch dir;
  Write(dir / "a.txt", "earlier a");
  Stage(dir / "a.txt", "new a");
  Stage(dir / "b.txt", "new b");
  EXPECT_EQ(dir.Entries().size(), 3u);  // the earlier file and two temporaries
  runoutputs::RemoveAll();
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"a.txt"});
  EXPECT_EQ(Read(dir / "a.txt"), "earlier a");
}

TEST(RunOutputs, AFileToKeepIsNeverReplaced) {
  const Scratch dir;
  Write(dir / "there.txt", "theirs");
  std::string temporary;
  errno = 0;
  EXPECT_EQ(runoutputs::Create(dir / "there.txt", temporary, runoutputs::Existing::Keep), nullptr);
  EXPECT_EQ(errno, EEXIST);
  // A name free when the run began but taken before it ends stays theirs.
  Stage(dir / "later.txt", "ours", runoutputs::Existing::Keep);
  Write(dir / "later.txt", "theirs too");
  std::string error;
  EXPECT_FALSE(runoutputs::Commit(error));
  EXPECT_EQ(error, "'" + (dir / "later.txt") + "' exists, and is kept as it is");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"later.txt", "there.txt"}));
  EXPECT_EQ(Read(dir / "later.txt"), "theirs too");
}

TEST(ExclusiveFiles, EachTemporaryIsANewHiddenFileBesideItsTarget) {
  const Scratch dir;
  std::set<std::string> made;
  for (int i = 0; i < 3; ++i) {
    std::string name;
    std::FILE* file = files::CreateBeside(dir / "out.png", name);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const fs::path path(name);
    EXPECT_EQ(path.parent_path(), dir.path);
    const std::string base = path.filename().string();
    EXPECT_EQ(base.rfind(".out.png.", 0), 0u) << base;
    EXPECT_EQ(base.substr(base.size() - 5), ".part") << base;
    EXPECT_EQ(fs::file_size(path), 0u);
    made.insert(base);
  }
  EXPECT_EQ(made.size(), 3u);
  EXPECT_EQ(dir.Entries(), made);
}

// A symlink, dangling or not, counts as taken; on a Windows that will not
// make one, only the file is tried.
TEST(ExclusiveFiles, AMoveNeverReplacesWhatIsThere) {
  const Scratch dir;
  Write(dir / "from", "moving");
  Write(dir / "file", "theirs");
  std::error_code noLinks;
  fs::create_symlink(dir / "nowhere", dir / "link", noLinks);
  for (const char* taken : {"file", "link"}) {
    if (std::string(taken) == "link" && noLinks) continue;
    errno = 0;
    EXPECT_FALSE(files::MoveToFreeName(dir / "from", dir / taken)) << taken;
    EXPECT_EQ(errno, EEXIST) << taken;
  }
  EXPECT_EQ(Read(dir / "from"), "moving");
  EXPECT_EQ(Read(dir / "file"), "theirs");
  EXPECT_EQ(files::Look(dir / "link"), noLinks ? files::Found::Nothing : files::Found::Something);
  EXPECT_TRUE(files::MoveToFreeName(dir / "from", dir / "free"));
  EXPECT_EQ(Read(dir / "free"), "moving");
}

struct SameCase {
  const char* what;
  std::string a;
  std::string b;
  bool sameFile;   // one file that exists, by any path (what a run must not replace)
  bool sameEntry;  // one name in one folder (what two outputs must not share)
};

TEST(SameFile, SeesLinksAndOtherSpellingsAsOneFile) {
  const Scratch dir;
  Write(dir / "a", "a");
  Write(dir / "b", "b");
  fs::create_directory(dir / "x");
  fs::create_hard_link(dir / "a", dir / "hard");
  std::error_code noLinks;
  fs::create_symlink(dir / "a", dir / "soft", noLinks);
  const std::string around = (dir.path / "x" / ".." / "a").string();
  const SameCase cases[] = {
      {"one name", dir / "a", dir / "a", true, true},
      {"a hard link", dir / "a", dir / "hard", true, false},
      {"a symlink", dir / "a", dir / "soft", true, false},
      {"through a folder and back", dir / "a", around, true, true},
      {"two files", dir / "a", dir / "b", false, false},
      {"a file and a new name", dir / "a", dir / "new", false, false},
      {"one new name spelt twice", dir / "new", (dir.path / "x" / ".." / "new").string(), false,
       true},
  };
  for (const SameCase& c : cases) {
    if (std::string(c.what) == "a symlink" && noLinks) continue;
    EXPECT_EQ(SameFile(c.a, c.b), c.sameFile) << c.what;
    EXPECT_EQ(SameEntry(c.a, c.b), c.sameEntry) << c.what;
  }
}

}  // namespace
