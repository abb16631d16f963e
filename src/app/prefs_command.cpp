/*
 * Checks the verb and its word count before touching the store, then performs one operation and
 * turns the outcome into an exit code. Set and delete read the store back afterwards, because that
 * is how they learn whether the change took. Only set goes on when the store's file does not
 * exist.
 */
#include "app/prefs_command.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

#include "app/value_text.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/prefs_store.h"

namespace stuntcar {
namespace {

using engine::PrefsStore;

void Usage(std::ostream& err) {
  err << "usage: stuntcar prefs list\n"
         "       stuntcar prefs get KEY\n"
         "       stuntcar prefs set [--int|--float|--string] KEY VALUE\n"
         "       stuntcar prefs delete KEY\n";
}

// Keeps one entry per line and three fields per entry whatever the text holds.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // Escaping the backslash itself keeps the output unambiguous: a real tab becomes \t, while a
      // backslash followed by the letter t becomes \\t.
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The loop variable is a non-const reference so that the matching entry can be moved out rather
// than copied.
std::optional<PrefsStore::Entry> Find(const PrefsStore& store, std::string_view key) {
  for (PrefsStore::Entry& e : store.List())
    if (e.key == key) return std::move(e);
  return std::nullopt;
}

// Null means the reason is already on err; callers just return 1.
std::unique_ptr<PrefsStore> OpenStore(const std::filesystem::path& data_folder, std::ostream& err) {
  std::string error;
  auto store = PrefsStore::Open(engine::PrefsFileIn(data_folder), &error);
  if (!store) err << error << '\n';
  return store;
}

// An empty flag means no type was forced. At most one of as_int and as_float ends up set, and
// neither means the text is stored as a string: 7 gives an int, 7.5 a float, 7x a string.
int Set(const std::filesystem::path& data_folder, std::string_view flag, const std::string& key,
        const std::string& text, std::ostream& err) {
  std::optional<int> as_int;
  std::optional<float> as_float;
  if (flag == "--int") {
    if (!(as_int = ParseInt32(text))) {
      err << "prefs: \"" << text << "\" is not a 32-bit integer\n";
      return 2;
    }
  } else if (flag == "--float") {
    if (!(as_float = ParseFiniteFloat(text))) {
      err << "prefs: \"" << text << "\" is not a finite float\n";
      return 2;
    }
  } else if (flag.empty()) {
    if (!(as_int = ParseInt32(text))) as_float = ParseFiniteFloat(text);
  } else if (flag != "--string") {
    err << "prefs: unknown option " << flag << '\n';
    Usage(err);
    return 2;
  }

  // Opened only after the value has parsed, so a usage error leaves the store untouched.
  auto store = OpenStore(data_folder, err);
  if (!store) return 1;
  // The store logs a failed write and keeps what was stored; read back to set the exit code.
  bool stored;
  if (as_int) {
    store->SetInt(key, *as_int);
    // The fallback ~v differs from v for every int (for 5 it is -6), so a failed read cannot pass
    // for a match.
    stored = store->HasKey(key) && store->GetInt(key, ~*as_int) == *as_int;
  } else if (as_float) {
    store->SetFloat(key, *as_float);
    // NaN equals nothing, so this fallback cannot match either.
    stored = store->HasKey(key) && store->GetFloat(key, std::nanf("")) == *as_float;
  } else {
    store->SetString(key, text);
    auto e = Find(*store, key);
    // The type is compared as well, since an older int 5 under this key could have the same text
    // as the string "5".
    stored = e && e->type == PrefsStore::Type::String && e->value == text;
  }
  if (!stored) {
    err << "prefs: could not store key \"" << key << "\"\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunPrefsCommand(const std::filesystem::path& data_folder, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    Usage(err);
    return 2;
  }
  const std::string& verb = args[0];
  const size_t n = args.size();
  const bool known = verb == "list" || verb == "get" || verb == "delete" || verb == "set";
  // n counts the verb too. With four words, set needs an option in second place, so an unquoted
  // value such as "set name two words" is a usage error.
  const bool arity_ok = (verb == "list" && n == 1) ||
                        ((verb == "get" || verb == "delete") && n == 2) ||
                        (verb == "set" && (n == 3 || (n == 4 && args[1].rfind("--", 0) == 0)));
  if (!known || !arity_ok) {
    if (!known) err << "prefs: unknown command \"" << verb << "\"\n";
    Usage(err);
    return 2;
  }

  if (verb == "set")
    return n == 4 ? Set(data_folder, args[1], args[2], args[3], err)
                  : Set(data_folder, "", args[1], args[2], err);

  // Reading or deleting never creates a store that is not there.
  std::error_code ec;
  // With no file, list succeeds and prints nothing, while get and delete return 1 as for any key
  // that is not stored.
  if (!std::filesystem::exists(engine::PrefsFileIn(data_folder), ec)) return verb == "list" ? 0 : 1;
  auto store = OpenStore(data_folder, err);
  if (!store) return 1;

  if (verb == "list") {
    for (const PrefsStore::Entry& e : store->List())
      out << Escape(e.key) << '\t' << PrefsStore::TypeName(e.type) << '\t' << Escape(e.value)
          << '\n';
    return 0;
  }
  const std::string& key = args[1];
  if (verb == "get") {
    auto e = Find(*store, key);
    if (!e) return 1;
    out << e->value << '\n';
    return 0;
  }
  // delete
  if (!store->HasKey(key)) return 1;
  store->DeleteKey(key);
  // A key that is still present means the deletion did not take, which is reported apart from the
  // silent 1 for a key that was never there.
  if (store->HasKey(key)) {
    err << "prefs: could not delete key \"" << key << "\"\n";
    return 1;
  }
  return 0;
}

}  // namespace stuntcar
