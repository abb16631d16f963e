#pragma once
// The run journal behind `--events FILE`: one JSON line per log line, analytics event, ad request
// and scene load, stamped with frame, game time, real time and wall time. Recording is a no-op
// until a file is opened. Callable from any thread (SDK stand-ins call back off the main thread).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Journal {
 public:
  // Opens (truncates) the file; false with `error` set when it cannot be written.
  static bool Open(const std::filesystem::path& file, std::string* error);
  static void Close();
  static bool IsOpen();
  // Appends {"kind": kind, "frame", "time", "realtime", "wall", ...fields}.
  static void Record(std::string_view kind, const nlohmann::ordered_json& fields);
};

}  // namespace engine
