#pragma once
// The first-scene loader of the start-up scene: picks the first real scene from the player's
// tutorial progress and loads it asynchronously while its bar shows the progress.

#include <string>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

class SplashManager : public engine::Component {
  INVOKABLE(SplashManager, DelayedLoadScene, LoadGame)

 public:
  engine::Ref<engine::Image> LoadingBar;
  // Scene references nothing reads.
  engine::Ref<engine::GameObject> ConsentPopup;
  engine::Ref<engine::GameObject> PluginsObj;
  engine::Ref<engine::GameObject> HintsBar;
  float splashWaitTime = 0;
  RECORD_FIELDS(LoadingBar, ConsentPopup, PluginsObj, HintsBar, splashWaitTime)

  // "Desert" for the gameplay tutorial, the selected level's environment scene for the race and
  // time-trial tutorial levels, "MainMenu" otherwise.
  void DelayedLoadScene();
  void LoadGame() { DelayedLoadScene(); }

  // The scene DelayedLoadScene picks, with the profile changes it makes.
  static std::string FirstSceneName();
  // min(max(progress / 0.9, 0), 1).
  static float BarFill(float progress);

  // Loads `scene` asynchronously, showing the progress on `bar` (either may be missing); falls
  // back to "MainMenu" when the scene cannot be loaded. The routine keeps references: pass members
  // of the component that owns it (a string or a Ref made in a co_await expression would be
  // destroyed twice by g++ 12, see platform/core/routine.h).
  static engine::Routine LoadWithBar(const std::string& scene,
                                     const engine::Ref<engine::Image>& bar);

 private:
  bool loading_ = false;
  std::string scene_;  // the scene the running load brings in
};
