#include "app/render/formats/mesh.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/render/formats/gltf.h"
#include "app/render/model/ground_colour.h"
#include "output/vga_colours.h"

namespace app {
namespace {

template <typename T>
void Append(std::string& out, const T& value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

std::string ObjFile(const Mesh& mesh) {
  std::string out =
      "# Ombrith landscape: 129 x 129 vertices in metres, +Y up, the far side at -Z\n";
  char line[160];
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const auto& p = mesh.positions[i];
    const auto& c = mesh.colours[i];
    // Vertex colours after the position, as Blender, MeshLab and assimp read them.
    std::snprintf(line, sizeof line, "v %.9g %.9g %.9g %.6g %.6g %.6g\n", static_cast<double>(p[0]),
                  static_cast<double>(p[1]), static_cast<double>(p[2]), c[0] / 255.0, c[1] / 255.0,
                  c[2] / 255.0);
    out += line;
  }
  for (const auto& n : mesh.normals) {
    std::snprintf(line, sizeof line, "vn %.6g %.6g %.6g\n", static_cast<double>(n[0]),
                  static_cast<double>(n[1]), static_cast<double>(n[2]));
    out += line;
  }
  for (const auto& t : mesh.triangles) {
    std::snprintf(line, sizeof line, "f %u//%u %u//%u %u//%u\n", t[0] + 1, t[0] + 1, t[1] + 1,
                  t[1] + 1, t[2] + 1, t[2] + 1);
    out += line;
  }
  return out;
}

// Binary STL in its own frame, Z up: glTF's (x, y, z) is (x, -z, y) there, a
// rotation, so the triangles keep their winding.
std::string StlFile(const Mesh& mesh) {
  std::string out(80, '\0');
  const char header[] = "Ombrith landscape: metres, Z up, the far side at +Y";
  std::memcpy(out.data(), header, sizeof header - 1);
  Append(out, static_cast<uint32_t>(mesh.triangles.size()));
  auto stl = [](const std::array<float, 3>& p) { return std::array<float, 3>{p[0], -p[2], p[1]}; };
  for (const auto& t : mesh.triangles) {
    const auto a = stl(mesh.positions[t[0]]), b = stl(mesh.positions[t[1]]),
               c = stl(mesh.positions[t[2]]);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& component : n) component /= length;
    for (const double component : n) Append(out, static_cast<float>(component));
    for (const auto& p : {a, b, c}) {
      for (const float component : p) Append(out, component);
    }
    Append(out, uint16_t{0});
  }
  return out;
}

}  // namespace

Mesh BuildMesh(const Landscape& landscape, const Ground& ground) {
  const double spacing = ground.spacing;
  const double height_scale = ground.height_scale;
  Mesh mesh;
  mesh.positions.reserve(MeshVertices);
  mesh.normals.reserve(MeshVertices);
  mesh.colours.reserve(MeshVertices);
  const int last = MeshSide - 1;
  const double centre = last / 2.0;
  auto metres = [&](int x, int z) {
    return landscape.heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)] *
           height_scale;
  };
  const uint8_t* palette = landscape.palette.data();
  for (int z = 0; z < MeshSide; ++z) {
    for (int x = 0; x < MeshSide; ++x) {
      const int16_t h = landscape.heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
      mesh.positions.push_back({static_cast<float>((x - centre) * spacing),
                                static_cast<float>(h * height_scale),
                                static_cast<float>((z - centre) * spacing)});
      // The slope by central differences, one-sided at the edges.
      const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, last);
      const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, last);
      const double dx = (metres(x1, z) - metres(x0, z)) / ((x1 - x0) * spacing);
      const double dz = (metres(x, z1) - metres(x, z0)) / ((z1 - z0) * spacing);
      const double length = std::sqrt(dx * dx + 1 + dz * dz);
      mesh.normals.push_back({static_cast<float>(-dx / length), static_cast<float>(1 / length),
                              static_cast<float>(-dz / length)});
      const uint8_t* c = palette + 3 * GroundColour(h);
      mesh.colours.push_back(
          {output::Expand6To8(c[0]), output::Expand6To8(c[1]), output::Expand6To8(c[2])});
    }
  }
  mesh.triangles.reserve(MeshTriangles);
  for (int z = 0; z < last; ++z) {
    for (int x = 0; x < last; ++x) {
      const auto v = static_cast<uint32_t>(MeshSide * z + x);
      const uint32_t right = v + 1, near = v + MeshSide, near_right = v + MeshSide + 1;
      mesh.triangles.push_back({v, near, right});
      mesh.triangles.push_back({right, near, near_right});
    }
  }
  return mesh;
}

std::string MeshFile(const std::string& extension, const Landscape& landscape,
                     const Ground& ground) {
  const Mesh mesh = BuildMesh(landscape, ground);
  if (extension == ".obj") return ObjFile(mesh);
  if (extension == ".stl") return StlFile(mesh);
  return GltfFile(mesh, extension == ".glb");
}

}  // namespace app
