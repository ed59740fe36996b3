#include "display/BmpEncoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kHeaderBytes = 54;

void put_le(std::uint8_t*& out, std::uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) *out++ = static_cast<std::uint8_t>(v >> (8 * k));
}

// The file for the top-left w x h pixels of rows of `width` x `height`
// pixels, `stride` bytes apart.
BmpImage encode(const std::uint8_t* picture, std::size_t stride, int width, int height, int w,
                int h) {
  const std::uint32_t row_bytes = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
  const std::uint32_t image_bytes = row_bytes * static_cast<std::uint32_t>(h);
  BmpImage image;
  image.size = kHeaderBytes + image_bytes;
  // Every byte is written below, so the buffer is not cleared first.
  image.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(image.size);
  std::uint8_t* out = image.bytes.get();
  // BITMAPFILEHEADER
  *out++ = 'B';
  *out++ = 'M';
  put_le(out, static_cast<std::uint32_t>(image.size), 4);
  put_le(out, 0, 4);
  put_le(out, kHeaderBytes, 4);
  // BITMAPINFOHEADER: bottom-up rows, 24 bits a pixel, no compression
  put_le(out, 40, 4);
  put_le(out, static_cast<std::uint32_t>(w), 4);
  put_le(out, static_cast<std::uint32_t>(h), 4);
  put_le(out, 1, 2);
  put_le(out, 24, 2);
  put_le(out, 0, 4);
  put_le(out, image_bytes, 4);
  put_le(out, 3780, 4);  // 96 pixels an inch
  put_le(out, 3780, 4);
  put_le(out, 0, 4);
  put_le(out, 0, 4);

  // The picture holds red, green, blue; the file wants blue, green, red.
  const int from_picture_x = std::clamp(width, 0, w);
  for (int y = h - 1; y >= 0; --y) {
    std::uint8_t* row = out;
    int x = 0;
    if (y < height) {
      const std::uint8_t* px = picture + static_cast<std::size_t>(y) * stride;
      for (; x < from_picture_x; ++x, px += 3, row += 3) {
        row[0] = px[2];
        row[1] = px[1];
        row[2] = px[0];
      }
    }
    // Black beyond the picture, then the padding.
    std::memset(row, 0, row_bytes - static_cast<std::size_t>(x) * 3);
    out += row_bytes;
  }
  return image;
}

}  // namespace

BmpImage EncodeBmp(const Surface& s, int w, int h) {
  return encode(s.rgb_data(), static_cast<std::size_t>(s.bytes_per_line()), s.width(), s.height(),
                w, h);
}

BmpImage EncodeBmp(const RgbPicture& p) {
  return encode(p.rgb.data(), static_cast<std::size_t>(p.width) * 3, p.width, p.height, p.width,
                p.height);
}
