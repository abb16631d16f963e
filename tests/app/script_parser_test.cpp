// Automation script text: words, quotes, comments, and bad lines named by file and line.

#include "app/script_parser.h"

#include <gtest/gtest.h>

namespace stuntcar {
namespace {

using Words = std::vector<std::string>;

TEST(ScriptParser, SplitsLinesIntoWords) {
  struct Case {
    const char* line;
    Words words;
  };
  // A '#' starts a comment only at the start of a word, so Slot#2 keeps it, as does quoted text. A
  // backslash escapes only a quote or another backslash. Empty quotes give one empty word, while a
  // blank line gives none. Tabs and a carriage return separate words just as spaces do.
  const Case cases[] = {
      {"wait 2.5", {"wait", "2.5"}},
      {"  await-log \"TIME RESTORED\" 5  ", {"await-log", "TIME RESTORED", "5"}},
      {"expect-log \"say \\\"hi\\\"\"", {"expect-log", "say \"hi\""}},
      {"expect-log \"back\\\\slash\"", {"expect-log", "back\\slash"}},
      {"expect-log \"C:\\dir\"", {"expect-log", "C:\\dir"}},  // other backslashes stay
      {"expect-log \"\"", {"expect-log", ""}},
      {"expect-log \"a # b\"", {"expect-log", "a # b"}},
      {"wait 1 # settle first", {"wait", "1"}},
      {"tap Canvas/Slot#2", {"tap", "Canvas/Slot#2"}},
      {"frames\t10\r", {"frames", "10"}},
      {"# a comment", {}},
      {"#! args: --seed 3", {}},
      {"   ", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    auto words = SplitScriptLine(c.line, &error);
    // Tests whether splitting succeeded, not whether there are words: a comment line succeeds with
    // an empty list.
    ASSERT_TRUE(words) << error;
    EXPECT_EQ(*words, c.words);
  }
}

TEST(ScriptParser, RefusesBadQuoting) {
  struct Case {
    const char* line;
    const char* error;
  };
  // In the second case the last quote is escaped, so it belongs to the text and the word is never
  // closed. Quotes can't be joined to other text on either side, which rules out two quoted words
  // with no space between them.
  const Case cases[] = {
      {"await-log \"TIME RESTORED 5", "unterminated quote"},
      {"expect-log \"ends with \\\"", "unterminated quote"},
      {"expect-log a\"b\"", "a quote inside a word"},
      {"expect-log \"a\"b", "a quoted word must end at a space"},
      {"expect-log \"a\"\"b\"", "a quoted word must end at a space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_FALSE(SplitScriptLine(c.line, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(ScriptParser, KeepsLineNumbersAndNamesTheBadLine) {
  std::string error;
  // The text starts with a UTF-8 byte order mark and mixes both kinds of line ending. If the mark
  // were kept, the first line would no longer start with '#' and would be taken for a command.
  auto script =
      ParseScript("\xEF\xBB\xBF# demo\r\n\r\nwait 1\r\n  # indented comment\nquit # done\n",
                  "t.script", &error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->lines.size(), 2u);
  EXPECT_EQ(script->lines[0].number, 3);
  EXPECT_EQ(script->lines[0].text, "wait 1");
  EXPECT_EQ(script->lines[0].args.words, (Words{"wait", "1"}));
  EXPECT_EQ(script->lines[1].number, 5);
  // The text keeps the trailing comment, so messages can quote the line as it was written.
  EXPECT_EQ(script->lines[1].text, "quit # done");

  EXPECT_FALSE(ParseScript("wait 1\n\nexpect-log \"open\n", "t.script", &error));
  EXPECT_EQ(error, "t.script:3: unterminated quote");

  // An empty text is a valid script with nothing to do, not an error.
  auto empty = ParseScript("", "t.script", &error);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->lines.empty());
}

TEST(ScriptParser, AnUnreadableFileIsNamed) {
  std::string error;
  EXPECT_FALSE(LoadScript("/nonexistent/dir/run.script", &error));
  // Only the start is compared, because the reason after the colon can differ from system to
  // system.
  EXPECT_EQ(error.rfind("cannot read script /nonexistent/dir/run.script: ", 0), 0u) << error;
  // The root folder exists on every POSIX system, so this reaches the case of a path that is there
  // but isn't a file.
  EXPECT_FALSE(LoadScript("/", &error));
  EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace stuntcar
