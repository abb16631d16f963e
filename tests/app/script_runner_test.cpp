// Checking a script before the game starts: unknown commands and word counts from the usage.

#include "app/script_runner.h"

#include <gtest/gtest.h>

#include "app/script_usage.h"

namespace stuntcar {
namespace {

// Usage strings become a minimum and maximum word count through ArityFromUsage, and
// ScriptRunner::Check compares the words of each script line with what its command allows. The
// first table tests the counts alone, with a max of -1 for no upper limit and nullopt for a usage
// that yields no counts. The second sends text through ParseScript and then Check, so parsing has
// to accept lines that only the check rejects.
TEST(ScriptUsage, ReadsWordCountsFromTheUsage) {
  struct Case {
    const char* usage;
    std::optional<ScriptArity> arity;
  };
  // A choice such as true|false counts as one word, and brackets make a word optional: KEY
  // [int|float|string] VALUE gives 2 to 3.
  const Case cases[] = {
      {"quit", ScriptArity{0, 0}},
      {"wait SECONDS", ScriptArity{1, 1}},
      {"call PATH Component.Method", ScriptArity{2, 2}},
      {"await-log TEXT [TIMEOUT=10]", ScriptArity{1, 2}},
      {"set-pref KEY [int|float|string] VALUE", ScriptArity{2, 3}},
      {"expect-active PATH true|false", ScriptArity{2, 2}},
      {"screenshot FILE.png", ScriptArity{1, 1}},
      {"say WORDS...", ScriptArity{1, -1}},
      {"log [WORDS...]", ScriptArity{0, -1}},
      // Not the convention: the command checks its own words.
      {"wait S (game seconds)", std::nullopt},
      {"say WORDS... LAST", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usage);
    std::optional<ScriptArity> got = ArityFromUsage(c.usage);
    // A fatal assertion, because the block below reads c.arity as soon as got holds a value.
    ASSERT_EQ(got.has_value(), c.arity.has_value());
    if (got) {
      EXPECT_EQ(got->min, c.arity->min);
      EXPECT_EQ(got->max, c.arity->max);
    }
  }
}

TEST(ScriptRunnerCheck, NamesTheFirstBadLine) {
  struct Case {
    const char* text;
    const char* error;  // empty: the script is fine
  };
  const Case cases[] = {
      {"wait 1\nset-pref Coins 5\nset-pref Coins int 5\nawait-log \"x\"\nquit\n", ""},
      {"wait 1\n\nfly away\n", "t.script:3: unknown command 'fly'"},
      {"wait\n", "t.script:1: wait takes 1 word after it, 0 given (usage: wait SECONDS)"},
      {"set-pref Coins\n",
       "t.script:1: set-pref takes 2 to 3 words after it, 1 given (usage: set-pref KEY "
       "[int|float|string] VALUE)"},
      {"quit now\n", "t.script:1: quit takes 0 words after it, 1 given (usage: quit)"},
      {"await-log a 1 2\n", "t.script:1: await-log takes 1 to 2 words after it, 3 given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto script = ParseScript(c.text, "t.script", &error);
    ASSERT_TRUE(script) << error;
    const std::string got = ScriptRunner::Check(*script);
    // An empty expected prefix would match any message, so a good script is compared exactly. For
    // the others, rfind from position 0 matches only at the start, which lets the last row leave
    // out the usage text.
    if (*c.error == '\0')
      EXPECT_EQ(got, "");
    else
      EXPECT_EQ(got.rfind(c.error, 0), 0u) << got;
  }
}

}  // namespace
}  // namespace stuntcar
