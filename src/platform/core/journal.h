#pragma once
// The run journal behind `--events FILE`: one JSON line per log line, analytics event, ad request
// and scene load, stamped with frame, game time, real time and wall time. "real" is the frame
// clock's unscaled time (deterministic headless); "wall" is the host's clock since the file was
// opened, the one stamp that differs between two runs of the same script and seed.
// Writing is a no-op until a file is opened; observers see every record either way (the
// automation script's await-event works without --events). Callable from any thread (SDK
// stand-ins call back off the main thread).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Journal {
 public:
  using Observer = std::function<void(const nlohmann::ordered_json& record)>;

  // Opens (truncates) the file; false with `error` set when it cannot be written.
  static bool Open(const std::filesystem::path& file, std::string* error);
  // Flushes and closes; false (and Failure() set) when the last lines could not be written.
  static bool Close();
  static bool IsOpen();
  // Empty while every line reached the file; otherwise why the first failed write failed
  // ("cannot write the events file 'F': No space left on device"). The file is closed then:
  // the run must end with an error rather than report success without its events.
  static std::string Failure();
  // Appends {"kind": kind, "frame", "time", "real", "wall", ...fields}.
  static void Record(std::string_view kind, const nlohmann::ordered_json& fields);

  // Observers are called after the line is written, on the recording thread, one record at a
  // time. An observer must not log or record (a log line is recorded); once RemoveObserver
  // returns it is not running and is never called again.
  static int AddObserver(Observer observer);
  static void RemoveObserver(int id);
};

}  // namespace engine
