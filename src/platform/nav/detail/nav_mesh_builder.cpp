/*
 * Builds a tiled Detour navmesh from source meshes. BuildDetourMesh has CollectTriangles turn the
 * sources into world-space triangles with areas and bounds, sizes the tile grid from those bounds,
 * and sorts the triangles into the tiles they touch. BuildTile then runs the Recast steps on one
 * tile's triangles and returns a Detour data block, which the mesh takes over. Tiles with nothing
 * to walk on are left out, while an error in one tile gives up the whole mesh with a message.
 */
#include "platform/nav/detail/nav_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine::detail {
namespace {

// One deleter serves the Recast types used here: the overload picks the matching free function.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Every source triangle in world space with its Recast area (0 = blocks, area id + 1 = walks).
struct Triangles {
  // Triangle t has its corners at 3t to 3t + 2 and its area at areas[t], so both vectors must grow
  // together.
  std::vector<glm::vec3> corners;  // three per triangle
  std::vector<unsigned char> areas;
  std::size_t Count() const { return areas.size(); }
};

constexpr int kMaxTileBits = 14;  // Detour's 32-bit polygon ids keep at least 10 bits of salt
// Shared between tile and polygon numbers: 4 tile bits leave 18 for polygons, and the largest tile
// count, 14 bits, still leaves 8, or 256 polygons a tile.
constexpr int kIdBits = 22;

// The fewest bits that can number v things: 1 gives 0, 5 gives 3, 8 gives 3. The shift needs v to
// be at most 2^31; the tile limit keeps it far below.
int CeilLog2(std::uint32_t v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

// Checks the sources and appends their triangles to out, growing bounds as it goes. It stops at
// the first bad source, so after false both may be partly filled.
bool CollectTriangles(const std::vector<NavBuildSource>& sources, float max_slope, Triangles* out,
                      Bounds* bounds, std::string* error) {
  const float cos_slope = std::cos(glm::radians(max_slope));
  bool any = false;
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const NavBuildSource& src = sources[s];
    const std::string name =
        src.mesh && !src.mesh->name.empty() ? "'" + src.mesh->name + "'" : fmt::format("#{}", s);
    if (!src.mesh) {
      *error = fmt::format("navmesh source #{} has no mesh", s);
      return false;
    }
    if (src.area < 0 || src.area >= kNavAreaCount) {
      *error = fmt::format("navmesh source {}: area {} is outside 0..{}", name, src.area,
                           kNavAreaCount - 1);
      return false;
    }
    const Mesh& mesh = *src.mesh;
    if (mesh.indices.size() % 3 != 0) {
      *error = fmt::format("navmesh source {}: {} indices is not a whole number of triangles", name,
                           mesh.indices.size());
      return false;
    }
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      glm::vec3 v[3];
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t index = mesh.indices[i + k];
        // Indices come from mesh data, so they are checked before they are used to read a vertex.
        if (index >= mesh.vertices.size()) {
          *error = fmt::format("navmesh source {}: index {} at {} is past its {} vertices", name,
                               index, i + k, mesh.vertices.size());
          return false;
        }
        v[k] = glm::vec3(src.localToWorld * glm::vec4(mesh.vertices[index], 1.f));
        // One NaN or infinite corner would spread into the bounds and from there into the tile
        // counts.
        if (!std::isfinite(v[k].x) || !std::isfinite(v[k].y) || !std::isfinite(v[k].z)) {
          *error = fmt::format("navmesh source {}: vertex {} is not finite", name, index);
          return false;
        }
      }
      // The winding decides which way n points, and n.y / len is the cosine of its angle to up.
      // With a 45 degree limit (cosine about 0.707) a floor gives 1 and walks; a face wound
      // downward gives -1 and blocks.
      const glm::vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
      const float len = glm::length(n);
      // Skipped before the bounds grow, and before the division by len.
      if (len <= 1e-12f) continue;  // degenerate: nothing to rasterise
      // Steep and not-walkable triangles are kept with the null area, because they must still
      // block the space they fill. Walkable ids move up by one since id 0 would otherwise equal
      // the null area.
      unsigned char area = RC_NULL_AREA;
      if (src.area != kNavAreaNotWalkable && n.y / len > cos_slope)
        area = static_cast<unsigned char>(src.area + 1);
      for (const glm::vec3& c : v) {
        if (!any) bounds->min = bounds->max = c;
        bounds->min = glm::min(bounds->min, c);
        bounds->max = glm::max(bounds->max, c);
        any = true;
        out->corners.push_back(c);
      }
      out->areas.push_back(area);
    }
  }
  if (out->Count() == 0) {
    *error = "navmesh sources hold no triangles";
    return false;
  }
  return true;
}

// What stays the same between tiles plus the tile's own place; the caller changes tx, ty and the
// bounds in cfg before each build.
struct TileBuild {
  rcConfig cfg{};
  const NavBuildSettings* settings = nullptr;
  int tx = 0, ty = 0;
};

// Builds one tile's Detour data; false with an error for a Recast failure, true with no data for
// a tile without walkable surface.
bool BuildTile(const TileBuild& tb, const Triangles& tris, const std::vector<std::uint32_t>& list,
               unsigned char** data, int* size, std::string* error) {
  rcConfig cfg = tb.cfg;
  *data = nullptr;
  *size = 0;
  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  auto fail = [&](const char* step) {
    *error = fmt::format("navmesh tile ({}, {}): Recast failed to {}", tb.tx, tb.ty, step);
    return false;
  };

  // Recast is given plain corner triples without an index list, so each triangle takes 9 floats.
  std::vector<float> verts(list.size() * 9);
  std::vector<unsigned char> areas(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      const glm::vec3& c = tris.corners[list[i] * 3 + k];
      verts[i * 9 + k * 3 + 0] = c.x;
      verts[i * 9 + k * 3 + 1] = c.y;
      verts[i * 9 + k * 3 + 2] = c.z;
    }
    areas[i] = tris.areas[list[i]];
  }

  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("create the heightfield");
  if (!rcRasterizeTriangles(&ctx, verts.data(), areas.data(), static_cast<int>(list.size()), *solid,
                            cfg.walkableClimb))
    return fail("rasterise the triangles");
  // The first filter makes low obstacles within climbing height walkable, and the next two take
  // walkability away at ledges and under low ceilings. Run later, it could undo the ledge filter.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compact the heightfield");
  // The compact copy replaces the heightfield, so its memory is released before the next steps
  // allocate theirs.
  solid.reset();
  // Pulling walkable ground back from walls by the radius lets later path queries treat the agent
  // as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode by the radius");
  // rcBuildRegions grows its regions from this distance field, so it has to exist first.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("build the distance field");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("build regions");

  RecastPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("trace contours");
  // No contours means nothing to walk on: data is still null, and the caller skips the tile
  // without an error.
  if (cset->nconts == 0) return true;

  RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return fail("build polygons");
  RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return fail("build the detail mesh");
  if (pmesh->npolys == 0) return true;
  // Polygons store vertex numbers in 16 bits, and 0xFFFF marks an unused slot.
  if (pmesh->nverts >= 0xFFFF) {
    *error = fmt::format(
        "navmesh tile ({}, {}) has {} vertices, more than a tile holds: lower "
        "tileSize",
        tb.tx, tb.ty, pmesh->nverts);
    return false;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Area id 0 was stored as 1 and becomes 0 again here. The flags are needed too: a query filter
    // passes a polygon when its flags share a bit with the include flags.
    const int area = pmesh->areas[i] - 1;  // back from Recast's shifted ids
    pmesh->areas[i] = static_cast<unsigned char>(area);
    pmesh->flags[i] = AreaFlags(area);
  }

  const NavBuildSettings& s = *tb.settings;
  // params borrows the arrays of pmesh and dmesh, so both must live until dtCreateNavMeshData has
  // copied them into its own block.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes these in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tb.tx;
  params.tileY = tb.ty;
  params.tileLayer = 0;
  // Recast has already trimmed the border from the mesh's bounds, so these are the tile's own and
  // not the padded ones in cfg.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, data, size)) return true;  // nothing walkable left
  return true;
}

}  // namespace

// Returns null with a message in error on failure. error may be null, but bounds may not: it is
// reset once the settings pass and then holds the extent of the collected triangles, even when a
// later step fails.
DetourMeshPtr BuildDetourMesh(const std::vector<NavBuildSource>& sources,
                              const NavBuildSettings& settings, Bounds* bounds,
                              std::string* error) {
  std::string local_error;
  // With a local string to fall back on, the code below can write *error without checking.
  if (!error) error = &local_error;
  if (std::string problem = settings.Problem(); !problem.empty()) {
    *error = problem;
    return nullptr;
  }
  Triangles tris;
  *bounds = Bounds{};
  if (!CollectTriangles(sources, settings.agentMaxSlope, &tris, bounds, error)) return nullptr;

  const float cs = settings.cellSize, ch = settings.cellHeight;
  // tileSize counts cells: 64 cells of 0.5 make a tile 32 units wide.
  const float tile_world = settings.tileSize * cs;
  const glm::vec3 size = bounds->size();
  // Recast keeps span heights in 13 bits, up to 8191 cells, so the limit stays a little under
  // that. With cells of 0.25 it allows 2000 units.
  if (size.y / ch > 8000.f) {
    *error = fmt::format(
        "navmesh sources span {} units in height, too many cells of {}: raise "
        "cellHeight",
        size.y, ch);
    return nullptr;
  }
  // A span of 130 units with 32-unit tiles needs 5, and a flat extent still gets 1. The counts
  // stay double until the limit is checked, so a huge extent can't overflow an int.
  const double tiles_x = std::max(1.0, std::ceil(double(size.x) / tile_world));
  const double tiles_z = std::max(1.0, std::ceil(double(size.z) / tile_world));
  if (tiles_x * tiles_z > double(1 << kMaxTileBits)) {
    *error = fmt::format(
        "navmesh of {} x {} units needs {} x {} tiles, more than {}: raise "
        "cellSize or tileSize",
        size.x, size.z, tiles_x, tiles_z, 1 << kMaxTileBits);
    return nullptr;
  }
  const int tw = static_cast<int>(tiles_x), th = static_cast<int>(tiles_z);
  // A grid of 5 x 3 is 15 tiles, which takes 4 bits: room for 16 tiles, with 18 bits left to
  // number polygons.
  const int tile_bits = CeilLog2(static_cast<std::uint32_t>(tw * th));
  const int poly_bits = kIdBits - tile_bits;

  dtNavMeshParams mesh_params{};
  mesh_params.orig[0] = bounds->min.x;
  mesh_params.orig[1] = bounds->min.y;
  mesh_params.orig[2] = bounds->min.z;
  mesh_params.tileWidth = tile_world;
  mesh_params.tileHeight = tile_world;
  mesh_params.maxTiles = 1 << tile_bits;
  mesh_params.maxPolys = 1 << poly_bits;
  DetourMeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&mesh_params))) {
    *error = "navmesh could not be allocated";
    return nullptr;
  }

  TileBuild tb;
  tb.settings = &settings;
  rcConfig& cfg = tb.cfg;
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Height and radius round up and climb rounds down, so rounding never lets the agent through a
  // tighter gap or up a higher step. With ch 0.3, a height of 2 becomes 7 cells and a climb of 0.4
  // becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(settings.edgeMaxLength / cs);
  cfg.maxSimplificationError = settings.edgeMaxError;
  // The settings give a side length in cells and Recast wants an area: 8 becomes 64.
  cfg.minRegionArea = static_cast<int>(settings.regionMinSize * settings.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(settings.regionMergeSize * settings.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = settings.tileSize;
  // Each tile is built with a margin of its neighbours' ground, so erosion and regions at its edge
  // see what lies beyond. A radius of 3 cells gives a border of 6, and a 64-cell tile is then
  // rasterised 76 wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Below 0.9 cells the distance becomes 0, which tells Recast to take no extra height samples.
  cfg.detailSampleDist =
      settings.detailSampleDistance < 0.9f ? 0.f : cs * settings.detailSampleDistance;
  cfg.detailSampleMaxError = ch * settings.detailSampleMaxError;
  const float border = cfg.borderSize * cs;

  // Triangles by the tiles they touch (border included).
  std::vector<std::vector<std::uint32_t>> buckets(static_cast<std::size_t>(tw * th));
  for (std::uint32_t t = 0; t < tris.Count(); ++t) {
    glm::vec3 lo = tris.corners[t * 3], hi = lo;
    for (int k = 1; k < 3; ++k) {
      lo = glm::min(lo, tris.corners[t * 3 + k]);
      hi = glm::max(hi, tris.corners[t * 3 + k]);
    }
    auto cell = [&](float v, float origin, int count) {
      // A corner on the far edge would land one past the last tile, and the border reaches outside
      // the grid; both are pulled back in. With two 32-unit tiles, 64 gives 2 and becomes 1.
      return std::clamp(static_cast<int>(std::floor((v - origin) / tile_world)), 0, count - 1);
    };
    const int x0 = cell(lo.x - border, bounds->min.x, tw),
              x1 = cell(hi.x + border, bounds->min.x, tw);
    const int z0 = cell(lo.z - border, bounds->min.z, th),
              z1 = cell(hi.z + border, bounds->min.z, th);
    // A triangle goes into each tile its box touches, so a large one is listed many times. Tiles
    // are stored row by row, x running fastest.
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) buckets[static_cast<std::size_t>(z * tw + x)].push_back(t);
  }

  int tiles = 0;
  for (int z = 0; z < th; ++z) {
    for (int x = 0; x < tw; ++x) {
      const auto& list = buckets[static_cast<std::size_t>(z * tw + x)];
      if (list.empty()) continue;
      tb.tx = x;
      tb.ty = z;
      // The horizontal bounds include the border, matching cfg.width and cfg.height. The floor is
      // the same for each tile, so heights in cells line up between neighbours.
      cfg.bmin[0] = bounds->min.x + x * tile_world - border;
      cfg.bmin[1] = bounds->min.y;
      cfg.bmin[2] = bounds->min.z + z * tile_world - border;
      cfg.bmax[0] = bounds->min.x + (x + 1) * tile_world + border;
      cfg.bmax[1] = bounds->max.y + settings.agentHeight;
      cfg.bmax[2] = bounds->min.z + (z + 1) * tile_world + border;
      unsigned char* data = nullptr;
      int data_size = 0;
      // Returning here frees the mesh along with the tiles already added.
      if (!BuildTile(tb, tris, list, &data, &data_size, error)) return nullptr;
      if (!data) continue;
      // On success DT_TILE_FREE_DATA hands the block to the mesh, which frees it later. On failure
      // it still belongs to this function.
      if (dtStatusFailed(mesh->addTile(data, data_size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        *error = fmt::format("navmesh tile ({}, {}) could not be added", x, z);
        return nullptr;
      }
      ++tiles;
    }
  }
  // Triangles may exist and still leave nothing to walk on, for example when they are too steep or
  // the radius erodes them away. That counts as an error, so a returned mesh holds at least one
  // tile.
  if (tiles == 0) {
    *error = fmt::format(
        "navmesh sources ({} triangles) give no walkable surface for an agent of "
        "radius {} and height {}",
        tris.Count(), settings.agentRadius, settings.agentHeight);
    return nullptr;
  }
  return mesh;
}

}  // namespace engine::detail
