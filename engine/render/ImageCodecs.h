#pragma once
// Internal to engine/render: the PNG and JPEG codecs behind Image.h. Each returns absent and
// puts the reason into `error` instead of logging; Image.cpp writes the one log line.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine::codecs {

bool isPng(std::span<const uint8_t> bytes);
bool isJpeg(std::span<const uint8_t> bytes);

std::optional<Image> decodePng(std::span<const uint8_t> bytes, const ImageLimits& limits, std::string& error);
std::optional<Image> decodeJpeg(std::span<const uint8_t> bytes, const ImageLimits& limits,
                                std::string& error);
// The size in the header of an open file (PNG IHDR, JPEG SOF) through libpng and libjpeg, without
// decoding any pixel. Not checked against limits here.
std::optional<ImageHeader> probePng(std::FILE* file, std::string& error);
std::optional<ImageHeader> probeJpeg(std::FILE* file, std::string& error);
std::optional<std::vector<uint8_t>> encodePng(const Image& image, std::string& error);
std::optional<std::vector<uint8_t>> encodeJpeg(const Image& image, int quality, std::string& error);

// In place: straight colour -> premultiplied.
void premultiplyRows(Image& image);
// "too large (W x H; the limit is 8192 x 8192)" when a side is over the limit, "too large (W x H;
// the budget is N pixels)" when the picture is over the budget, else empty.
std::string sizeError(long long width, long long height, const ImageLimits& limits);

}  // namespace engine::codecs
