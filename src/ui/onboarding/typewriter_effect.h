#pragma once
// Types a text out one character at a time when it starts, with the writing sound; the chase
// tutorial's prompt then plays its animation and ends the chase tutorial.

#include <string>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class TypewriterEffect : public engine::Component {
 public:
  // The world-space text; this game draws every text through the UI, so it is a Text too.
  engine::Ref<engine::Text> textComponent;
  engine::Ref<engine::Text> textComponent2;
  float typingSpeed = 0.05f;
  std::string originalText;
  bool IschaseTutorial = false;
  engine::Ref<engine::GameObject> ChaseObj;
  RECORD_FIELDS(textComponent, textComponent2, typingSpeed, originalText, IschaseTutorial, ChaseObj)

  void Start() override;

 private:
  engine::Routine Type(bool world_text);
};
