/*
 * Loads the game's data assets for the one store that holds the singleton role, lays saved
 * progress over them, and serves lookups into the loaded lists. Awake claims the role, loads the
 * assets, then applies the save, because the preference keys and the records to overwrite come
 * from the assets. SaveData listens to the event hub and moves to each new hub as scenes change.
 * Get lookups return null for a bad index, while Current lookups take the profile's selection and
 * fall back to the first entry. The resets change only the lists in memory; SaveData is what
 * writes preferences.
 */
#include "data/scriptableobject_manager.h"

#include "data/economy_manager.h"
#include "data/saved_progress.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/data_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

REGISTER_COMPONENT(ScriptableobjectManager)

namespace {

// A broken asset is already logged with its file and field; the game goes on with an empty one.
template <class T>
std::shared_ptr<T> LoadOrEmpty(std::string_view resource) {
  // The result is never null, so code that runs after loading can dereference the assets without a
  // check. Each failure makes its own fresh object.
  if (std::shared_ptr<T> asset = engine::LoadDataAsset<T>(resource)) return asset;
  engine::Log::Errorf("Data asset {} is missing or broken; using an empty one", resource);
  return std::make_shared<T>();
}

template <class T>
bool InRange(int index, const std::vector<T>& list) {
  // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
  // An empty list rejects every index.
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

// Hands out a reference, so callers can write to the keys as well as read them. The sources are
// tried in order: the store's own data, the shared asset, then a default object.
GameKeys& ScriptableobjectManager::Keys() {
  // The look-up can find a store whose Awake has not run yet. Its GameData is still null then, so
  // the code falls through to the shared asset.
  if (ScriptableobjectManager* store = instance.Get())
    if (store->GameData) return store->GameData->_GameData;
  // Before the store wakes (start-up applies remote values first) the shared asset is the one
  // the store will hold, so nothing written to it now is lost.
  static std::shared_ptr<GameDataScriptableObject> unloadable;  // tried once, already logged
  // Being static, the fallback outlives the call: later calls reuse it and keep what was written
  // to it, without trying the load again.
  if (!unloadable) {
    if (auto shared = engine::LoadDataAsset<GameDataScriptableObject>(kGameData))
      return shared->_GameData;
    unloadable = std::make_shared<GameDataScriptableObject>();
  }
  return unloadable->_GameData;
}

void ScriptableobjectManager::Awake() {
  // A losing copy returns before loading, so its asset pointers stay null. OnEnable and Start test
  // IsDestroyPending for that reason.
  if (!instance.Claim(this)) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  // This order is required: LoadSavedProgress dereferences the assets and writes over their
  // records.
  LoadAssets();
  LoadSavedProgress();
}

void ScriptableobjectManager::LoadAssets() {
  CarsScriptableObjectData = LoadOrEmpty<CarScriptableObject>(kCarData);
  LevelsScriptableObjectData = LoadOrEmpty<LevelScriptableObject>(kLevelData);
  EnvironmentScriptableObjectData = LoadOrEmpty<EnvironmentScriptableObject>(kEnvironmentData);
  ModesScriptableObjectData = LoadOrEmpty<ModesScriptableObject>(kModesData);
  AIScriptableObjectData = LoadOrEmpty<AiScriptableObject>(kAIData);
  // Same type as the AI data but a separate resource; CheckContent reads difficulty rows from the
  // one and the gear table from the other.
  CustomCarProperties = LoadOrEmpty<AiScriptableObject>(kCustomCarProperties);
  BoostersScriptableObjectData = LoadOrEmpty<BoostersScriptableObject>(kBoostersData);
  GameData = LoadOrEmpty<GameDataScriptableObject>(kGameData);
  // The check compares assets with each other, so it has to follow all the loads. A mismatch is
  // only logged and the game goes on. Saved tuning steps arrive later and are limited by ApplyCars
  // instead.
  std::string error;
  if (!CheckContent(&error)) engine::Log::Errorf("Game data does not fit together: {}", error);
}

// Without a stored key, as on a first run, the authored records stand. Levels get only their stars
// back here; their IsUnlocked flags catch up at the next LevelsData save, whereas IsLevelUnlocked
// works from the stars directly.
void ScriptableobjectManager::LoadSavedProgress() {
  engine::PrefsStore& store = engine::PrefsStore::Current();
  const GameKeys& keys = GameData->_GameData;
  if (store.HasKey(keys.CarsScriptableObjectPrefKey))
    SavedProgress::ApplyCars(store.GetString(keys.CarsScriptableObjectPrefKey),
                             *CarsScriptableObjectData, keys.MaxTuningUpgrades,
                             keys.CarsScriptableObjectPrefKey);
  if (store.HasKey(keys.LevelsScriptableObjectPrefKey))
    SavedProgress::ApplyLevels(store.GetString(keys.LevelsScriptableObjectPrefKey),
                               ModesScriptableObjectData->_ModesData,
                               keys.LevelsScriptableObjectPrefKey);
}

void ScriptableobjectManager::OnEnable() {
  // A copy being destroyed must not subscribe: a save event would make it dereference assets it
  // never loaded.
  if (IsDestroyPending()) return;
  // The store may outlive its scene with the managers' object: it follows the hub of each scene.
  if (EventManager* hub = EventManager::instance.Get())
    hub->ScriptObjectDataSaveEvent.Add(this, &ScriptableobjectManager::SaveData);
  // HubChanged belongs to the class, not to one hub, so this also covers a store enabled while no
  // hub exists.
  EventManager::HubChanged.Add(this, &ScriptableobjectManager::OnHubChanged);
}

void ScriptableobjectManager::OnDisable() {
  EventManager::HubChanged.Remove(this, &ScriptableobjectManager::OnHubChanged);
  // Peek, unlike Get, does not search the world, so shutting down cannot adopt another hub just to
  // unsubscribe from it.
  if (EventManager* hub = EventManager::instance.Peek())
    hub->ScriptObjectDataSaveEvent.Remove(this, &ScriptableobjectManager::SaveData);
}

void ScriptableobjectManager::OnHubChanged(EventManager& hub) {
  // Removing first keeps a single subscription when OnEnable has already joined this very hub.
  hub.ScriptObjectDataSaveEvent.Remove(this, &ScriptableobjectManager::SaveData);
  hub.ScriptObjectDataSaveEvent.Add(this, &ScriptableobjectManager::SaveData);
}

void ScriptableobjectManager::Start() {
  if (IsDestroyPending()) return;  // a second store (a scene's own copy) loaded nothing
  // Runs after Awake has applied the save, so in this mode the saved paint, tuning and unlock
  // state of the cars are overridden.
  if (GameData->_GameData.IsEditerCarTesting) ResetCarData();
}

// Writes the complete list of the given type, not just the changed record. It needs the assets in
// place, so it may run only on a store that has loaded them.
void ScriptableobjectManager::SaveData(ScriptAbleObjectDataType type) {
  engine::PrefsStore& store = engine::PrefsStore::Current();
  const GameKeys& keys = GameData->_GameData;
  switch (type) {
    case ScriptAbleObjectDataType::CarsData:
      store.SetString(keys.CarsScriptableObjectPrefKey,
                      SavedProgress::WriteCars(CarsScriptableObjectData->CarsData));
      break;
    case ScriptAbleObjectDataType::LevelsData:
      // Comes before the write so that the list in memory and the stored text both show the levels
      // opened by the newest stars.
      SavedProgress::ApplyUnlockRule(ModesScriptableObjectData->_ModesData);
      store.SetString(keys.LevelsScriptableObjectPrefKey,
                      SavedProgress::WriteLevels(ModesScriptableObjectData->_ModesData));
      break;
    default:
      break;
  }
}

// Logs a bad index itself, so the counting methods simply return 0. Their callers cannot tell that
// 0 from a mode with nothing to count.
bool ScriptableobjectManager::ValidMode(int mode) const {
  if (InRange(mode, ModesScriptableObjectData->_ModesData)) return true;
  engine::Log::Error("Invalid ModeNumber: " + std::to_string(mode));
  return false;
}

int ScriptableobjectManager::GetCurrentStarsCount(int ModeNumber) const {
  if (!ValidMode(ModeNumber)) return 0;
  int stars = 0;
  for (const LevelModel& level : ModesScriptableObjectData->_ModesData[ModeNumber].LevelsData)
    stars += level.CompletedStarsCount;
  return stars;
}

// A level counts once it has a star: stars 3, 2, 0 give 2. A level tried without earning one is
// not included.
int ScriptableobjectManager::GetCurrentPlayedLevels(int GameMode) const {
  if (!ValidMode(GameMode)) return 0;
  int played = 0;
  for (const LevelModel& level : ModesScriptableObjectData->_ModesData[GameMode].LevelsData)
    if (level.CompletedStarsCount > 0) ++played;
  return played;
}

int ScriptableobjectManager::GetTotalLevels(int GameMode) const {
  if (!ValidMode(GameMode)) return 0;
  return static_cast<int>(ModesScriptableObjectData->_ModesData[GameMode].LevelsData.size());
}

// Compares with the stars of the whole mode, later levels included, and does not read the
// IsUnlocked flag. With stars 1, 0, 2, a second level needing 3 counts as unlocked here, while
// ApplyUnlockRule sees a sum of only 1 at that level. A bad index gives false without a log line.
bool ScriptableobjectManager::IsLevelUnlocked(int Mode, int LevelNumber) const {
  const auto& modes = ModesScriptableObjectData->_ModesData;
  if (!InRange(Mode, modes) || !InRange(LevelNumber, modes[Mode].LevelsData)) return false;
  return GetCurrentStarsCount(Mode) >= modes[Mode].LevelsData[LevelNumber].StarsNeededToUnlock;
}

void ScriptableobjectManager::ResetCarData() {
  // Loading on demand lets the reset work on a store that has not loaded its assets.
  if (!CarsScriptableObjectData)
    CarsScriptableObjectData = LoadOrEmpty<CarScriptableObject>(kCarData);
  auto& cars = CarsScriptableObjectData->CarsData;
  // Only paint, ownership and tuning go back to the start; price and base attributes such as
  // TopSpeed are left alone.
  for (CarModel& car : cars) {
    car.CurrentPaint = Paints::Orignal;
    car.IsUnlocked = false;
    car.CarTuningAttributes = TuningUpdates{};
  }
  // Must follow the loop, which locks the first car along with the others. The empty test is
  // needed because front() on an empty vector is undefined.
  if (!cars.empty()) cars.front().IsUnlocked = true;
  engine::Log::Info("CARS DATA HAS BEEN RESET");
}

void ScriptableobjectManager::ResetAllData() {
  ResetLevelsData();
  ResetCarData();
  ResetBoostersData();
}

// Besides clearing progress, this writes the lap and timer types that ValidateData expects for
// each mode, so authored values of those fields are overwritten.
void ScriptableobjectManager::ResetLevelsData() {
  if (!ModesScriptableObjectData)
    ModesScriptableObjectData = LoadOrEmpty<ModesScriptableObject>(kModesData);
  auto& modes = ModesScriptableObjectData->_ModesData;
  for (std::size_t m = 0; m < modes.size(); ++m) {
    for (LevelModel& level : modes[m].LevelsData) {
      level.IsUnlocked = false;
      level.IsRadUnlocked = false;
      level.CompletedStarsCount = 0;
      // The list position is taken as the Mode value, so the asset must keep its modes in enum
      // order. Modes without a case here only lose their progress.
      switch (static_cast<Mode>(m)) {
        case Mode::TimeTrail:
          level.LapData._LapType = LapType::Finite;
          level.TimerData._TimeType = TimeType::Fixed;
          break;
        case Mode::Racing:
          level.LapData._LapType = LapType::Finite;
          level.TimerData._TimeType = TimeType::None;
          break;
        case Mode::Elimination:
          level.TimerData._TimeType = TimeType::Interval;
          level.LapData._LapType = LapType::Infinite;
          break;
        case Mode::Chase:
          level.AdvanceTheAiCarsStartingPosition = true;
          level.StartLevelWithPlayerCarinMotion = true;
          level.StartLevelWithAICarinMotion = true;
          level.AllowAIHealthRestoreafterwreckages = false;
          level.TimerData._TimeType = TimeType::Fixed;
          level.LapData._LapType = LapType::IgnoreLaps;
          break;
        default:
          break;
      }
    }
  }
  // Opens the first level of each mode up to and including Chase; later modes stay fully locked.
  // Both bounds are needed because the list may be shorter than the enum.
  for (std::size_t m = 0; m <= static_cast<std::size_t>(Mode::Chase) && m < modes.size(); ++m)
    if (!modes[m].LevelsData.empty()) modes[m].LevelsData.front().IsUnlocked = true;
  engine::Log::Info("Levels Data Values have been set");
}

void ScriptableobjectManager::ResetBoostersData() {
  if (!BoostersScriptableObjectData)
    BoostersScriptableObjectData = LoadOrEmpty<BoostersScriptableObject>(kBoostersData);
  for (BoosterModel& b : BoostersScriptableObjectData->_BoosterData) {
    b.IsActive = false;
    b.RemainingTime = 0;
  }
  engine::Log::Info("Boosters Data Values have been set");
}

// Logs each problem it meets and carries on, where CheckContent stops at the first. It expects
// content in its reset state, so ordinary progress such as stars, a new paint or a second unlocked
// car is reported as well. The closing message marks the end of the run, not a pass.
void ScriptableobjectManager::ValidateData() {
  if (!ModesScriptableObjectData)
    ModesScriptableObjectData = LoadOrEmpty<ModesScriptableObject>(kModesData);
  if (!CarsScriptableObjectData)
    CarsScriptableObjectData = LoadOrEmpty<CarScriptableObject>(kCarData);
  if (!BoostersScriptableObjectData)
    BoostersScriptableObjectData = LoadOrEmpty<BoostersScriptableObject>(kBoostersData);
  const auto& modes = ModesScriptableObjectData->_ModesData;
  for (std::size_t m = 0; m < modes.size(); ++m) {
    // Both maxima start afresh for each mode. Levels are compared with the highest value so far,
    // not with their neighbour: prizes 100, 300, 200, 250 report the last two. Equal values pass.
    int highest_prize = 0, highest_stars = 0;
    for (std::size_t l = 0; l < modes[m].LevelsData.size(); ++l) {
      const LevelModel& level = modes[m].LevelsData[l];
      auto issue = [&](std::string_view message) {
        engine::Log::Error(std::string(message) + modes[m].ModeName +
                           " AND LEVEL :" + std::to_string(l));
      };
      if (level.Prize < highest_prize) issue("PRIZE ISSUE IN MODE:");
      if (level.StarsNeededToUnlock < highest_stars) issue("STARS ISSUE IN MODE:");
      highest_prize = std::max(highest_prize, level.Prize);
      highest_stars = std::max(highest_stars, level.StarsNeededToUnlock);
      if (level.CompletedStarsCount != 0) issue("STARS COUNT ISSUE IN :");
      const LapType lap = level.LapData._LapType;
      const TimeType time = level.TimerData._TimeType;
      const int duration = level.TimerData.TimeDuration;
      const std::size_t opponents = level.AIData.AICARS.size();
      // The limits are the highest rejected values: a duration must be at least 11, Racing needs
      // at least 4 opponents, and Elimination and Chase need at least 2.
      switch (static_cast<Mode>(m)) {
        case Mode::TimeTrail:
          if (lap != LapType::Finite) issue("LAP TYPE ISSUE IN MODE:");
          if (duration <= 10) issue("TIME DURATION ISSUE IN MODE:");
          if (time != TimeType::Fixed) issue("TIME TYPE ISSUE IN MODE:");
          break;
        case Mode::Racing:
          if (lap != LapType::Finite) issue("LAP TYPE ISSUE IN MODE:");
          if (time != TimeType::None) issue("TIME TYPE ISSUE IN MODE:");
          if (opponents <= 3) issue("AI CARS ISSUE IN MODE:");
          break;
        case Mode::Elimination:
          if (time != TimeType::Interval) issue("TIME TYPE ISSUE IN MODE:");
          if (duration <= 10) issue("TIME DURATION ISSUE IN MODE:");
          if (lap != LapType::Infinite) issue("LAP TYPE ISSUE IN MODE:");
          if (opponents <= 1) issue("AI CARS ISSUE IN MODE:");
          break;
        case Mode::Chase:
          if (duration <= 10) issue("TIME DURATION ISSUE IN MODE:");
          if (lap != LapType::IgnoreLaps) issue("LAP TYPE ISSUE IN MODE:");
          if (time != TimeType::Fixed) issue("TIME TYPE ISSUE IN MODE:");
          if (opponents <= 1) issue("AI CARS ISSUE IN MODE:");
          if (!level.AdvanceTheAiCarsStartingPosition) issue("AI CARS ADVANCING ISSUE IN :");
          break;
        default:
          break;
      }
    }
  }
  const auto& cars = CarsScriptableObjectData->CarsData;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    if (cars[i].CurrentPaint != Paints::Orignal)
      engine::Log::Error("CAR ISSUE:" + std::to_string(i) + ":::PAINT");
    // The first car is exempt because ResetCarData leaves it unlocked.
    if (i != 0 && cars[i].IsUnlocked)
      engine::Log::Error("CAR ISSUE:" + std::to_string(i) + ":::UNLOCKED ISSUE");
  }
  const auto& boosters = BoostersScriptableObjectData->_BoosterData;
  for (std::size_t i = 0; i < boosters.size(); ++i) {
    if (boosters[i].IsActive)
      engine::Log::Error("BOOSTER ISSUE IN :" + std::to_string(i) + ":::ACTIVE");
    if (boosters[i].RemainingTime > 0)
      engine::Log::Error("BOOSTER ISSUE IN :" + std::to_string(i) + ":::REMAININGTIME");
  }
  engine::Log::Info("DATA VALIDATED");
}

// The pointer leads into the loaded list, so changes made through it are what SaveData later
// writes. It stays valid only while that list is neither resized nor replaced.
CarModel* ScriptableobjectManager::GetCar(int index) const {
  auto& cars = CarsScriptableObjectData->CarsData;
  if (InRange(index, cars)) return &cars[index];
  engine::Log::Errorf("Car {} is not in the car list ({} cars)", index, cars.size());
  return nullptr;
}

ModeModel* ScriptableobjectManager::GetMode(int mode) const {
  auto& modes = ModesScriptableObjectData->_ModesData;
  if (InRange(mode, modes)) return &modes[mode];
  engine::Log::Errorf("Mode {} is not in the modes list ({} modes)", mode, modes.size());
  return nullptr;
}

LevelModel* ScriptableobjectManager::GetLevel(int mode, int level) const {
  ModeModel* m = GetMode(mode);
  // GetMode has already logged the bad mode, so no second message is needed.
  if (!m) return nullptr;
  if (InRange(level, m->LevelsData)) return &m->LevelsData[level];
  engine::Log::Errorf("Level {} is not in mode {} ({} levels)", level, mode, m->LevelsData.size());
  return nullptr;
}

EnvironmentModel* ScriptableobjectManager::GetEnvironment(int environment) const {
  auto& list = EnvironmentScriptableObjectData->_EnvironmentsData;
  if (InRange(environment, list)) return &list[environment];
  engine::Log::Errorf("Environment {} is not in the environments list ({} environments)",
                      environment, list.size());
  return nullptr;
}

namespace {

// A stored selection out of range: logged, and the first entry stands in.
template <class T>
T* SelectedOrFirst(std::vector<T>& list, int index, std::string_view what) {
  // Null comes back only for an empty list. Index 7 in a list of three logs the range 0 to 2 and
  // returns entry 0. Because the empty case has returned by then, size() - 1 cannot wrap around.
  if (InRange(index, list)) return &list[index];
  if (list.empty()) {
    engine::Log::Errorf("The {} list is empty", what);
    return nullptr;
  }
  engine::Log::Errorf("Stored {} {} is out of range (0 to {}); using {} 0", what, index,
                      list.size() - 1, what);
  return &list.front();
}

}  // namespace

CarModel* ScriptableobjectManager::CurrentCar() const {
  EconomyManager* profile = EconomyManager::instance.Get();
  // Without a profile, index 0 is used, so no range message appears unless the list is empty.
  return SelectedOrFirst(CarsScriptableObjectData->CarsData, profile ? profile->SelectedCar() : 0,
                         "car");
}

ModeModel* ScriptableobjectManager::CurrentMode() const {
  EconomyManager* profile = EconomyManager::instance.Get();
  return SelectedOrFirst(ModesScriptableObjectData->_ModesData,
                         profile ? profile->SelectedMode() : 0, "mode");
}

// The level index is applied to whatever mode CurrentMode settled on. If the stored mode was out
// of range, that is the first mode's list.
LevelModel* ScriptableobjectManager::CurrentLevel() const {
  ModeModel* mode = CurrentMode();
  if (!mode) return nullptr;
  EconomyManager* profile = EconomyManager::instance.Get();
  return SelectedOrFirst(mode->LevelsData, profile ? profile->SelectedLevel() : 0, "level");
}

// With no profile the index is Desert's enum value, but a stored index out of range falls back to
// entry 0.
EnvironmentModel* ScriptableobjectManager::CurrentEnvironment() const {
  EconomyManager* profile = EconomyManager::instance.Get();
  return SelectedOrFirst(
      EnvironmentScriptableObjectData->_EnvironmentsData,
      profile ? profile->SelectedEnvironment() : static_cast<int>(EnvironmentType::Desert),
      "environment");
}

// Stops at the first mismatch and describes it in error, which may be null. All the assets it
// reads must be loaded.
bool ScriptableobjectManager::CheckContent(std::string* error) const {
  // Returns false so that each check can report and leave in a single statement.
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  const int cars = static_cast<int>(CarsScriptableObjectData->CarsData.size());
  std::string why;
  if (!GameData->_GameData.ValidateCarIndices(cars, &why))
    return fail(std::string(kGameData) + ": " + why);
  const int max_tuning = GameData->_GameData.MaxTuningUpgrades;
  for (int i = 0; i < cars; ++i) {
    const TuningUpdates& t = CarsScriptableObjectData->CarsData[i].CarTuningAttributes;
    for (int steps : {t.Speed, t.Acceleration, t.Nitro, t.Handling})
      if (steps > max_tuning)
        return fail(std::string(kCarData) + ": CarsData[" + std::to_string(i) +
                    "].CarTuningAttributes: " + std::to_string(steps) +
                    " steps is above GameKeys.MaxTuningUpgrades " + std::to_string(max_tuning));
  }
  // A difficulty value is used as a row number, so it must be below this count. The cast in the
  // check makes a negative value huge, and the same test rejects it.
  const std::size_t rows = AIScriptableObjectData->Attributes.Difficulty.size();
  const auto& modes = ModesScriptableObjectData->_ModesData;
  for (std::size_t m = 0; m < modes.size(); ++m)
    for (std::size_t l = 0; l < modes[m].LevelsData.size(); ++l) {
      // One car is set aside for the player: with 5 cars, 4 opponents pass and 5 fail. The
      // comparison is signed, so with no cars the limit is -1 and even a level without opponents
      // fails.
      const auto& ai = modes[m].LevelsData[l].AIData.AICARS;
      const std::string where = std::string(kModesData) + ": _ModesData[" + std::to_string(m) +
                                "].LevelsData[" + std::to_string(l) + "].AIData.AICARS";
      // Opponents never share a car and never drive the player's.
      if (static_cast<int>(ai.size()) > cars - 1)
        return fail(where + ": " + std::to_string(ai.size()) + " opponents need " +
                    std::to_string(ai.size() + 1) + " cars; the car list has " +
                    std::to_string(cars));
      for (std::size_t k = 0; k < ai.size(); ++k)
        if (static_cast<std::size_t>(ai[k].Difficulty) >= rows)
          return fail(where + "[" + std::to_string(k) + "].Difficulty: no row " +
                      std::to_string(static_cast<int>(ai[k].Difficulty)) + " in " +
                      std::string(kAIData));
    }
  if (CustomCarProperties->Attributes.GearData.empty())
    return fail(std::string(kCustomCarProperties) +
                ": Attributes.GearData: the custom gear table "
                "is empty");
  return true;
}
