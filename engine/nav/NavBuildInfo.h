#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::nav {

/// What the last navmesh refresh did: where the mesh came from and what it holds.
struct NavBuildInfo {
    enum class Origin {
        None,        // no mesh: no navigation-static geometry, or the build failed (Error says why)
        Built,       // built from the geometry
        MemoryCache, // same geometry and settings as a mesh built earlier by this engine
        DiskCache,   // read from the cache folder
    };

    Origin Source = Origin::None;
    uint64_t Key = 0;          // content key: geometry hash mixed with the build settings' hash
    double Milliseconds = 0.0; // gathering, building or loading, and making the crowd
    int Triangles = 0;         // input triangles
    int Polygons = 0;
    size_t Bytes = 0; // navmesh data size
    std::string Error;
};

} // namespace engine::nav
