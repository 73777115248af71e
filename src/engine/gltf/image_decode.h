#pragma once
// The PNG/JPEG decoder the glTF loader uses (compiled privately in tiny_gltf_impl.cpp).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gltf::detail {

// The picture's size from its header alone; false when it is no PNG or JPEG.
bool pictureSize(const unsigned char* bytes, int size, int& width, int& height);
// RGBA8, bottom row first.
bool decodePicture(const unsigned char* bytes, int size, int& width, int& height,
                   std::vector<uint8_t>& rgba, std::string& why);

}  // namespace engine::gltf::detail
