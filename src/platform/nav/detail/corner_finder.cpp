// Written after Detour's dtPathCorridor::findCorners and dtNavMeshQuery::findStraightPath,
// altered to keep portals and nearest points (zlib licence; see docs/third_party.md).

#include "platform/nav/detail/corner_finder.h"

#include <cstdint>
#include <cstring>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include "platform/nav/detail/corridor_move.h"

namespace engine::detail {
namespace {

// Copying the bytes reads the float's representation without an aliasing violation. 0 and -0 give
// different bits, in step with the memcmp in TargetPoint.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The funnel's vertex: a repeat of the last one only updates its flags and polygon.
dtStatus AppendVertex(const float* pos, unsigned char flags, dtPolyRef ref, float* straight,
                      unsigned char* straight_flags, dtPolyRef* straight_refs, int* count,
                      int max_straight) {
  // dtVequal allows a tiny tolerance, so a near repeat counts too. The repeat returns
  // DT_IN_PROGRESS even for an end vertex, and the caller goes on.
  if (*count > 0 && dtVequal(&straight[(*count - 1) * 3], pos)) {
    straight_flags[*count - 1] = flags;
    straight_refs[*count - 1] = ref;
    return DT_IN_PROGRESS;
  }
  dtVcopy(&straight[*count * 3], pos);
  straight_flags[*count] = flags;
  straight_refs[*count] = ref;
  ++*count;
  // Tested before the end flag: an end vertex that exactly fills the buffer still reports
  // DT_BUFFER_TOO_SMALL.
  if (*count >= max_straight) return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
  if (flags == DT_STRAIGHTPATH_END) return DT_SUCCESS;
  return DT_IN_PROGRESS;
}

// The portal from one polygon to the next, as dtNavMeshQuery finds it: the shared edge, cut to
// the link's part of it at a tile border; an off-mesh connection's end point.
dtStatus PortalPoints(const dtNavMesh& nav, dtPolyRef from, dtPolyRef to, float* left, float* right,
                      unsigned char& to_type) {
  const dtMeshTile* from_tile = nullptr;
  const dtPoly* from_poly = nullptr;
  if (dtStatusFailed(nav.getTileAndPolyByRef(from, &from_tile, &from_poly)))
    return DT_FAILURE | DT_INVALID_PARAM;
  const dtMeshTile* to_tile = nullptr;
  const dtPoly* to_poly = nullptr;
  if (dtStatusFailed(nav.getTileAndPolyByRef(to, &to_tile, &to_poly)))
    return DT_FAILURE | DT_INVALID_PARAM;
  to_type = to_poly->getType();

  const dtLink* link = nullptr;
  for (unsigned int i = from_poly->firstLink; i != DT_NULL_LINK; i = from_tile->links[i].next) {
    if (from_tile->links[i].ref == to) {
      link = &from_tile->links[i];
      break;
    }
  }
  if (!link) return DT_FAILURE | DT_INVALID_PARAM;

  // A connection is passed through at a single point, so left and right get the same vertex. The
  // link's edge picks which end of the connection touches the ground polygon.
  if (from_poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
    for (unsigned int i = from_poly->firstLink; i != DT_NULL_LINK; i = from_tile->links[i].next) {
      if (from_tile->links[i].ref == to) {
        const int v = from_tile->links[i].edge;
        dtVcopy(left, &from_tile->verts[from_poly->verts[v] * 3]);
        dtVcopy(right, &from_tile->verts[from_poly->verts[v] * 3]);
        return DT_SUCCESS;
      }
    }
    return DT_FAILURE | DT_INVALID_PARAM;
  }
  if (to_poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
    for (unsigned int i = to_poly->firstLink; i != DT_NULL_LINK; i = to_tile->links[i].next) {
      if (to_tile->links[i].ref == from) {
        const int v = to_tile->links[i].edge;
        dtVcopy(left, &to_tile->verts[to_poly->verts[v] * 3]);
        dtVcopy(right, &to_tile->verts[to_poly->verts[v] * 3]);
        return DT_SUCCESS;
      }
    }
    return DT_FAILURE | DT_INVALID_PARAM;
  }

  const int v0 = from_poly->verts[link->edge];
  // The modulo closes the polygon: in one of 6 vertices, edge 5 runs from vertex 5 to vertex 0.
  const int v1 = from_poly->verts[(link->edge + 1) % static_cast<int>(from_poly->vertCount)];
  dtVcopy(left, &from_tile->verts[v0 * 3]);
  dtVcopy(right, &from_tile->verts[v1 * 3]);
  // Side 0xff marks a link inside a tile, whose whole edge is shared. At a border bmin and bmax
  // are fractions of the edge in 255ths: 51 and 204 keep the part from 0.2 to 0.8.
  if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
    const float s = 1.0f / 255.0f;
    const float tmin = link->bmin * s;
    const float tmax = link->bmax * s;
    dtVlerp(left, &from_tile->verts[v0 * 3], &from_tile->verts[v1 * 3], tmin);
    dtVlerp(right, &from_tile->verts[v0 * 3], &from_tile->verts[v1 * 3], tmax);
  }
  return DT_SUCCESS;
}

// The polygon point nearest the corridor's start: the start itself when it lies inside (the
// query's own inside test, without the edge distances it works out alongside), else the query's
// nearest boundary point.
dtStatus StartPoint(const dtNavMeshQuery& query, dtPolyRef ref, const float* pos, float* closest) {
  if (dtVisfinite(pos) && PointInPolygon(query, ref, pos)) {
    dtVcopy(closest, pos);
    return DT_SUCCESS;
  }
  return query.closestPointOnPolyBoundary(ref, pos, closest);
}

}  // namespace

// Dropping the valid flags is enough, since both lookups test them before anything else in an
// entry.
void CornerFinder::Clear() {
  for (PortalEntry& e : portals_) e.valid = false;
  for (TargetEntry& e : targets_) e.valid = false;
}

// Each pair has one slot, and a colliding pair overwrites it; the full comparison of both refs
// makes a collision cost a recomputation, not a wrong portal. The navmesh is not part of the key,
// so Clear must run before another or a changed one is searched. Failures are kept as well.
dtStatus CornerFinder::Portal(const dtNavMeshQuery& query, dtPolyRef from, dtPolyRef to,
                              float* left, float* right, unsigned char& to_type) {
  // Multiplying only one ref keeps the pairs A to B and B to A from sharing a key by symmetry. The
  // shift folds high bits into the low ones that the mask keeps, and the mask needs a power-of-two
  // table size.
  const std::uint64_t key = (static_cast<std::uint64_t>(from) * 0x9E3779B97F4A7C15ull) ^ to;
  PortalEntry& e = portals_[(key ^ (key >> 29)) & (portals_.size() - 1)];
  if (!e.valid || e.from != from || e.to != to) {
    e.status = PortalPoints(*query.getAttachedNavMesh(), from, to, e.left, e.right, e.to_type);
    e.from = from;
    e.to = to;
    e.valid = true;
  }
  // Copied whatever the status: after a failure these may be leftovers of the slot, so the caller
  // must test the status first.
  dtVcopy(left, e.left);
  dtVcopy(right, e.right);
  to_type = e.to_type;
  return e.status;
}

dtStatus CornerFinder::TargetPoint(const dtNavMeshQuery& query, dtPolyRef ref, const float* pos,
                                   float* closest) {
  const std::uint64_t key = (static_cast<std::uint64_t>(ref) * 0x9E3779B97F4A7C15ull) ^
                            Bits(pos[0]) ^ (static_cast<std::uint64_t>(Bits(pos[2])) << 17) ^
                            (static_cast<std::uint64_t>(Bits(pos[1])) << 34);
  TargetEntry& e = targets_[(key ^ (key >> 31)) & (targets_.size() - 1)];
  // The position is compared by bits, so a target moved by the smallest step is worked out anew
  // and the result stays exactly the query's.
  if (!e.valid || e.ref != ref || std::memcmp(e.pos, pos, sizeof e.pos) != 0) {
    e.status = query.closestPointOnPolyBoundary(ref, pos, e.closest);
    e.ref = ref;
    dtVcopy(e.pos, pos);
    e.valid = true;
  }
  dtVcopy(closest, e.closest);
  return e.status;
}

int CornerFinder::FindCorners(const dtPathCorridor& corridor, float* verts, unsigned char* flags,
                              dtPolyRef* refs, int max_corners, const dtNavMeshQuery& query) {
  static const float kMinTargetDist = 0.01f;
  const float* pos = corridor.getPos();
  int n = 0;
  // The status is not needed: n stays 0 when the input is rejected, and a partial or cut-off path
  // still gives its vertices. The start takes one of the max_corners places, so 4 places give at
  // most 3 corners once it is dropped below.
  StraightPath(pos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(), verts, flags,
               refs, &n, max_corners, query);
  // Corners right at the start are dropped.
  while (n) {
    // Measured on the ground plane: a vertex 0.005 away gives 0.000025, under the limit of 0.0001,
    // and goes. An off-mesh vertex stays however near, because the caller needs its flag.
    if ((flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) ||
        dtVdist2DSqr(&verts[0], pos) > dtSqr(kMinTargetDist))
      break;
    // Counted down first, so n is the number of entries left to shift; memmove because the ranges
    // overlap.
    --n;
    if (n) {
      std::memmove(flags, flags + 1, sizeof(unsigned char) * n);
      std::memmove(refs, refs + 1, sizeof(dtPolyRef) * n);
      std::memmove(verts, verts + 3, sizeof(float) * 3 * n);
    }
  }
  // Nothing past an off-mesh connection.
  for (int i = 0; i < n; ++i) {
    if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
      n = i + 1;
      break;
    }
  }
  return n;
}

dtStatus CornerFinder::StraightPath(const float* start_pos, const float* end_pos,
                                    const dtPolyRef* path, int path_size, float* straight,
                                    unsigned char* straight_flags, dtPolyRef* straight_refs,
                                    int* count, int max_straight, const dtNavMeshQuery& query) {
  *count = 0;
  if (!dtVisfinite(start_pos) || !dtVisfinite(end_pos) || !path || path_size <= 0 || !path[0] ||
      max_straight <= 0)
    return DT_FAILURE | DT_INVALID_PARAM;

  float closest_start[3];
  if (dtStatusFailed(StartPoint(query, path[0], start_pos, closest_start)))
    return DT_FAILURE | DT_INVALID_PARAM;
  float closest_end[3];
  if (dtStatusFailed(TargetPoint(query, path[path_size - 1], end_pos, closest_end)))
    return DT_FAILURE | DT_INVALID_PARAM;

  dtStatus stat = AppendVertex(closest_start, DT_STRAIGHTPATH_START, path[0], straight,
                               straight_flags, straight_refs, count, max_straight);
  if (stat != DT_IN_PROGRESS) return stat;

  if (path_size > 1) {
    float apex[3], portal_left[3], portal_right[3];
    // The funnel starts closed on the start point. A side equal to the apex accepts the next
    // portal without a crossing test.
    dtVcopy(apex, closest_start);
    dtVcopy(portal_left, apex);
    dtVcopy(portal_right, apex);
    int apex_index = 0, left_index = 0, right_index = 0;
    unsigned char left_type = 0, right_type = 0;
    dtPolyRef left_ref = path[0], right_ref = path[0];

    // One pass for each portal, then one for the end as a portal of no width: with 3 polygons, i =
    // 0 and 1 are portals and i = 2 is the end.
    for (int i = 0; i < path_size; ++i) {
      float left[3], right[3];
      unsigned char to_type;
      if (i + 1 < path_size) {
        if (dtStatusFailed(Portal(query, path[i], path[i + 1], left, right, to_type))) {
          // The next polygon is gone: end at the nearest point of this one.
          if (dtStatusFailed(query.closestPointOnPolyBoundary(path[i], end_pos, closest_end)))
            return DT_FAILURE | DT_INVALID_PARAM;
          AppendVertex(closest_end, 0, path[i], straight, straight_flags, straight_refs, count,
                       max_straight);
          return DT_SUCCESS | DT_PARTIAL_RESULT |
                 ((*count >= max_straight) ? DT_BUFFER_TOO_SMALL : 0);
        }
        // Starting right at the portal: on to the next.
        if (i == 0) {
          float t;
          if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
        }
      } else {
        dtVcopy(left, closest_end);
        dtVcopy(right, closest_end);
        to_type = DT_POLYTYPE_GROUND;
      }

      // Right side.
      if (dtTriArea2D(apex, portal_right, right) <= 0.0f) {
        // The new right point narrows the funnel unless it crosses the left side. In x and z, with
        // apex (0,0), left (-1,2) and right (1,2), a new right of (0.5,2) gives areas -1 and 3 and
        // narrows; (-2,2) gives -6 and -2, so the left point becomes a corner.
        if (dtVequal(apex, portal_right) || dtTriArea2D(apex, portal_left, right) > 0.0f) {
          dtVcopy(portal_right, right);
          right_ref = (i + 1 < path_size) ? path[i + 1] : 0;
          right_type = to_type;
          right_index = i;
        } else {
          dtVcopy(apex, portal_left);
          apex_index = left_index;
          unsigned char flags = 0;
          // A zero ref is set only by the pass for the end point, so it marks this corner as the
          // end.
          if (!left_ref)
            flags = DT_STRAIGHTPATH_END;
          else if (left_type == DT_POLYTYPE_OFFMESH_CONNECTION)
            flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
          stat = AppendVertex(apex, flags, left_ref, straight, straight_flags, straight_refs, count,
                              max_straight);
          if (stat != DT_IN_PROGRESS) return stat;
          dtVcopy(portal_left, apex);
          dtVcopy(portal_right, apex);
          left_index = apex_index;
          right_index = apex_index;
          // The loop's increment resumes at the portal after the new apex. Portals beyond it are
          // scanned again, now from the new apex, and are mostly answered from the table.
          i = apex_index;
          continue;
        }
      }

      // Left side.
      if (dtTriArea2D(apex, portal_left, left) >= 0.0f) {
        // Mirror of the right side. The strict test matters for a portal of one point (the end or
        // an off-mesh connection): once the right side has taken the point, the area here is 0, so
        // the point itself becomes a corner at once, with its flag.
        if (dtVequal(apex, portal_left) || dtTriArea2D(apex, portal_right, left) < 0.0f) {
          dtVcopy(portal_left, left);
          left_ref = (i + 1 < path_size) ? path[i + 1] : 0;
          left_type = to_type;
          left_index = i;
        } else {
          dtVcopy(apex, portal_right);
          apex_index = right_index;
          unsigned char flags = 0;
          if (!right_ref)
            flags = DT_STRAIGHTPATH_END;
          else if (right_type == DT_POLYTYPE_OFFMESH_CONNECTION)
            flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
          stat = AppendVertex(apex, flags, right_ref, straight, straight_flags, straight_refs,
                              count, max_straight);
          if (stat != DT_IN_PROGRESS) return stat;
          dtVcopy(portal_left, apex);
          dtVcopy(portal_right, apex);
          left_index = apex_index;
          right_index = apex_index;
          i = apex_index;
          continue;
        }
      }
    }
  }

  // Reached with a single polygon, or when the loop ran out without returning at an end vertex. If
  // the end repeats the last vertex, AppendVertex only turns that one into the end.
  AppendVertex(closest_end, DT_STRAIGHTPATH_END, 0, straight, straight_flags, straight_refs, count,
               max_straight);
  return DT_SUCCESS | ((*count >= max_straight) ? DT_BUFFER_TOO_SMALL : 0);
}

}  // namespace engine::detail
