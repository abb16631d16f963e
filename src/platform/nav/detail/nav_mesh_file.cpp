/*
 * Serializes a baked mesh into one checksummed byte string and rebuilds a mesh from it. Writing
 * gathers everything in memory, then replaces the target through a temporary file. Reading works
 * inwards: size, magic and checksum of the whole file, then version, settings and mesh parameters,
 * then each tile, which is checked before Detour receives it. Both directions visit the settings
 * through one shared function; the other fields must be read in the order they are written.
 */
#include "platform/nav/detail/nav_mesh_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <fmt/format.h>

#include "platform/nav/detail/nav_mesh_data_impl.h"

namespace engine::detail {
namespace {

constexpr char kMagic[8] = {'S', 'C', 'N', 'A', 'V', 'M', 'S', 'H'};
// The reader accepts exactly this number, so raise it whenever the order, type or count of the
// written fields changes.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uintmax_t kMaxFileBytes = 512u << 20;

// The product has to wrap modulo 2^64, which unsigned types define. Swapping the xor and the
// multiply would give other sums, and existing files would no longer load.
std::uint64_t Fnv1a(const unsigned char* p, std::size_t n) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

// Numbers go out lowest byte first whatever the machine's byte order: U32(0x01020304) appends 04
// 03 02 01. Bytes() copies memory as it is, so tile data keeps the layout of the machine that
// wrote it.
class Writer {
 public:
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void Bytes(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
  std::string& str() { return out_; }

 private:
  std::string out_;
};

// Reads what Writer wrote, from a borrowed buffer that must outlive it. A read that does not fit
// returns false and changes neither the position nor the output.
class Reader {
 public:
  Reader(const unsigned char* p, std::size_t n) : p_(p), n_(n) {}
  bool U32(std::uint32_t* v) {
    if (pos_ + 4 > n_) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= std::uint32_t(p_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool I32(std::int32_t* v) {
    std::uint32_t u;
    if (!U32(&u)) return false;
    *v = static_cast<std::int32_t>(u);
    return true;
  }
  bool F32(float* v) {
    std::uint32_t u;
    if (!U32(&u)) return false;
    std::memcpy(v, &u, 4);
    return true;
  }
  bool Bytes(void* dst, std::size_t n) {
    if (n > n_ - pos_) return false;  // pos_ <= n_ always
    std::memcpy(dst, p_ + pos_, n);
    pos_ += n;
    return true;
  }
  std::size_t Remaining() const { return n_ - pos_; }

 private:
  const unsigned char* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
};

// The call order here is the order in the file. The callback gets a mutable reference, so one list
// serves storing and loading, and it picks the encoding by type: tileSize is the one int. A
// setting left out here would load with its default.
template <class Visit>
void VisitSettings(NavBuildSettings& s, Visit&& v) {
  v(s.agentRadius);
  v(s.agentHeight);
  v(s.agentMaxClimb);
  v(s.agentMaxSlope);
  v(s.cellSize);
  v(s.cellHeight);
  v(s.tileSize);
  v(s.regionMinSize);
  v(s.regionMergeSize);
  v(s.edgeMaxLength);
  v(s.edgeMaxError);
  v(s.detailSampleDistance);
  v(s.detailSampleMaxError);
}

// Copies the next `out.size()` elements from `p` (memcpy wants real pointers, also for none).
template <class T>
void CopyOut(std::vector<T>& out, const unsigned char* p) {
  if (!out.empty()) std::memcpy(out.data(), p, sizeof(T) * out.size());
}

bool Finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Checks a Detour tile's counts, sizes and every index inside it, so that Detour only ever sees
// tiles it can walk safely.
std::string TileProblem(const unsigned char* data, std::size_t size, int max_polys) {
  // Each returned text is the tail of a sentence that the loader starts with "tile 3 ", for
  // example.
  if (size < sizeof(dtMeshHeader)) return "is shorter than a tile header";
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC) return "has a bad tile magic number";
  if (h.version != DT_NAVMESH_VERSION) return fmt::format("has tile version {}", h.version);
  // A negative count would become huge in the size_t products below. The cap of 16,777,216 keeps
  // them within the int that dtAlign4 takes: that many vertices of 12 bytes need about 201
  // million.
  const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return "has a negative or absurd element count";
  if (h.polyCount > max_polys) return "has more polygons than the mesh allows";
  if (h.vertCount >= 0xFFFF) return "has too many vertices";
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
    return "has off-mesh links, which this engine never bakes";
  if (h.detailMeshCount != h.polyCount) return "has a detail mesh count unequal to its polygons";
  if (h.bvNodeCount > h.polyCount * 2) return "has too many bounding-volume nodes";
  if (h.layer < 0) return "has a negative layer";
  if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.walkableHeight) ||
      !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
      !std::isfinite(h.bvQuantFactor))
    return "has non-finite bounds";

  // These follow the order and 4-byte padding of Detour's tile layout. The total must match
  // exactly, because the array offsets below are derived from the same sizes.
  const std::uint64_t header_size = dtAlign4(sizeof(dtMeshHeader));
  const std::uint64_t verts_size = dtAlign4(sizeof(float) * 3 * h.vertCount);
  const std::uint64_t polys_size = dtAlign4(sizeof(dtPoly) * h.polyCount);
  const std::uint64_t links_size = dtAlign4(sizeof(dtLink) * h.maxLinkCount);
  const std::uint64_t dmesh_size = dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount);
  const std::uint64_t dverts_size = dtAlign4(sizeof(float) * 3 * h.detailVertCount);
  const std::uint64_t dtris_size = dtAlign4(sizeof(unsigned char) * 4 * h.detailTriCount);
  const std::uint64_t bv_size = dtAlign4(sizeof(dtBVNode) * h.bvNodeCount);
  const std::uint64_t expected = header_size + verts_size + polys_size + links_size + dmesh_size +
                                 dverts_size + dtris_size + bv_size;
  if (expected != size) return fmt::format("is {} bytes where its counts need {}", size, expected);

  const unsigned char* p = data + header_size;
  std::vector<float> verts(static_cast<std::size_t>(h.vertCount) * 3);
  CopyOut(verts, p);
  if (!Finite(verts.data(), static_cast<int>(verts.size()))) return "has non-finite vertices";
  p += verts_size;
  std::vector<dtPoly> polys(static_cast<std::size_t>(h.polyCount));
  CopyOut(polys, p);
  // The links are stepped over unread, since addTile builds them anew when the tile joins the
  // mesh.
  p += polys_size + links_size;
  std::vector<dtPolyDetail> details(static_cast<std::size_t>(h.detailMeshCount));
  CopyOut(details, p);
  p += dmesh_size;
  std::vector<float> dverts(static_cast<std::size_t>(h.detailVertCount) * 3);
  CopyOut(dverts, p);
  if (!Finite(dverts.data(), static_cast<int>(dverts.size())))
    return "has non-finite detail vertices";
  p += dverts_size;
  const unsigned char* dtris = p;
  p += dtris_size;
  std::vector<dtBVNode> nodes(static_cast<std::size_t>(h.bvNodeCount));
  CopyOut(nodes, p);

  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[i];
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
      return fmt::format("polygon {} has {} vertices", i, poly.vertCount);
    if (poly.getType() != DT_POLYTYPE_GROUND) return fmt::format("polygon {} is not ground", i);
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return fmt::format("polygon {} names a missing vertex", i);
      // Neighbours count from 1 and 0 means none, so with 10 polygons the value 10 is valid and
      // names polygon 9. DT_EXT_LINK marks a tile border instead of a polygon index.
      const unsigned short nei = poly.neis[j];
      if (!(nei & DT_EXT_LINK) && nei > h.polyCount)
        return fmt::format("polygon {} names a missing neighbour", i);
    }
    const dtPolyDetail& d = details[i];
    // Summed in 64 bits because the bases are 32-bit: 0xFFFFFFFF + 2 would wrap to 1 and pass.
    if (std::uint64_t(d.vertBase) + d.vertCount > std::uint64_t(h.detailVertCount) ||
        std::uint64_t(d.triBase) + d.triCount > std::uint64_t(h.detailTriCount))
      return fmt::format("detail mesh {} reaches past the detail arrays", i);
    // Corners below the polygon's vertex count name its own vertices, the rest its detail
    // vertices: 5 and 3 of them allow 0 to 7. The fourth byte of a triangle holds edge flags, not
    // an index.
    for (int t = 0; t < d.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (dtris[(d.triBase + t) * 4 + k] >= poly.vertCount + d.vertCount)
          return fmt::format("detail mesh {} names a missing vertex", i);
  }
  for (int n = 0; n < h.bvNodeCount; ++n) {
    // A leaf holds a polygon index, an inner node the negated number of nodes to skip when its box
    // is missed. Node 4 with -3 continues at 7, which is still valid with 7 nodes, as it ends the
    // walk.
    const int index = nodes[n].i;
    if (index >= 0 ? index >= h.polyCount
                   : (index == std::numeric_limits<int>::min() || n - index > h.bvNodeCount))
      return fmt::format("bounding-volume node {} points outside the tile", n);
  }
  if (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0.f)) return "has a bad bounding-volume scale";
  return {};
}

}  // namespace

bool WriteNavMeshFile(const NavMeshData& data, const std::filesystem::path& file,
                      std::string* error) {
  const dtNavMesh& mesh = *data.impl().mesh;
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.U32(kFormatVersion);
  NavBuildSettings settings = data.settings();
  VisitSettings(settings, [&](auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>)
      w.I32(v);
    else
      w.F32(v);
  });
  const Bounds& b = data.bounds();
  for (float v : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z}) w.F32(v);
  const dtNavMeshParams* params = mesh.getParams();
  for (int i = 0; i < 3; ++i) w.F32(params->orig[i]);
  w.F32(params->tileWidth);
  w.F32(params->tileHeight);
  w.I32(params->maxTiles);
  w.I32(params->maxPolys);
  // The count precedes the tiles in the file, so the used slots are collected first. Slot numbers
  // are not stored, and a tile may get another slot on loading.
  std::vector<const dtMeshTile*> tiles;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header && tile->dataSize > 0) tiles.push_back(tile);
  }
  w.U32(static_cast<std::uint32_t>(tiles.size()));
  for (const dtMeshTile* tile : tiles) {
    w.U32(static_cast<std::uint32_t>(tile->dataSize));
    w.Bytes(tile->data, static_cast<std::size_t>(tile->dataSize));
  }
  // A reference to the writer's buffer: the hash is computed before U64 appends it, so it does not
  // cover itself, yet the file write below includes it.
  std::string& bytes = w.str();
  w.U64(Fnv1a(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));

  std::error_code ec;
  // An error here is not returned at once; without the directory, opening the temporary file fails
  // and that is reported.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  // Extends the name, so level.nav becomes level.nav.tmp in the same directory, and the old file
  // stays in place until the new one is complete.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Brings a late write error, such as a full disk, into the stream state before the test. The
    // end of the block then closes the file ahead of the rename.
    out.flush();
    if (!out) {
      if (error) *error = "cannot write navmesh file " + temp.string();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    if (error) *error = "cannot replace navmesh file " + file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::shared_ptr<NavMeshData> ReadNavMeshFile(const std::filesystem::path& file,
                                             std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<NavMeshData> {
    if (error) *error = "navmesh file " + file.string() + ": " + why;
    return nullptr;
  };
  std::error_code ec;
  const std::uintmax_t file_size = std::filesystem::file_size(file, ec);
  if (ec) return fail("cannot be read (" + ec.message() + ")");
  if (file_size > kMaxFileBytes) return fail("is too large");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(file_size));
  {
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return fail("cannot be read");
  }
  // Magic and checksum alone take 16 bytes, so body is at least 8 and the subtractions below
  // cannot wrap.
  if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("is not a navmesh file");
  const std::size_t body = bytes.size() - 8;
  std::uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored |= std::uint64_t(bytes[body + i]) << (8 * i);
  if (stored != Fnv1a(bytes.data(), body)) return fail("is damaged (checksum mismatch)");

  Reader r(bytes.data() + sizeof kMagic, body - sizeof kMagic);
  std::uint32_t version = 0;
  if (!r.U32(&version)) return fail("is truncated");
  if (version != kFormatVersion) return fail(fmt::format("has format version {}", version));
  NavBuildSettings settings;
  bool ok = true;
  // Once a read fails, ok short-circuits the later ones, so a single test after the tile count
  // covers all these fields.
  VisitSettings(settings, [&](auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>)
      ok = ok && r.I32(&v);
    else
      ok = ok && r.F32(&v);
  });
  Bounds bounds;
  for (float* v :
       {&bounds.min.x, &bounds.min.y, &bounds.min.z, &bounds.max.x, &bounds.max.y, &bounds.max.z})
    ok = ok && r.F32(v);
  dtNavMeshParams params{};
  for (int i = 0; i < 3; ++i) ok = ok && r.F32(&params.orig[i]);
  ok = ok && r.F32(&params.tileWidth) && r.F32(&params.tileHeight) && r.I32(&params.maxTiles) &&
       r.I32(&params.maxPolys);
  std::uint32_t tile_count = 0;
  ok = ok && r.U32(&tile_count);
  if (!ok) return fail("is truncated");
  if (std::string problem = settings.Problem(); !problem.empty()) return fail(problem);
  // The form !(x > 0) also rejects NaN, which compares false. maxTiles must be known positive
  // before its cast, or a negative value would become a huge limit for tile_count.
  if (!Finite(params.orig, 3) || !(params.tileWidth > 0.f) || !(params.tileHeight > 0.f) ||
      !std::isfinite(params.tileWidth) || !std::isfinite(params.tileHeight) ||
      params.maxTiles <= 0 || params.maxPolys <= 0 || params.maxTiles > (1 << 22) ||
      params.maxPolys > (1 << 22) || tile_count > static_cast<std::uint32_t>(params.maxTiles))
    return fail("has bad mesh parameters");

  DetourMeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) return fail("has unusable mesh parameters");
  for (std::uint32_t t = 0; t < tile_count; ++t) {
    std::uint32_t size = 0;
    if (!r.U32(&size) || size > r.Remaining()) return fail(fmt::format("tile {} is truncated", t));
    // dtAlloc, because the mesh releases the block with dtFree. Size 0 still requests one byte, so
    // nullptr means a failed allocation, and TileProblem rejects the empty tile.
    auto* data = static_cast<unsigned char*>(dtAlloc(size ? size : 1, DT_ALLOC_PERM));
    if (!data) return fail("is too large to load");
    r.Bytes(data, size);
    if (std::string problem = TileProblem(data, size, params.maxPolys); !problem.empty()) {
      dtFree(data);
      return fail(fmt::format("tile {} {}", t, problem));
    }
    // With DT_TILE_FREE_DATA the mesh owns the block once this succeeds; after a failure it must
    // be freed here. Tiles added earlier are released with the mesh.
    if (dtStatusFailed(
            mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return fail(fmt::format("tile {} cannot be added (a duplicate or out of range)", t));
    }
  }
  if (r.Remaining() != 0) return fail("has trailing bytes");
  return NavMeshDataImpl::Create(std::move(mesh), settings, bounds);
}

}  // namespace engine::detail
