/*
 * Swaps the world's scene at the end of a frame, on request. The constructor reads the list of
 * scene names that may be loaded, and requests by name are checked against it in Resolve.
 * LoadScene and LoadSceneAsync only fill pending_name_ and pending_async_, which EndOfFrame later
 * takes and passes to DoLoad, while LoadSceneNow calls DoLoad directly. There is one pending slot,
 * so a later request replaces an earlier one.
 */
#include "platform/assets/scene_manager.h"

#include <algorithm>

#include "platform/assets/resource_path.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

// If the list can't be read or isn't an array, build_list_ stays empty and no scene can be loaded.
SceneManager::SceneManager(World& world) : world_(world) {
  std::string error;
  const std::filesystem::path file = AssetsRoot() / "scenes" / "build.json";
  std::optional<Json> list = LoadJsonFile(file, &error);
  if (!list) {
    Log::Errorf("scene build list: {}", error);
    return;
  }
  if (!list->is_array()) {
    Log::Errorf("{}: the build list must be a JSON array of scene names", file.string());
    return;
  }
  // A bad entry is skipped without leaving a gap, so later scenes move down: ["A", 5, "B"] gives
  // "B" index 1.
  for (const Json& name : *list) {
    if (name.is_string() && IsSafeName(name.get<std::string>()))
      build_list_.push_back(name.get<std::string>());
    else
      Log::Errorf("{}: bad scene name {}", file.string(), name.dump());
  }
}

SceneManager* SceneManager::Instance() {
  World* w = World::Current();
  return w ? w->GetSystem<SceneManager>() : nullptr;
}

// Returns the first match if a name is listed twice, and -1 if it isn't listed.
int SceneManager::BuildIndexOf(std::string_view name) const {
  auto it = std::find(build_list_.begin(), build_list_.end(), name);
  return it == build_list_.end() ? -1 : static_cast<int>(it - build_list_.begin());
}

bool SceneManager::SceneExists(std::string_view name) const {
  return BuildIndexOf(name) >= 0;
}

// Writes `out` only on success.
bool SceneManager::Resolve(std::string_view name, std::string& out) const {
  if (!SceneExists(name)) {
    Log::Errorf("Scene '{}' couldn't be loaded because it is not in the build list", name);
    return false;
  }
  out = std::string(name);
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  std::string resolved;
  if (!Resolve(name, resolved)) return false;
  pending_name_ = resolved;
  // Without an operation, EndOfFrame loads at its next call. An operation dropped here stops
  // advancing, and its isDone stays false.
  pending_async_.reset();
  return true;
}

bool SceneManager::LoadScene(int build_index) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    Log::Errorf("Scene with build index {} couldn't be loaded: the build list has {} scenes",
                build_index, build_list_.size());
    return false;
  }
  return LoadScene(build_list_[build_index]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  std::string resolved;
  if (!Resolve(name, resolved)) return nullptr;
  pending_name_ = resolved;
  pending_async_ = std::make_shared<AsyncOperation>();
  pending_async_->frames_left_ = kAsyncFrames;
  return pending_async_;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int build_index) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    Log::Errorf("Scene with build index {} couldn't be loaded: the build list has {} scenes",
                build_index, build_list_.size());
    return nullptr;
  }
  return LoadSceneAsync(build_list_[build_index]);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  std::string resolved;
  if (!Resolve(name, resolved)) return false;
  // Bypasses the pending slot, so a request already waiting there still runs at the next
  // EndOfFrame.
  DoLoad(resolved);
  return active_name_ == resolved;
}

void SceneManager::EndOfFrame() {
  if (pending_name_.empty()) return;
  if (pending_async_) {
    AsyncOperation& op = *pending_async_;
    if (op.frames_left_ > 0) {
      --op.frames_left_;
      // With kAsyncFrames at 6, the first call leaves 5 frames and gives 0.9 * 1 / 6 = 0.15, and
      // the sixth gives 0.9. All six return here, so the seventh call is the first that can load.
      op.progress_ = 0.9f * static_cast<float>(kAsyncFrames - op.frames_left_) / kAsyncFrames;
      return;
    }
    // The request stays pending and is tested again every frame until activation is allowed.
    if (!op.allowSceneActivation) return;
  }
  // Both are cleared before DoLoad, so a SceneLoaded handler can request another scene and that
  // request survives until the next EndOfFrame.
  const std::string name = std::exchange(pending_name_, {});
  std::shared_ptr<AsyncOperation> op = std::exchange(pending_async_, {});
  DoLoad(name);
  if (op) {
    op->progress_ = 1.f;
    op->done_ = true;
  }
}

void SceneManager::DoLoad(const std::string& name) {
  // Read the file before touching the running scene: a broken scene leaves it as it was.
  std::string error;
  std::optional<std::filesystem::path> file = ResolveResource("scenes/" + name, ".json");
  std::optional<Json> doc = file ? LoadJsonFile(*file, &error) : std::nullopt;
  if (!doc || !doc->is_object() || !doc->contains("objects")) {
    Log::Errorf("Scene '{}' couldn't be loaded: {}", name,
                doc             ? "the file holds no \"objects\" list"
                : error.empty() ? "bad path"
                                : error);
    return;
  }
  world_.DestroySceneObjects();
  // The id advances after the old objects are destroyed and before the new tree is built, so the
  // new objects are made under the new id.
  world_.SetSceneId(world_.SceneId() + 1);
  SceneBuilder builder(world_, file->string());
  builder.BuildList((*doc)["objects"], nullptr);
  // Updated before SceneLoaded is raised, so handlers that query the manager see the new scene.
  active_name_ = name;
  ++load_count_;
  const int index = BuildIndexOf(name);
  Journal::Record("scene", {{"name", name}, {"index", index}});
  SceneLoaded.Invoke(active_name_, index);
}

}  // namespace engine
