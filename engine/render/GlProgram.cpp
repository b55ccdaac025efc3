/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting GL program. Failures
 * are logged with the driver's message and leave the program already held in place. These calls,
 * the destructor included, need the GL context to be current.
 */
#include "engine/render/GlProgram.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine::render {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is allocated, so an empty log still has a terminated buffer.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.c_str();
}

GLuint Compile(std::string_view name, GLenum stage, std::string_view source, bool gles) {
    // The version directive must come before any other code, so sources passed in must not carry
    // their own. GLSL ES has no default precision for fragment floats or for shadow samplers,
    // hence the extra lines.
    const std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                      "precision highp sampler2DShadow;\n"
                                    : "#version 330 core\n";
    // The copy also supplies the terminating NUL that glShaderSource relies on when given no
    // lengths; a string_view does not promise one.
    const std::string full = header + std::string(source);
    const char* text = full.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Write(std::string(name) +
                   (stage == GL_VERTEX_SHADER ? " vertex shader: " : " fragment shader: ") +
                   InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (_program) {
        glDeleteProgram(_program);
    }
}

bool GlProgram::Build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex, gles);
    const GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragment, gles) : 0;
    if (!vs || !fs) {
        if (vs) {
            glDeleteShader(vs);
        }
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders still attached are only marked for deletion; GL frees them once the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Write(std::string(name) + " link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only after the new one has linked. Uniform locations fetched from it
    // must be looked up again.
    if (_program) {
        glDeleteProgram(_program);
    }
    _program = program;
    return true;
}

void GlProgram::Use() const {
    glUseProgram(_program);
}

// Returns -1 without a program or for a name that is not an active uniform; glUniform calls
// silently ignore that location.
int GlProgram::Uniform(const char* name) const {
    return _program ? glGetUniformLocation(_program, name) : -1;
}

} // namespace engine::render
