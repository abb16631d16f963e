// Script commands on the preferences store: set-pref and expect-pref.
//
//   set-pref KEY VALUE          an int when VALUE is a whole 32-bit integer, else a float when it
//                               is a finite number, else a string (as `stuntcar prefs set`)
//   set-pref KEY int|float|string VALUE   forces the type
//   expect-pref KEY VALUE       compares with the stored value by its stored type
//   expect-pref KEY contains T  the stored value holds the text T

#include <optional>
#include <string>

#include "app/value_text.h"
#include "platform/automation/script_command.h"
#include "platform/prefs/prefs_store.h"

namespace stuntcar {
namespace {

using engine::PrefsStore;
using engine::ScriptArgs;
using engine::ScriptContext;
using engine::ScriptStatus;

std::optional<PrefsStore::Entry> Stored(const std::string& key) {
  for (PrefsStore::Entry& e : PrefsStore::Current().List())
    if (e.key == key) return std::move(e);
  return std::nullopt;
}

std::string Describe(const PrefsStore::Entry& e) {
  const std::string value = e.type == PrefsStore::Type::String ? "\"" + e.value + "\"" : e.value;
  return e.key + " is " + value + " (" + PrefsStore::TypeName(e.type) + ")";
}

ScriptStatus SetPref(const ScriptArgs& a, ScriptContext&) {
  const std::string& key = a[1];
  const std::string type = a.size() == 4 ? a[2] : "";
  const std::string& text = a.size() == 4 ? a[3] : a[2];
  if (!type.empty() && type != "int" && type != "float" && type != "string")
    return ScriptStatus::Fail("the type must be int, float or string, not '" + type + "'");
  std::optional<int> as_int;
  std::optional<float> as_float;
  if (type == "int" && !(as_int = ParseInt32(text)))
    return ScriptStatus::Fail("'" + text + "' is not a 32-bit integer");
  if (type == "float" && !(as_float = ParseFiniteFloat(text)))
    return ScriptStatus::Fail("'" + text + "' is not a finite number");
  if (type.empty() && !(as_int = ParseInt32(text))) as_float = ParseFiniteFloat(text);

  PrefsStore& store = PrefsStore::Current();
  if (as_int)
    store.SetInt(key, *as_int);
  else if (as_float)
    store.SetFloat(key, *as_float);
  else
    store.SetString(key, text);
  // The store logs a failed write and keeps what it had: read back to know.
  std::optional<PrefsStore::Entry> e = Stored(key);
  const bool stored =
      e && (as_int     ? e->type == PrefsStore::Type::Int && store.GetInt(key) == *as_int
            : as_float ? e->type == PrefsStore::Type::Float && store.GetFloat(key) == *as_float
                       : e->type == PrefsStore::Type::String && e->value == text);
  if (!stored)
    return ScriptStatus::Fail("the store did not keep it" + (e ? "; " + Describe(*e) : ""));
  return ScriptStatus::Done();
}

ScriptStatus ExpectPref(const ScriptArgs& a, ScriptContext&) {
  const std::string& key = a[1];
  const bool contains = a.size() == 4;
  if (contains && a[2] != "contains")
    return ScriptStatus::Fail("the word before the value must be 'contains', not '" + a[2] + "'");
  const std::string& want = contains ? a[3] : a[2];
  std::optional<PrefsStore::Entry> e = Stored(key);
  if (!e) return ScriptStatus::Fail(key + " is not set");
  // A saved record (a JSON text) is checked for one of its parts.
  if (contains)
    return e->value.find(want) != std::string::npos
               ? ScriptStatus::Done()
               : ScriptStatus::Fail(key + " does not contain " + want);
  bool same = false;
  switch (e->type) {
    case PrefsStore::Type::Int: {
      std::optional<int> v = ParseInt32(want);
      same = v && *v == PrefsStore::Current().GetInt(key);
      break;
    }
    case PrefsStore::Type::Float: {
      std::optional<float> v = ParseFiniteFloat(want);
      same = v && *v == PrefsStore::Current().GetFloat(key);
      break;
    }
    case PrefsStore::Type::String:
      same = e->value == want;
      break;
  }
  return same ? ScriptStatus::Done() : ScriptStatus::Fail(Describe(*e));
}

REGISTER_SCRIPT_COMMAND("set-pref", "set-pref KEY [int|float|string] VALUE", SetPref)
REGISTER_SCRIPT_COMMAND("expect-pref", "expect-pref KEY [contains] VALUE", ExpectPref)

}  // namespace
}  // namespace stuntcar
