/*
 * Compiles a vertex and a fragment shader, links them into one GL program and passes values to its
 * uniforms by name. Call build() first, then use() before set() or setArray(): the glUniform calls
 * write to whichever program is bound, not to the one this object holds. Each name's location is
 * kept until the next successful build.
 */
#include "engine/gl/shader.h"

#include "engine/base/log.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace engine::gl {

namespace {

// Returns a shader the caller must delete, or 0 after logging the driver's message. The length is
// passed to GL because a string_view need not end in a null character.
GLuint compile(std::string_view label, GLenum kind, std::string_view source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.data();
    GLint length = GLint(source.size());
    glShaderSource(s, 1, &text, &length);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // At least one zeroed byte, so a driver that reports no log still leaves an empty string
        // to print.
        std::vector<char> msg(size_t(n > 0 ? n : 1));
        glGetShaderInfoLog(s, n, nullptr, msg.data());
        log::error("shader {} ({}): {}", label, kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   msg.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view label, std::string_view vertex,
                          std::string_view fragment) {
    label_ = label;
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    GLuint vs = compile(label, GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(label, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader alive until its program goes, so both can be released before the
    // link result is known.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> msg(size_t(n > 0 ? n : 1));
        glGetProgramInfoLog(p, n, nullptr, msg.data());
        log::error("shader {}: link failed: {}", label, msg.data());
        glDeleteProgram(p);
        return false;
    }
    // The old program is replaced only once the new one has linked: after a failed build the
    // previous one stays usable with its locations. Those locations mean nothing in the new
    // program, hence the clearing.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    locations_.clear();
    return true;
}

void ShaderProgram::use() const { glUseProgram(program_); }

int ShaderProgram::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name);
    // A name the program does not use gives -1, which is stored like any other location; GL
    // silently ignores values sent to it.
    locations_.emplace(name, loc);
    return loc;
}

void ShaderProgram::set(const char* name, int v) { glUniform1i(location(name), v); }
void ShaderProgram::set(const char* name, float v) { glUniform1f(location(name), v); }
void ShaderProgram::set(const char* name, const glm::vec2& v) {
    glUniform2fv(location(name), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const char* name, const glm::vec3& v) {
    glUniform3fv(location(name), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const char* name, const glm::vec4& v) {
    glUniform4fv(location(name), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const char* name, const glm::mat4& v) {
    // No transposing: glm stores matrices by column, as GL expects.
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::setArray(const char* name, const glm::vec4* v, int count) {
    glUniform4fv(location(name), count, glm::value_ptr(v[0]));
}

}  // namespace engine::gl
