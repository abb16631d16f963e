// A tween authored on a scene object: plays at start, replays after it has finished, reports its
// end to authored listeners, and says when its object lacks what it animates.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_test_world.h"

namespace engine::test {
namespace {

class TweenAnimations : public UiWorld {};

TEST_F(TweenAnimations, PlaysAtStartReplaysAndReportsItsEnd) {
  Build(R"([
    {"name": "Nitro", "components": [{"type": "TweenAnimation", "animationType": 5, "duration": 0.5,
       "ease": 0, "loops": 2, "loopType": 1, "endValue": {"x": 1.5, "y": 1.5, "z": 1.5},
       "onComplete": [{"target": "Flag", "component": "GameObject", "method": "SetActive",
                       "argument": false}]}]},
    {"name": "Flag"},
    {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0},
       {"type": "TweenAnimation", "animationType": 8, "duration": 1, "ease": 0, "autoPlay": false,
        "endValue": {"x": 1, "y": 0, "z": 0}}]}])");
  Transform& nitro = At("Nitro").transform();
  Frames(2, 0.25f);  // starts in the first frame, then a quarter second of growth
  EXPECT_FLOAT_EQ(nitro.LocalScale().x, 1.25f);
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(nitro.LocalScale().x, 1.f) << "there and back";
  EXPECT_FALSE(At("Flag").ActiveSelf()) << "the authored end listener ran";

  At("Flag").SetActive(true);
  Get<TweenAnimation>("Nitro").Restart();
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(nitro.LocalScale().x, 1.5f) << "replays after finishing";

  Image& bar = Get<Image>("Bar");
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.f) << "waits for Play";
  Get<TweenAnimation>("Bar").Play();
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.5f);
}

TEST_F(TweenAnimations, AFadeOnAnObjectWithNothingToFadeIsReported) {
  LogCapture log;
  Build(R"([{"name": "Empty", "components": [{"type": "TweenAnimation", "animationType": 6}]}])");
  Frames(1);
  EXPECT_EQ(log.Count("Empty: TweenAnimation needs an Image, a Text or a CanvasGroup"), 1);
}

}  // namespace
}  // namespace engine::test
