/*
 * Tracks the current path and the first error of a read; Field and Index append to path_ and
 * return a Scope holding the previous length, to which its destructor cuts the path back.
 */
#include "platform/assets/read_context.h"

namespace engine {

bool ReadContext::Fail(std::string_view message) {
  if (failed_) return false;
  failed_ = true;
  if (path_.empty()) {
    error_ = std::string(message);
  } else {
    error_.reserve(path_.size() + 2 + message.size());
    error_ = path_;
    error_ += ": ";
    error_ += message;
  }
  return false;
}

ReadContext::Scope ReadContext::Field(std::string_view name) {
  std::size_t size = path_.size();
  // No dot at the top level: Field("Levels"), Index(3), Field("Prize") builds "Levels[3].Prize".
  if (!path_.empty()) path_ += '.';
  path_ += name;
  return Scope(*this, size);
}

ReadContext::Scope ReadContext::Index(std::size_t index) {
  std::size_t size = path_.size();
  path_ += '[';
  path_ += std::to_string(index);
  path_ += ']';
  return Scope(*this, size);
}

}  // namespace engine
