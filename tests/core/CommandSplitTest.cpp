/*
 * Checks how an editor command is split into words and what launchEditor does with the result.
 * splitCommandLine returns no value for an unfinished quote or escape, which differs from the
 * empty list it gives for a blank command. launchEditor turns the first into a message without a
 * start and an empty command into a start with no program. A recording launcher and scripted
 * messages take the place of real ones, so no editor runs.
 */
#include "core/editor/CommandSplit.h"
#include "core/editor/LaunchEditor.h"
#include "core/ports/ScriptedMessages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

using Words = std::vector<std::string>;

TEST(CommandSplit, SplitsAsAShellWouldWithoutRunningOne) {
  struct Case {
    const char* command;
    std::optional<Words> words;
  };
  // Quotes join the text they touch, so ed''x is one word, while "" standing alone is an empty
  // word. Inside double quotes a backslash vanishes before a quote or $ but stays before x.
  const Case cases[] = {
      {"", Words{}},
      {"   ", Words{}},
      {"gedit", Words{"gedit"}},
      {"  emacsclient  -n\t-c ", Words{"emacsclient", "-n", "-c"}},
      {"'/opt/My Editor/bin/ed' --flag", Words{"/opt/My Editor/bin/ed", "--flag"}},
      {"\"/opt/My Editor/ed\" \"a \\\"b\\\" \\$HOME \\x\"", Words{"/opt/My Editor/ed", "a \"b\" $HOME \\x"}},
      {"/opt/My\\ Editor/ed", Words{"/opt/My Editor/ed"}},
      {"ed''x \"\"", Words{"edx", ""}},
      {"a;b $(c) `d` |e", Words{"a;b", "$(c)", "`d`", "|e"}},
      {"'open", std::nullopt},
      {"\"open", std::nullopt},
      {"trailing\\", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.command), c.words) << c.command;
}

TEST(LaunchEditor, EmptyCommandAsksForTheDesktopDefault) {
  test::RecordingLauncher launcher;
  ScriptedMessages messages;
  EXPECT_TRUE(launchEditor("", "/tmp/a b.txt", launcher, messages));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, "");
  EXPECT_EQ(launcher.starts[0].file, "/tmp/a b.txt");
}

TEST(LaunchEditor, BrokenCommandIsToldNotStarted) {
  test::RecordingLauncher launcher;
  ScriptedMessages messages;
  EXPECT_FALSE(launchEditor("'unclosed", "f.txt", launcher, messages));
  EXPECT_TRUE(launcher.starts.empty());
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text.rfind("The file editor could not be started: 'unclosed\n", 0), 0u);
}

}  // namespace
}  // namespace foliot
