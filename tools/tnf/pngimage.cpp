// pngimage.cpp - PNG files through libpng's simplified interface, which
// reports failures in its image record rather than by long jumps, and converts
// every colour type to the one layout asked for. Pixels are handed over as
// bytes in the order B, G, R, A: on this little-endian tool that is the
// 0xAARRGGBB word.
#include "pngimage.h"

#include <png.h>
#include <stdio.h>
#include <string.h>

static std::string PngFailure(const png_image &image)
{
    return image.message[0] ? image.message : "not a PNG picture";
}

bool ReadPng(const std::string &path, size_t maxPixels, PngPicture *picture, std::string *error)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = PngFailure(image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > 1u << 16 || image.height > 1u << 16 ||
        (size_t)image.width * image.height > maxPixels) {
        *error = "the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " pixels, more than this can hold";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    // 16 bits a sample with no word on gamma are the colours as written
    // (v * 257 for v), not light to be encoded again
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    std::vector<uint32_t> pixels((size_t)image.width * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), (png_int_32)image.width * 4, nullptr)) {
        *error = PngFailure(image);
        png_image_free(&image);
        return false;
    }
    picture->width = (int)image.width;
    picture->height = (int)image.height;
    picture->pixels.swap(pixels);
    return true;
}

bool WritePng(const std::string &path, int width, int height, const uint32_t *pixels, bool withAlpha,
              std::string *error)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path;
        return false;
    }
    int written;
    if (withAlpha) {
        image.format = PNG_FORMAT_BGRA;
        written = png_image_write_to_stdio(&image, file, 0, pixels, width * 4, nullptr);
    } else {
        // An opaque picture is written without an alpha channel.
        std::vector<uint8_t> rgb((size_t)width * height * 3);
        for (size_t i = 0; i < (size_t)width * height; i++) {
            rgb[i * 3] = (uint8_t)(pixels[i] >> 16);
            rgb[i * 3 + 1] = (uint8_t)(pixels[i] >> 8);
            rgb[i * 3 + 2] = (uint8_t)pixels[i];
        }
        image.format = PNG_FORMAT_RGB;
        written = png_image_write_to_stdio(&image, file, 0, rgb.data(), width * 3, nullptr);
    }
    if (fclose(file) != 0)
        written = 0;
    if (!written) {
        *error = "cannot write " + path + ": " + PngFailure(image);
        remove(path.c_str());
        return false;
    }
    return true;
}
