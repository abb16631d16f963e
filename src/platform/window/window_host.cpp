/*
 * Runs a world in an SDL window: it opens the window, turns SDL events into the engine's input
 * events, measures frame times and presents the picture. Open prepares the window, the renderer
 * and the accelerometer, but the world's systems are connected in the first BeginFrame, when the
 * world is known; until then the renderer waits here. After that a frame runs from BeginFrame,
 * through the caller's updates and drawing, to EndFrame, which swaps and adds up the timings. The
 * destructor detaches from the world, so an attached world must outlive the host.
 */
#include "platform/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <set>

#include <fmt/format.h>

#include "platform/audio/audio_system.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/audio/software_mixer.h"
#include "platform/core/dev_mode.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/os/os.h"
#include "platform/os/screen.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "platform/window/game_window.h"
#include "platform/window/overlay_drawer.h"
#include "platform/window/overlay_layout.h"
#include "platform/window/sdl_input.h"
#include "platform/window/tilt_emulator.h"
#include "platform/window/window_renderer.h"

namespace engine {

// Members are destroyed in reverse order, so a renderer that no world took goes before the window
// it was built on.
struct WindowHost::Impl {
  WindowHostOptions options;
  GameWindow window;
  std::unique_ptr<WindowRenderer> pending_renderer;  // until the world takes it
  // A plain pointer to the renderer the render system now owns. It stays null when the world has
  // no render system.
  WindowRenderer* renderer = nullptr;
  World* world = nullptr;
  std::shared_ptr<SoftwareMixer> mixer;
  SdlAudioOutput audio;
  SDL_Sensor* accelerometer = nullptr;
  bool sensor_subsystem = false;
  TiltEmulator tilt;
  std::set<int> swallowed;  // buttons and fingers whose press an overlay took
  // Device finger ids can be any 64-bit number; the game sees small ones, below the ids scripted
  // fingers use (100 and up).
  std::map<SDL_FingerID, int> fingers;
  // Gives a device finger the lowest free number when it goes down and the same one until it
  // lifts. With 0, 1 and 2 down, lifting 1 makes the next finger 1 again. A move or lift of an
  // unknown finger gives -1.
  int FingerFor(SDL_FingerID id, bool down) {
    if (auto it = fingers.find(id); it != fingers.end()) return it->second;
    if (!down) return -1;
    int next = 0;
    // The map is ordered by device id, not by number, so each candidate is checked against all the
    // numbers in use.
    for (bool taken = true; taken && next < 99;) {
      taken = false;
      for (const auto& [k, v] : fingers) taken |= v == next;
      if (taken) ++next;
    }
    fingers[id] = next;
    return next;
  }
  bool left_held = false, right_held = false;
  bool minimized = false;
  Uint64 last_counter = 0;
  float frame_seconds = 0;
  // Developer overlay: wall milliseconds of the last frame, and sums over the run.
  double frame_ms = 0, render_ms = 0, sum_frame_ms = 0, sum_render_ms = 0, sum_present_ms = 0;
  long long frames = 0;
  long long last_steps = 0;  // fixed steps run before this frame
  std::chrono::steady_clock::time_point frame_start;

  void Attach(World& w);
  void Detach();
  void Resized();
  void Handle(const SDL_Event& e);
  glm::vec2 MousePixels(int x, int y) const;
  float Width() const { return static_cast<float>(window.drawableWidth()); }
  float Height() const { return static_cast<float>(window.drawableHeight()); }
  // Needs an attached world; without an input system the event is dropped.
  void Push(InputEvent e) {
    if (InputSystem* input = world->GetSystem<InputSystem>()) input->Push(std::move(e));
  }
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}

WindowHost::~WindowHost() {
  Impl& m = *impl_;
  // Comes first, while the window and its GL context still exist for the renderer to clean up.
  m.Detach();
  // The frame count guards the divisions. The game's share is what the other two leave: a 16 ms
  // frame with 5 ms of drawing and 8 ms of presenting gives 3 ms.
  if (m.options.dev_overlay && m.frames > 0)
    std::cerr << fmt::format(
        "stuntcar: {} frames in the window, {:.2f} ms a frame: game {:.2f} ms (updates and "
        "physics), drawing {:.2f} ms, presenting {:.2f} ms\n",
        m.frames, m.sum_frame_ms / m.frames,
        std::max(0.0, m.sum_frame_ms - m.sum_render_ms - m.sum_present_ms) / m.frames,
        m.sum_render_ms / m.frames, m.sum_present_ms / m.frames);
  // The sensor is closed before the subsystem it belongs to, and the subsystem is quit only if
  // Open started it.
  if (m.accelerometer) SDL_SensorClose(m.accelerometer);
  if (m.sensor_subsystem) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

bool WindowHost::Usable(std::string* why) {
  return GameWindow::Probe(why);
}

WindowHostOptions WindowHost::OptionsFromSettings() {
  WindowHostOptions o;
  const Settings& s = Settings::Current();
  // Sizes out of range are pulled to the nearest end, so a width of 100 becomes 160.
  o.width = std::clamp(s.GetInt("window.width", o.width), 160, 16384);
  o.height = std::clamp(s.GetInt("window.height", o.height), 120, 16384);
  const float fixed = s.GetFloat("window.frameTime", 0.f);
  // A fixed time above 0 and up to 1 second replaces the measured one; anything else becomes 0,
  // which means wall time.
  o.fixed_frame_seconds = fixed > 0 && fixed <= 1 ? fixed : 0.f;
  o.sound = s.GetBool("window.sound", true);
  o.browser = s.GetBool("window.browser", true);
  o.dev_overlay = DevMode();
  // A negative inset becomes 0, so it cannot push the safe area outside the window.
  auto inset = [&s](const char* key) { return std::clamp(s.GetFloat(key, 0.f), 0.f, 4096.f); };
  o.safe_left = inset("window.safeInset.left");
  o.safe_bottom = inset("window.safeInset.bottom");
  o.safe_right = inset("window.safeInset.right");
  o.safe_top = inset("window.safeInset.top");
  return o;
}

// `why` must point to a string, since a renderer failure is written through it. A world is not
// needed yet.
bool WindowHost::Open(const WindowHostOptions& options, std::string* why) {
  Impl& m = *impl_;
  m.options = options;
  WindowOptions w;
  w.width = options.width;
  w.height = options.height;
  w.hidden = options.hidden;
  if (!m.window.Open(w, why)) return false;
  auto renderer = std::make_unique<WindowRenderer>(m.window);
  std::string error;
  if (!renderer->Init(&error)) {
    *why = "the renderer could not start: " + error;
    m.window.Close();
    return false;
  }
  m.pending_renderer = std::move(renderer);
  // Sensors are optional: without the subsystem or an accelerometer the window still opens, and
  // the arrow keys give the tilt.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    m.sensor_subsystem = true;
    // The search goes on when a sensor fails to open, because the pointer is then still null.
    for (int i = 0; i < SDL_NumSensors() && !m.accelerometer; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) m.accelerometer = SDL_SensorOpen(i);
  }
  return true;
}

void WindowHost::Impl::Attach(World& w) {
  world = &w;
  if (RenderSystem* rs = w.GetSystem<RenderSystem>()) {
    // The pointer is copied before the move below empties pending_renderer.
    renderer = pending_renderer.get();
    rs->SetBackend(std::move(pending_renderer));
  }
  if (UiSystem* ui = w.GetSystem<UiSystem>()) ui->layoutEachFrame = true;
  if (InputSystem* input = w.GetSystem<InputSystem>())
    input->state().SetHasAccelerometer(accelerometer != nullptr);
  Os::SetBrowserEnabled(options.browser);
  // Hands the window's present size to the world now, instead of waiting for a resize event.
  Resized();
  // Sound may fail without stopping the window. The mixer is then dropped, so Detach does not try
  // to remove a backend that was not added.
  if (options.sound) {
    if (AudioSystem* audio_system = w.GetSystem<AudioSystem>()) {
      mixer = std::make_shared<SoftwareMixer>();
      std::string error;
      if (audio.Open(mixer, &error)) {
        audio_system->AddBackend(mixer);
      } else {
        std::cerr << "stuntcar: no sound: " << error << '\n';
        mixer.reset();
      }
    }
  }
  // Taken last, so the first frame's time leaves out the work of attaching. Left at 0, the first
  // difference would span the counter's whole value.
  last_counter = SDL_GetPerformanceCounter();
}

void WindowHost::Impl::Detach() {
  // Without a world no system was connected, so there is nothing to undo. This also makes a second
  // call harmless.
  if (!world) return;
  // The output closes while its mixer is still there; then the audio system lets go of the mixer.
  audio.Close();
  if (mixer)
    if (AudioSystem* a = world->GetSystem<AudioSystem>()) a->RemoveBackend(mixer.get());
  mixer.reset();
  // The renderer holds GL objects: it goes while the context is still there.
  if (RenderSystem* rs = world->GetSystem<RenderSystem>(); rs && renderer) rs->SetBackend(nullptr);
  renderer = nullptr;
  world = nullptr;
}

void WindowHost::Impl::Resized() {
  const int w = window.drawableWidth(), h = window.drawableHeight();
  // A window without an area keeps the last good size, so the layout never works with zero.
  if (w <= 0 || h <= 0) return;
  Screen::SetSize(w, h);
  if (UiSystem* ui = world->GetSystem<UiSystem>()) {
    ui->SetScreenSize({w, h});
    const WindowHostOptions& o = options;
    // With no insets the UI system's own safe area is left as it is. In a 1000x500 window, insets
    // of 40 left and right and 20 at the bottom give a corner at (40, 20) and a size of 920x480.
    // Insets larger than the window still leave one pixel each way.
    if (o.safe_left + o.safe_bottom + o.safe_right + o.safe_top > 0) {
      const float sw = std::max(1.f, w - o.safe_left - o.safe_right);
      const float sh = std::max(1.f, h - o.safe_bottom - o.safe_top);
      ui->SetSafeArea({std::min(o.safe_left, w - 1.f), std::min(o.safe_bottom, h - 1.f), sw, sh});
    }
  }
}

glm::vec2 WindowHost::Impl::MousePixels(int x, int y) const {
  const float k = window.pixelsPerPoint();
  // SDL counts points down from the top, the game pixels up from the bottom. At 2 pixels a point
  // and a height of 1200, (100, 50) becomes (200, 1100).
  return {x * k, Height() - y * k};
}

void WindowHost::Impl::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Resized();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized = true;
          Os::SetApplicationPaused(*world, true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          // SDL also reports a restore after a maximized window shrinks back, so only one that
          // follows a minimize ends the pause.
          if (minimized) Os::SetApplicationPaused(*world, false);
          minimized = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Focus changes are not passed on during a pause, when the world has already been told
          // it stopped.
          if (!Os::ApplicationPaused()) world->NotifyFocus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!Os::ApplicationPaused()) world->NotifyFocus(true);
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      Os::SetApplicationPaused(*world, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      Os::SetApplicationPaused(*world, false);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key repeats its down event; the game gets one press and one release.
      if (e.key.repeat) break;
      const std::string name = KeyNameOf(e.key.keysym.sym);
      if (name.empty()) break;
      const bool down = e.type == SDL_KEYDOWN;
      // These keys drive the emulated tilt and are still sent as ordinary keys below.
      if (name == "left" || name == "a") left_held = down;
      if (name == "right" || name == "d") right_held = down;
      Push(InputEvent::Key(name, down));
      break;
    }
    case SDL_TEXTINPUT:
      Push(InputEvent::Typed(e.text.text));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the touch itself is sent
      Push(InputEvent::Mouse(InputEvent::Kind::MouseMove, 0, MousePixels(e.motion.x, e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // SDL counts buttons from 1 (left, middle, right); the game from 0 (left, right, middle).
      const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                         : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                               : 2;
      const glm::vec2 at = MousePixels(e.button.x, e.button.y);
      const int key = -1 - button;  // the swallow set holds fingers >= 0, buttons < 0
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // The overlay lies on top, so it is asked first. A press it takes is remembered and its
        // release held back too; otherwise the game would see a button go up that never went down.
        if (OverlayDrawer::Press(*world, at, Width(), Height(),
                                 OverlayLayout::WindowDpi(Width(), Height(), Screen::dpi()))) {
          swallowed.insert(key);
          break;
        }
        Push(InputEvent::Mouse(InputEvent::Kind::MouseDown, button, at));
      } else {
        // erase returns 1 when the overlay had taken the press, and forgets it for the next one.
        if (swallowed.erase(key)) break;
        Push(InputEvent::Mouse(InputEvent::Kind::MouseUp, button, at));
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int finger = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (finger < 0) break;  // a finger that went down before the window saw it
      // The number is free for a new finger from here on; `finger` still holds it for the event
      // below.
      if (e.type == SDL_FINGERUP) fingers.erase(e.tfinger.fingerId);
      // SDL gives touches as fractions from the top left: (0.25, 0.25) in an 800x600 window
      // becomes (200, 450).
      const glm::vec2 at{e.tfinger.x * Width(), (1.f - e.tfinger.y) * Height()};
      if (e.type == SDL_FINGERDOWN) {
        if (OverlayDrawer::Press(*world, at, Width(), Height(),
                                 OverlayLayout::WindowDpi(Width(), Height(), Screen::dpi()))) {
          swallowed.insert(finger);
          break;
        }
        Push(InputEvent::Touch(InputEvent::Kind::TouchDown, finger, at));
      } else if (swallowed.count(finger)) {
        // Moves of a taken finger are dropped as well. The entry must go when it lifts, or the
        // next finger given this number would be ignored.
        if (e.type == SDL_FINGERUP) swallowed.erase(finger);
      } else {
        Push(InputEvent::Touch(
            e.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp : InputEvent::Kind::TouchMove,
            finger, at));
      }
      break;
    }
    case SDL_SENSORUPDATE:
      // Updates of other sensors are ignored; the instance id tells which one is meant.
      if (accelerometer && e.sensor.which == SDL_SensorGetInstanceID(accelerometer))
        Push(InputEvent::Tilt(AccelerationOf(e.sensor.data)));
      break;
    default:
      break;
  }
}

bool WindowHost::BeginFrame(World& world) {
  Impl& m = *impl_;
  m.frame_start = std::chrono::steady_clock::now();
  // Attaches before the events are polled, because the handlers use the world without checking for
  // it.
  if (!m.world) m.Attach(world);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Quitting ends the frame at once: the events still queued are not handled and the frame time
    // is not renewed.
    if (e.type == SDL_QUIT) return false;
    m.Handle(e);
  }
  // In the background a phone would not draw: wait a little instead of spinning.
  if (m.minimized) SDL_Delay(30);

  const Uint64 now = SDL_GetPerformanceCounter();
  // Ticks divided by ticks per second give seconds. A stall of 2 s is measured in full here and
  // cut to 0.1 s below.
  const double wall = static_cast<double>(now - m.last_counter) / SDL_GetPerformanceFrequency();
  m.last_counter = now;
  // A stall (a breakpoint, a dragged window) must not turn into one huge step.
  m.frame_seconds = m.options.fixed_frame_seconds > 0
                        ? m.options.fixed_frame_seconds
                        : static_cast<float>(std::clamp(wall, 0.0, 0.1));
  // A real accelerometer switches the keyboard's tilt off. This runs after the events and the
  // timing, so it uses this frame's keys and its limited time step.
  if (!m.accelerometer)
    if (std::optional<glm::vec3> a = m.tilt.Step(m.left_held, m.right_held, m.frame_seconds))
      m.Push(InputEvent::Tilt(*a));
  return true;
}

// Holds the value set by the last BeginFrame, and 0 before the first.
float WindowHost::FrameSeconds() {
  return impl_->frame_seconds;
}

void WindowHost::EndFrame(World& world) {
  Impl& m = *impl_;
  const auto before_swap = std::chrono::steady_clock::now();
  m.window.Swap();
  const auto end = std::chrono::steady_clock::now();
  // Split: the world's frame (updates and physics steps) less drawing, drawing, and presenting
  // (which waits for the display's refresh).
  m.frame_ms = std::chrono::duration<double, std::milli>(end - m.frame_start).count();
  // Without a renderer the drawing share is 0 and its time counts as the game's.
  m.render_ms = m.renderer ? m.renderer->lastRenderMs() : 0.0;
  const double present_ms = std::chrono::duration<double, std::milli>(end - before_swap).count();
  m.sum_frame_ms += m.frame_ms;
  m.sum_render_ms += m.render_ms;
  m.sum_present_ms += present_ms;
  ++m.frames;
  // Set after the swap, so the figures appear in a later picture than the frame they describe.
  if (m.renderer && m.options.dev_overlay)
    m.renderer->SetStatusText(
        fmt::format("game {:.1f} ms  draw {:.1f} ms  present {:.1f} ms  physics steps {}",
                    std::max(0.0, m.frame_ms - m.render_ms - present_ms), m.render_ms, present_ms,
                    world.clock().fixedStepCount() - m.last_steps));
  // The clock's count keeps growing, so the steps of a frame are a difference: 120 at the last end
  // and 122 now show 2. It is stored after the status text has used the old value.
  m.last_steps = world.clock().fixedStepCount();
}

}  // namespace engine
