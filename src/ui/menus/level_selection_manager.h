/*
 * Holds the tab index, the objects drawn from it and the swipe switch; the public methods change
 * the index and the private Show applies it.
 */
#pragma once
// Environment tabs switched by arrows and swipes.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "ui/menus/touch_swipe_detection.h"

namespace engine {
class GameObject;
}

class LevelSelectionManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> TabsIndicaters;
  // Zero-based index into TabsIndicaters; the design event reports it plus one.
  int CurrentEnvironment = 0;
  engine::Ref<engine::GameObject> LeftArrow, RightArrow;
  bool AllowSwipe = true;
  RECORD_FIELDS(TabsIndicaters, CurrentEnvironment, LeftArrow, RightArrow, AllowSwipe)
  INVOKABLE(LevelSelectionManager, NextEnvironment, PreviousEnvironment)

  void NextEnvironment();
  void PreviousEnvironment();
  void SetEnvironment(int Env);
  void Swipped(Direction direction);

 private:
  void Show(bool send_event);
  // Gives -1 with no tabs, which hides the right arrow and keeps NextEnvironment from moving.
  int LastTab() const { return static_cast<int>(TabsIndicaters.size()) - 1; }
};
