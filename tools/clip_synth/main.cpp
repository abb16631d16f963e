// clip_synth ASSETS_DIR: synthesises every sound clip of the game into ASSETS_DIR/Sounds/ as
// 22050 Hz, 16-bit mono WAV files, and writes ASSETS_DIR/Sounds/README.md listing them. The
// output depends on nothing but this program (seeded noise), so re-running it reproduces the
// committed files byte for byte.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clip_catalog.h"
#include "platform/audio/wav_file.h"

namespace {

namespace fs = std::filesystem;
using clip_synth::ClipSpec;

// The whole set must stay small enough to commit.
constexpr std::uintmax_t kBudgetBytes = 6'000'000;

// Everything before the last slash, so "Sounds/Car/Wind" gives "Sounds/Car"; a path without a
// slash comes back whole.
std::string Folder(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

std::string Name(const std::string& path) {
  // With no slash, rfind returns npos and adding 1 wraps it to 0, so the whole path is the name.
  return path.substr(path.rfind('/') + 1);
}

// seconds runs parallel to clips: seconds[i] is the length of clips[i], so both must have the same
// size and order. total is in bytes.
void WriteReadme(const fs::path& file, const std::vector<ClipSpec>& clips,
                 const std::vector<float>& seconds, std::uintmax_t total) {
  std::ofstream out(file);
  out << "# Sounds\n\n"
         "Every clip the game plays, synthesised by `tools/clip_synth` (run `clip_synth assets`\n"
         "from the repository root after changing a recipe; the output is deterministic). All are\n"
         "WAV, 22050 Hz, 16-bit, mono. Looping clips join seamlessly; the engine loops hold a\n"
         "whole number of cycles so their pitch can follow the revs.\n\n"
         "- `Effects/` holds the sound table, one file per `SoundNames` entry, named after it;\n"
         "  the two music entries (`MainMenuBg`, `GamePlayBg`) are served by the music lists.\n"
         "  Entries marked \"not played by name\" exist for props that play any authored name.\n"
         "- `MainMenu/` holds the menu tracks (loaded as \"Sounds/MainMenu/\" + clip name),\n"
         "  `GamePlay/` the gameplay tracks.\n"
         "- `Car/` is the vehicle's own audio, `Endless/` the endless racer's.\n\n";
  char size[32];
  std::snprintf(size, sizeof size, "%.2f", static_cast<double>(total) / 1e6);
  out << clips.size() << " clips, " << size << " MB in all.\n";
  std::string folder;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const std::string f = Folder(clips[i].path);
    // A new heading and table start whenever the folder differs from the previous clip's, so clips
    // of one folder must stand together in the catalogue or their heading appears twice.
    if (f != folder) {
      folder = f;
      // Drops the part up to the first slash: "Sounds/Car" is headed "Car".
      out << "\n## " << folder.substr(folder.find('/') + 1) << "\n\n"
          << "| Clip | Seconds | Loop | What it is |\n|---|---|---|---|\n";
    }
    char secs[16];
    std::snprintf(secs, sizeof secs, "%.2f", static_cast<double>(seconds[i]));
    out << "| `" << Name(clips[i].path) << "` | " << secs << " | " << (clips[i].loop ? "yes" : "")
        << " | " << clips[i].what << " |\n";
  }
}

}  // namespace

// Renders, checks and writes one clip at a time, then the listing. Exit code 2 means wrong usage,
// 1 a failed clip or an exceeded budget.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clip_synth ASSETS_DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  std::vector<ClipSpec> clips = clip_synth::EffectClips();
  // The order of appending is also the order of the tables in the README.
  for (auto more : {clip_synth::VehicleClips(), clip_synth::MusicClips()})
    clips.insert(clips.end(), more.begin(), more.end());

  std::vector<float> seconds;
  std::uintmax_t total = 0;
  for (const ClipSpec& spec : clips) {
    // Each clip gets its own generator seeded from its path, so adding or reordering clips leaves
    // the noise of the others unchanged, while renaming a clip reseeds it.
    clip_synth::Noise noise(clip_synth::SeedOf(spec.path.c_str()));
    clip_synth::Wave wave = spec.make(noise);
    clip_synth::Normalize(wave, spec.peak);
    // A loop must keep its exact length, since cutting its end would move the seam.
    if (!spec.loop) clip_synth::TrimTail(wave);
    std::vector<std::int16_t> pcm(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i) {
      // NaN has to be caught before the clamp: fmin(1, NaN) returns 1, which would turn a bad
      // sample into a full-scale click.
      const float v = std::isfinite(wave[i]) ? wave[i] : 0.f;
      // Scaling by 32767 keeps the range symmetric, -32767 to 32767, so a sample of 1 cannot
      // overflow 16 bits.
      pcm[i] = static_cast<std::int16_t>(std::lround(std::fmax(-1.f, std::fmin(1.f, v)) * 32767.f));
    }
    if (pcm.empty()) {
      std::fprintf(stderr, "clip_synth: %s came out empty\n", spec.path.c_str());
      return 1;
    }
    const fs::path file = root / (spec.path + ".wav");
    fs::create_directories(file.parent_path());
    std::string error;
    if (!engine::WriteWavFile(file, clip_synth::kRate, 1, pcm, &error)) {
      std::fprintf(stderr, "clip_synth: %s\n", error.c_str());
      return 1;
    }
    // Measured after trimming, so the README shows the length actually written.
    seconds.push_back(clip_synth::SecondsOf(wave));
    total += fs::file_size(file);
  }
  WriteReadme(root / "Sounds" / "README.md", clips, seconds, total);
  std::printf("clip_synth: %zu clips, %ju bytes\n", clips.size(), total);
  // Checked only once everything is on disk: an oversized set is still written, and just the exit
  // code and message report it.
  if (total > kBudgetBytes) {
    std::fprintf(stderr, "clip_synth: the set is over its %ju-byte budget\n", kBudgetBytes);
    return 1;
  }
  return 0;
}
