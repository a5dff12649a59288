/*
 * Runs one failing `render` case against its scratch directory and checks the shared contract: a
 * non-zero status, exactly one stderr line that starts "ffgl-host render: " and holds the expected
 * text, and a directory listing unchanged from before.
 */
#include "RenderErrorCase.h"

#include <gtest/gtest.h>

void ExpectRenderFails(const RenderErrorCase& c, const ScratchDir& dir) {
  const std::vector<std::string> before = dir.Entries();
  std::string arguments = c.arguments;
  for (std::size_t at; (at = arguments.find("{dir}")) != std::string::npos;) {
    // `dir / ""` gives the directory with its trailing slash, so "{dir}out.png" becomes a path
    // inside it.
    arguments.replace(at, 5, dir / "");
  }
  const HostResult result =
      RunShell(std::string(c.before) + Quote(FFGL_HOST) + " render " + arguments);
  EXPECT_NE(result.exitCode, 0) << c.what;
  const std::vector<std::string> lines = result.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << c.what << ":\n" << result.err;
  EXPECT_EQ(lines[0].rfind("ffgl-host render: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
  EXPECT_EQ(dir.Entries(), before) << c.what;
}
