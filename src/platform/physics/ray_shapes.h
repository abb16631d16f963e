#pragma once
// Engine-internal: exact ray tests against boxes, spheres and capsules. Bullet's general convex
// ray cast loses precision on large primitives (a 2 km ground box reads centimetres off), and the
// wheels and AI rays hit such primitives every step.

#include <btBulletCollisionCommon.h>

#include "platform/physics/ray_shapes_edges.h"

namespace engine::physics_detail {

enum class RayShapeResult { Miss, Hit, Unsupported };

// Ray from `from` to `to` in the shape's local frame. On a hit, `fraction` is the part of the
// segment travelled and `normal` the local surface normal. A ray that starts inside a primitive
// does not hit it.
RayShapeResult RayPrimitive(const btCollisionShape& shape, const btVector3& from,
                            const btVector3& to, btScalar& fraction, btVector3& normal);

// Segment against triangles (front faces only), keeping the nearest hit below `best`.
struct SegmentTriangles {
  SegmentTriangles(const btVector3& a, const btVector3& b, btScalar limit)
      : from(a), to(b), along(b - a), best(limit) {}
  // The triangle `t` with its `(t[1] - t[0]).cross(t[2] - t[0])` worked out beforehand (inline: an
  // indexed mesh's leaves come through here one after another).
  void Test(const btVector3* t, const btVector3& n, int index) {
    const btVector3& d = along;
    const btScalar dn = d.dot(n);
    if (dn >= 0) return;  // parallel, or seen from behind
    const btScalar f = (t[0] - from).dot(n) / dn;
    if (f < 0 || f > best) return;
    const btVector3 p = from + d * f;
    const btScalar tolerance = -btScalar(1e-7) * n.length2();
    if (!WithinEdges(t, p, n, tolerance)) return;
    best = f;
    normal = n.normalized();
    triangle = index;
  }
  btVector3 from, to;
  btVector3 along;  // to - from
  btScalar best;
  btVector3 normal{0, 0, 0};
  int triangle = -1;
};

// The same test on the triangles a mesh's own walk hands over.
struct TriangleRay : btTriangleCallback, SegmentTriangles {
  TriangleRay(const btVector3& a, const btVector3& b, btScalar limit)
      : SegmentTriangles(a, b, limit) {}
  void processTriangle(btVector3* triangle, int part, int index) override;
};

enum class SphereShapeResult { Apart, Touching, Unsupported };

// Does a sphere (centre in the shape's local frame) touch the shape? Primitives exactly; triangle
// meshes by their triangles, searching outward from the centre so a hit nearby ends it early.
SphereShapeResult SphereTouches(const btCollisionShape& shape, const btVector3& center,
                                btScalar radius);

}  // namespace engine::physics_detail
