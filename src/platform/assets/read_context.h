#pragma once
// State of one read of JSON into records: where we are (for messages such as
// "Levels[3].Prize: expected an integer"), the first error, and the reading rules.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class ReadContext {
 public:
  // Unknown keys are errors (authored assets); saved data is read lenient and ignores them.
  bool strict = false;
  // For resolvers added by other readers (scene object references and the like).
  void* user = nullptr;

  ReadContext() = default;
  explicit ReadContext(bool strict_keys, void* user_data = nullptr)
      : strict(strict_keys), user(user_data) {}

  // Path of the value being read, e.g. "Levels[3].Prize"; empty at the top.
  const std::string& Path() const { return path_; }
  // First error, prefixed by the path where it happened.
  const std::string& Error() const { return error_; }
  bool Failed() const { return failed_; }

  // Records `message` at the current path unless an error is already recorded.
  // Returns false so codecs can write `return ctx.Fail("...")`.
  bool Fail(std::string_view message);

  // Extends the path while alive.
  class [[nodiscard]] Scope {
   public:
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { ctx_.path_.resize(size_); }

   private:
    friend class ReadContext;
    Scope(ReadContext& ctx, std::size_t size) : ctx_(ctx), size_(size) {}
    ReadContext& ctx_;
    std::size_t size_;
  };
  Scope Field(std::string_view name);
  Scope Index(std::size_t index);

 private:
  std::string path_;
  std::string error_;
  bool failed_ = false;
};

}  // namespace engine
