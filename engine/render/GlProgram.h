#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::render {

/// A linked OpenGL shader program made from a vertex and a fragment source written in the shared
/// subset of GLSL 3.30 and GLSL ES 3.00; the version line and precisions are prepended here.
/// Needs a current GL context for its whole life.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false, logs "<name>: <compiler log>" and leaves the
    /// program empty.
    bool Build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles);
    bool IsValid() const { return _program != 0; }
    uint32_t Id() const { return _program; }
    void Use() const;
    /// -1 when the program has no such active uniform.
    int Uniform(const char* name) const;

private:
    uint32_t _program = 0;
};

} // namespace engine::render
