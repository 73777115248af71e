#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::gl {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure logs the driver's message under `label` and returns false.
    bool build(std::string_view label, std::string_view vertex, std::string_view fragment);
    bool valid() const { return program_ != 0; }
    void use() const;

    int location(const char* name);
    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, const glm::vec2& v);
    void set(const char* name, const glm::vec3& v);
    void set(const char* name, const glm::vec4& v);
    void set(const char* name, const glm::mat4& v);
    void setArray(const char* name, const glm::vec4* v, int count);

private:
    unsigned program_ = 0;
    std::string label_;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace engine::gl
