#pragma once
// Typing a text: the target text appears character by character over the tween, replacing the
// text that was there (whose remaining characters stay until overtyped), or, with scrambling,
// random characters standing in for the part not yet revealed. With rich text on, colour tags
// are not typed but come with the characters they wrap.

#include <functional>
#include <string>
#include <vector>

#include "platform/tween/tween_core.h"

namespace engine {

// Stored as these numbers in scene files.
enum class ScrambleMode : int {
  None = 0,
  All = 1,
  Uppercase = 2,
  Lowercase = 3,
  Numerals = 4,
  Custom = 5
};

namespace detail {

class TextTween : public TweenCore {
 public:
  TextTween(std::function<std::string()> get, std::function<void(const std::string&)> set,
            std::string to, bool rich_text, ScrambleMode scramble, std::string scramble_chars);

 protected:
  void TakeStartValues() override;
  void Apply(float eased, int loop) override;

 private:
  struct Unit {
    std::string text;
    bool visible;  // a character, not a tag
  };
  std::vector<Unit> Split(const std::string& s) const;
  std::function<std::string()> get_;
  std::function<void(const std::string&)> set_;
  std::string to_;
  bool rich_;
  ScrambleMode scramble_;
  std::string chars_;
  std::vector<Unit> start_units_, end_units_;
  int visible_count_ = 0;
};

}  // namespace detail
}  // namespace engine
