// The one translation unit that compiles the glTF parser. It reads JSON with the nlohmann header
// the rest of the engine uses, and decodes no picture itself: gltf_model.cpp hands it a decoder
// that checks the size first. Its own copy of the PNG/JPEG decoder is private to this file
// (STB_IMAGE_STATIC), so it cannot clash with the windowed renderer's.
#include <nlohmann/json.hpp>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_JSON
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include "engine/gltf/image_decode.h"

namespace engine::gltf::detail {

bool pictureSize(const unsigned char* bytes, int size, int& width, int& height) {
    int n = 0;
    return stbi_info_from_memory(bytes, size, &width, &height, &n) != 0;
}

bool decodePicture(const unsigned char* bytes, int size, int& width, int& height,
                   std::vector<uint8_t>& rgba, std::string& why) {
    int n = 0;
    stbi_set_flip_vertically_on_load(1);  // bottom row first, as texture coordinates count
    stbi_uc* px = stbi_load_from_memory(bytes, size, &width, &height, &n, 4);
    if (!px) {
        why = stbi_failure_reason();
        return false;
    }
    rgba.assign(px, px + size_t(width) * size_t(height) * 4);
    stbi_image_free(px);
    return true;
}

}  // namespace engine::gltf::detail
