/*
 * Makes the landscape's mesh and writes it as OBJ, as binary STL or, through WriteGltf, as glTF.
 * MeshRows is the common source: it computes the asked-for parts of a band of grid rows from the
 * surface alone, so a file can be made in pieces that do not depend on each other. The OBJ and STL
 * writers wrap it in sections, which are run in file order. BuildMesh gives the same geometry
 * whole, in memory. Vertices are numbered row by row, n * z + x, and all forms split a square
 * along the same diagonal.
 */
#include "app/render/formats/mesh.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/render/formats/gltf.h"
#include "output/pieces.h"

namespace app {
namespace {

// Copies the value's bytes in the host's order, which must be little-endian to suit STL. Going
// through memcpy avoids any alignment demand on the string.
template <typename T>
void Append(std::string& out, const T& value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// A line of text about this long a vertex or a face: for pieces of a size.
constexpr std::size_t ObjLineBytes = 64;

// The rows of the grid in pieces, for a section of a file whose rows are
// of so many bytes, each piece from make(first row, rows).
template <typename Make>
output::Section RowSection(int rows, std::size_t bytes_per_row, Make make) {
  const RowPieces pieces(rows, bytes_per_row);
  return {pieces.count, [pieces, rows, make](std::size_t piece, std::string& out) {
            const int first = pieces.First(piece);
            make(first, std::min(pieces.rows_per_piece, rows - first), out);
          }};
}

bool WriteObj(output::ByteSink& sink, const Surface& surface, bool texture_coordinates,
              unsigned threads) {
  // OBJ numbers each kind of line by its order in the file. Positions, normals and texture
  // coordinates are all written in the same vertex order, so one number serves for all three in a
  // face.
  const int n = surface.Size();
  const std::string header = "# Ombrith landscape: " + std::to_string(n) + " x " +
                             std::to_string(n) + " vertices in metres, +Y up, the far side at -Z\n";
  const std::size_t row_bytes = static_cast<std::size_t>(n) * ObjLineBytes;
  std::vector<output::Section> sections;
  sections.push_back(RowSection(n, row_bytes, [&](int first, int rows, std::string& out) {
    const Mesh mesh = MeshRows(surface, first, rows, MeshPositions | MeshColours);
    // Nine significant digits are enough for a float to read back unchanged.
    char line[160];
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      const auto& p = mesh.positions[i];
      const auto& c = mesh.colours[i];
      // Vertex colours after the position, as Blender, MeshLab and assimp read them.
      std::snprintf(line, sizeof line, "v %.9g %.9g %.9g %.6g %.6g %.6g\n",
                    static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]),
                    c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
      out += line;
    }
  }));
  sections.push_back(RowSection(n, row_bytes, [&](int first, int rows, std::string& out) {
    char line[160];
    // The loop binds to a member of the returned mesh, which keeps the whole temporary alive until
    // the loop ends.
    for (const auto& v : MeshRows(surface, first, rows, MeshNormals).normals) {
      std::snprintf(line, sizeof line, "vn %.6g %.6g %.6g\n", static_cast<double>(v[0]),
                    static_cast<double>(v[1]), static_cast<double>(v[2]));
      out += line;
    }
  }));
  if (texture_coordinates) {
    sections.push_back(RowSection(n, row_bytes, [&](int first, int rows, std::string& out) {
      char line[80];
      for (const auto& t :
           MeshRows(surface, first, rows, MeshTextureCoordinates).texture_coordinates) {
        // OBJ's v runs up from the texture's bottom row.
        std::snprintf(line, sizeof line, "vt %.9g %.9g\n", static_cast<double>(t[0]),
                      1.0 - static_cast<double>(t[1]));
        out += line;
      }
    }));
  }
  // There is one row of squares fewer than of vertices, and two lines a square. With n = 3 the
  // first square gives the faces 1, 4, 2 and 2, 4, 5.
  sections.push_back(RowSection(n - 1, 2 * row_bytes, [&](int first, int rows, std::string& out) {
    char line[160];
    for (int z = first; z < first + rows; ++z) {
      for (int x = 0; x + 1 < n; ++x) {
        // 1-based: the vertex, the one nearer, the one to the right, then
        // that one, the nearer, and the nearer one's right.
        const auto v = static_cast<uint32_t>(n * z + x + 1), near = v + static_cast<uint32_t>(n);
        for (const auto& [a, b, c] : {std::array<uint32_t, 3>{v, near, v + 1},
                                      std::array<uint32_t, 3>{v + 1, near, near + 1}}) {
          if (texture_coordinates) {
            std::snprintf(line, sizeof line, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c,
                          c, c);
          } else {
            // The empty place between the slashes says that the vertex has no texture coordinate.
            std::snprintf(line, sizeof line, "f %u//%u %u//%u %u//%u\n", a, a, b, b, c, c);
          }
          out += line;
        }
      }
    }
  }));
  return sink.Write(header) && output::WriteSections(sink, sections, threads);
}

// Binary STL in its own frame, Z up: glTF's (x, y, z) is (x, -z, y) there, a
// rotation, so the triangles keep their winding.
bool WriteStl(output::ByteSink& sink, const Surface& surface, unsigned threads) {
  const int n = surface.Size();
  // The header is exactly 80 bytes, zero-filled after the text, with the triangle count right
  // behind it. The text must not begin with "solid", by which readers know the text form of STL.
  std::string head(80, '\0');
  const char header[] = "Ombrith landscape: metres, Z up, the far side at +Y";
  std::memcpy(head.data(), header, sizeof header - 1);
  Append(head, static_cast<uint32_t>(MeshTriangleCount(n)));
  auto stl = [](const std::array<float, 3>& p) { return std::array<float, 3>{p[0], -p[2], p[1]}; };
  // A facet is 50 bytes: 12 for the normal, 36 for the corners and 2 for the attribute count. The
  // normal is the triangle's own, from the cross product of two edges, not the surface's at a
  // vertex. Its upward part before scaling is the spacing squared, so with a spacing other than
  // zero the length is not zero, however flat or steep the ground.
  auto facet = [&stl](std::string& out, const std::array<float, 3>& pa,
                      const std::array<float, 3>& pb, const std::array<float, 3>& pc) {
    const auto a = stl(pa), b = stl(pb), c = stl(pc);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double m[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    for (double& component : m) component /= length;
    for (const double component : m) Append(out, static_cast<float>(component));
    for (const auto& p : {a, b, c}) {
      for (const float component : p) Append(out, component);
    }
    Append(out, uint16_t{0});
  };
  // Neighbouring pieces both compute the vertex row they share. The extra row stays inside the
  // grid, because the last piece ends at square row n - 2 and so needs vertex row n - 1. Indices
  // here count from the piece's first row, not the grid's.
  const output::Section facets = RowSection(
      n - 1, static_cast<std::size_t>(n) * 100, [&](int first, int rows, std::string& out) {
        // The quads' rows and the row of vertices below the last.
        const Mesh mesh = MeshRows(surface, first, rows + 1, MeshPositions);
        const auto& p = mesh.positions;
        out.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(n - 1) * 100);
        for (int z = 0; z < rows; ++z) {
          for (int x = 0; x + 1 < n; ++x) {
            const auto v = static_cast<std::size_t>(n * z + x),
                       near = v + static_cast<std::size_t>(n);
            facet(out, p[v], p[near], p[v + 1]);
            facet(out, p[v + 1], p[near], p[near + 1]);
          }
        }
      });
  return sink.Write(head) && output::WriteSections(sink, {facets}, threads);
}

}  // namespace

// The parts are bit flags, and the lists not asked for stay empty. The rows from first to first +
// count - 1 must lie in the grid. Triangles are not made here, as they join rows that may be in
// different pieces.
Mesh MeshRows(const Surface& surface, int first, int count, unsigned parts) {
  const int n = surface.Size();
  const double spacing = surface.ground().spacing;
  const double height_scale = surface.ground().height_scale;
  // Centres the grid on the origin: with n = 5 the centre is 2, and x and z run from -2 to 2
  // spacings.
  const double centre = (n - 1) / 2.0;
  const std::size_t vertices = static_cast<std::size_t>(count) * static_cast<std::size_t>(n);
  const bool positions = (parts & MeshPositions) != 0, normals = (parts & MeshNormals) != 0,
             colours = (parts & MeshColours) != 0,
             texture_coordinates = (parts & MeshTextureCoordinates) != 0;
  Mesh mesh;
  if (positions) mesh.positions.reserve(vertices);
  if (normals) mesh.normals.reserve(vertices);
  if (colours) mesh.colours.reserve(vertices);
  if (texture_coordinates) mesh.texture_coordinates.reserve(vertices);
  for (int z = first; z < first + count; ++z) {
    for (int x = 0; x < n; ++x) {
      if (positions) {
        mesh.positions.push_back({static_cast<float>((x - centre) * spacing),
                                  static_cast<float>(surface.At(x, z) * height_scale),
                                  static_cast<float>((z - centre) * spacing)});
      }
      if (normals) mesh.normals.push_back(surface.Normal(x, z));
      if (colours) mesh.colours.push_back(surface.Colour(x, z));
      // Each vertex takes the middle of its own cell, not the edge: with n = 4 the coordinates are
      // 0.125, 0.375, 0.625 and 0.875.
      if (texture_coordinates) {
        mesh.texture_coordinates.push_back(
            {static_cast<float>((x + 0.5) / n), static_cast<float>((z + 0.5) / n)});
      }
    }
  }
  return mesh;
}

// Holds everything in memory at once, with indices counted over the whole grid from 0.
Mesh BuildMesh(const Landscape& landscape, const Ground& ground, bool texture_coordinates) {
  const Surface surface(landscape, ground);
  const int n = surface.Size();
  Mesh mesh = MeshRows(surface, 0, n,
                       MeshPositions | MeshNormals | MeshColours |
                           (texture_coordinates ? MeshTextureCoordinates : 0u));
  mesh.triangles.reserve(MeshTriangleCount(n));
  for (int z = 0; z + 1 < n; ++z) {
    for (int x = 0; x + 1 < n; ++x) {
      const auto v = static_cast<uint32_t>(n * z + x);
      const uint32_t right = v + 1, near = v + static_cast<uint32_t>(n), near_right = near + 1;
      mesh.triangles.push_back({v, near, right});
      mesh.triangles.push_back({right, near, near_right});
    }
  }
  return mesh;
}

// An extension other than .obj, .stl and .glb gives the text form of glTF. STL takes no options,
// and OBJ only whether to write texture coordinates.
bool WriteMesh(output::ByteSink& sink, const std::string& extension, const Landscape& landscape,
               const Ground& ground, const MeshOptions& options, unsigned threads) {
  const Surface surface(landscape, ground);
  if (extension == ".obj") return WriteObj(sink, surface, options.texture_coordinates, threads);
  if (extension == ".stl") return WriteStl(sink, surface, threads);
  return WriteGltf(sink, surface, extension == ".glb", options, threads);
}

// A failed write gives an empty string, not a partial file.
std::string MeshFile(const std::string& extension, const Landscape& landscape, const Ground& ground,
                     const MeshOptions& options) {
  output::StringSink file;
  if (!WriteMesh(file, extension, landscape, ground, options)) return {};
  return std::move(file.contents);
}

}  // namespace app
