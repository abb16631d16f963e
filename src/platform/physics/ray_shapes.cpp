/*
 * Answers ray and sphere-overlap questions with direct geometry in a shape's local frame.
 * RayPrimitive and SphereTouches switch on Bullet's shape type, cast to the matching class and
 * work from its dimensions; types without a case come back as Unsupported, so a caller can tell
 * them from a miss. Rays are measured as a fraction of the segment, 0 at `from` and 1 at `to`, and
 * `fraction` and `normal` are written only when a hit is reported. Mesh triangles arrive through
 * callbacks that keep their result between calls.
 */
#include "platform/physics/ray_shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// Slab test: the ray is in the box while it is between both planes of every axis, so it enters at
// the latest near crossing and leaves at the earliest far one. With half 1, from (-3, 0, 0) to (1,
// 0, 0), x gives 0.5 and 1, so the hit is at 0.5 with normal (-1, 0, 0).
RayShapeResult RayBox(const btVector3& half, const btVector3& from, const btVector3& to,
                      btScalar& fraction, btVector3& normal) {
  const btVector3 d = to - from;
  btScalar t_enter = -BT_LARGE_FLOAT, t_exit = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of planes: there is no crossing to divide for, and the axis can only
    // rule the ray out.
    if (std::fabs(d[i]) < btScalar(1e-12)) {
      if (from[i] < -half[i] || from[i] > half[i]) return RayShapeResult::Miss;
      continue;
    }
    btScalar t0 = (-half[i] - from[i]) / d[i];
    btScalar t1 = (half[i] - from[i]) / d[i];
    btScalar s = -1;
    // Travelling the negative way, the ray meets the positive plane first, so the crossings swap
    // and the normal faces positive.
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    // On a tie, as at an exact edge, the earlier axis keeps the normal.
    if (t0 > t_enter) {
      t_enter = t0;
      axis = i;
      side = s;
    }
    t_exit = std::min(t_exit, t1);
    if (t_enter > t_exit) return RayShapeResult::Miss;
  }
  // A negative entry means the start is inside or the box lies behind; no axis means the segment
  // is too short to cross anything.
  if (axis < 0 || t_enter < 0 || t_enter > 1) return RayShapeResult::Miss;
  fraction = t_enter;
  normal = btVector3(0, 0, 0);
  normal[axis] = side;
  return RayShapeResult::Hit;
}

// Ray against a sphere at `c`; t in segment units.
bool RaySphere(const btVector3& c, btScalar r, const btVector3& from, const btVector3& d,
               btScalar& t) {
  // Solves a*t^2 + 2*b*t + cc = 0. For radius 1 at the origin, from (-3, 0, 0) with d (4, 0, 0): a
  // 16, b -12, cc 8, disc 16, so t = (12 - 4) / 16 = 0.5.
  const btVector3 m = from - c;
  const btScalar a = d.dot(d);
  const btScalar b = m.dot(d);
  const btScalar cc = m.dot(m) - r * r;
  if (cc <= 0) return false;  // starts inside
  const btScalar disc = b * b - a * cc;
  // A zero-length segment has a = 0 and must leave before the division.
  if (disc < 0 || a <= 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  return t >= 0 && t <= 1;
}

// Takes the capsule as a cylinder's side plus a sphere at each end of the axis and keeps the
// earliest entry. The cylinder's flat ends need no test, as they lie inside the spheres.
RayShapeResult RayCapsule(btScalar r, btScalar half, int axis, const btVector3& from,
                          const btVector3& to, btScalar& fraction, btVector3& normal) {
  const btVector3 d = to - from;
  btVector3 a(0, 0, 0), b(0, 0, 0);
  a[axis] = -half;
  b[axis] = half;
  // Inside the capsule: no hit.
  const btScalar along = std::clamp(from[axis], -half, half);
  btVector3 nearest(0, 0, 0);
  nearest[axis] = along;
  if ((from - nearest).length2() <= r * r) return RayShapeResult::Miss;
  btScalar best = BT_LARGE_FLOAT;
  // Side: the cylinder around the axis.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const btScalar qa = d[u] * d[u] + d[v] * d[v];
  // A ray along the axis never crosses the side, and qa would be a near-zero divisor; the end
  // spheres decide alone then.
  if (qa > btScalar(1e-12)) {
    const btScalar qb = from[u] * d[u] + from[v] * d[v];
    const btScalar qc = from[u] * from[u] + from[v] * from[v] - r * r;
    const btScalar disc = qb * qb - qa * qc;
    if (disc >= 0) {
      const btScalar t = (-qb - std::sqrt(disc)) / qa;
      const btScalar h = from[axis] + d[axis] * t;
      // The quadratic describes an endless cylinder, so crossings beyond the straight part are
      // left to the end spheres.
      if (t >= 0 && t <= 1 && h >= -half && h <= half) {
        best = t;
        normal = btVector3(0, 0, 0);
        normal[u] = from[u] + d[u] * t;
        normal[v] = from[v] + d[v] * t;
      }
    }
  }
  for (const btVector3& cap : {a, b}) {
    btScalar t;
    if (RaySphere(cap, r, from, d, t) && t < best) {
      best = t;
      normal = from + d * t - cap;
    }
  }
  // Still BT_LARGE_FLOAT when neither the side nor a cap was hit.
  if (best > 1) return RayShapeResult::Miss;
  fraction = best;
  if (normal.length2() > 0) normal.normalize();
  return RayShapeResult::Hit;
}

}  // namespace

// The cross product goes over unnormalised, since Test scales its edge tolerance by the squared
// length. `best` carries over between triangles, so the nearest distance wins whatever order they
// come in.
void TriangleRay::processTriangle(btVector3* t, int, int index) {
  Test(t, (t[1] - t[0]).cross(t[2] - t[0]), index);
}

namespace {

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
  // Sorts p into the region of a corner, an edge or the face by its projections on ab and ac,
  // taken from each corner in turn.
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  // Nearest to edge ab. With a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and p (1, -1, 0), d1 is 4 and
  // d3 is -12, so the point lies 4 / 16 along ab, at (1, 0, 0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // With corners and edges ruled out, va, vb and vc weigh a, b and c; dividing by their sum makes
  // the weights add up to 1.
  const btScalar denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// `center` and `r2` must be set before the walk. The callback cannot stop Bullet's walk, so once
// `found` is set the remaining triangles return at once.
struct SphereNearTriangles : btTriangleCallback {
  btVector3 center;
  btScalar r2;
  bool found = false;
  void processTriangle(btVector3* t, int, int) override {
    if (found) return;
    if ((ClosestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= r2) found = true;
  }
};

}  // namespace

// Compares squared distances, which spares the square root; exact contact counts as touching.
SphereShapeResult SphereTouches(const btCollisionShape& shape, const btVector3& c, btScalar r) {
  auto result = [](bool touching) {
    return touching ? SphereShapeResult::Touching : SphereShapeResult::Apart;
  };
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // Clamping the centre to the box gives the nearest point, which is the centre itself, at
      // distance 0, when it lies inside.
      btVector3 q = c;
      q.setMax(-h);
      q.setMin(h);
      return result((q - c).length2() <= r * r);
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar R = static_cast<const btSphereShape&>(shape).getRadius() + r;
      return result(c.length2() <= R * R);
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(shape);
      const int axis = cap.getUpAxis();
      btVector3 q(0, 0, 0);
      // The nearest point of the core segment; the capsule's radius is then added to the sphere's.
      q[axis] = std::clamp(c[axis], -cap.getHalfHeight(), cap.getHalfHeight());
      const btScalar R = cap.getRadius() + r;
      return result((q - c).length2() <= R * R);
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      const auto& mesh = static_cast<const btConcaveShape&>(shape);
      SphereNearTriangles near;
      near.center = c;
      near.r2 = r * r;
      // Boxes growing from the centre: a big sphere over a big mesh is usually settled by the
      // triangles right under it.
      for (btScalar h = std::min(r, btScalar(1));; h = std::min(r, h * 8)) {
        // For r = 20 the half-widths are 1, 8 and 20. Triangles are measured against the full r
        // whatever the box, so an early find is final, while Apart needs the last pass, whose box
        // encloses the sphere.
        const btVector3 e(h, h, h);
        mesh.processAllTriangles(&near, c - e, c + e);
        if (near.found || h >= r) break;
      }
      return result(near.found);
    }
    default:
      return SphereShapeResult::Unsupported;
  }
}

RayShapeResult RayPrimitive(const btCollisionShape& shape, const btVector3& from,
                            const btVector3& to, btScalar& fraction, btVector3& normal) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      return RayBox(box.getHalfExtentsWithMargin(), from, to, fraction, normal);
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const auto& sphere = static_cast<const btSphereShape&>(shape);
      // Kept apart from `fraction` because RaySphere may write t even when it reports no hit.
      btScalar t;
      if (!RaySphere(btVector3(0, 0, 0), sphere.getRadius(), from, to - from, t))
        return RayShapeResult::Miss;
      fraction = t;
      // The sphere is centred on the local origin, so the hit point itself gives the normal's
      // direction.
      normal = (from + (to - from) * t).normalized();
      return RayShapeResult::Hit;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      return RayCapsule(capsule.getRadius(), capsule.getHalfHeight(), capsule.getUpAxis(), from, to,
                        fraction, normal);
    }
    default:
      return RayShapeResult::Unsupported;
  }
}

}  // namespace engine::physics_detail
