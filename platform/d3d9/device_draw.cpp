// DrawPrimitive: fetch the vertices of stream 0, light them, transform them by world · view ·
// projection, clip each line to the clip volume, map it to the viewport and rasterise it.
//
// What is drawn and which render states act on it: the list at the top of d3d9.h. The lit pixels go
// through the pixel merge (pixel_merge.h) when the write mask or blending asks for it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/d3d9/line_raster.h"
#include "platform/d3d9/objects.h"
#include "platform/d3d9/pixel_merge.h"
#include "platform/d3d9/vertex_layout.h"

namespace d3d9_layer {

namespace {

// The most primitives one draw may ask for.
constexpr UINT MaxPrimitiveCount = 0xFFFFF;

using Matrix = std::array<std::array<double, 4>, 4>;

Matrix Widen(const D3DMATRIX& source) {
  Matrix result{};
  for (std::size_t row = 0; row < 4; ++row) {
    for (std::size_t column = 0; column < 4; ++column) result[row][column] = static_cast<double>(source.m[row][column]);
  }
  return result;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix result{};
  for (std::size_t row = 0; row < 4; ++row) {
    for (std::size_t column = 0; column < 4; ++column) {
      double sum = 0.0;
      for (std::size_t k = 0; k < 4; ++k) sum += a[row][k] * b[k][column];
      result[row][column] = sum;
    }
  }
  return result;
}

// A vertex in clip space, with its colour.
struct ClipVertex {
  double x;
  double y;
  double z;
  double w;
  DWORD packed;  // the colour as the vertex carries it, or as clipping made it
};

std::array<double, 4> Channels(DWORD color) {
  return {static_cast<double>(color >> 24), static_cast<double>((color >> 16) & 0xFFu),
          static_cast<double>((color >> 8) & 0xFFu), static_cast<double>(color & 0xFFu)};
}

DWORD Pack(const std::array<double, 4>& channels) {
  DWORD color = 0;
  for (std::size_t channel = 0; channel < 4; ++channel) {
    const long level = std::clamp(std::lround(channels[channel]), 0L, 255L);
    color |= static_cast<DWORD>(level) << (24 - 8 * channel);
  }
  return color;
}

// The colour the fixed-function stage gives a vertex. Unlit, it is the vertex's diffuse colour (opaque
// white when it has none). Lit, with no lights, it is the emissive colour plus the global ambient light
// times the ambient colour, with the alpha of the diffuse colour; each comes from the vertex or from
// the material as the material sources say. This layer has no SetMaterial, so the material is the
// default one, all zero.
class VertexShading {
 public:
  VertexShading(const RenderStates& states, const VertexLayout& layout)
      : layout_(layout),
        lighting_(states.value[D3DRS_LIGHTING] != FALSE),
        colorVertex_(states.value[D3DRS_COLORVERTEX] != FALSE),
        ambientLight_(states.value[D3DRS_AMBIENT]),
        diffuseSource_(states.value[D3DRS_DIFFUSEMATERIALSOURCE]),
        ambientSource_(states.value[D3DRS_AMBIENTMATERIALSOURCE]),
        emissiveSource_(states.value[D3DRS_EMISSIVEMATERIALSOURCE]) {}

  DWORD Color(const std::byte* vertex) const {
    const DWORD diffuse = Read(vertex, layout_.hasDiffuse, layout_.diffuseOffset, 0xFFFFFFFFu);
    if (!lighting_) return diffuse;
    const DWORD specular = Read(vertex, layout_.hasSpecular, layout_.specularOffset, 0);
    const std::array<double, 4> ambientMaterial = Channels(Source(ambientSource_, diffuse, specular));
    const std::array<double, 4> emissive = Channels(Source(emissiveSource_, diffuse, specular));
    const std::array<double, 4> light = Channels(ambientLight_);
    std::array<double, 4> lit{};
    lit[0] = static_cast<double>(Source(diffuseSource_, diffuse, specular) >> 24);
    for (std::size_t channel = 1; channel < 4; ++channel) {
      lit[channel] = emissive[channel] + ambientMaterial[channel] * light[channel] / 255.0;
    }
    return Pack(lit);
  }

 private:
  static DWORD Read(const std::byte* vertex, bool present, UINT offset, DWORD otherwise) {
    if (!present) return otherwise;
    DWORD value = 0;
    std::memcpy(&value, vertex + offset, sizeof value);
    return value;
  }

  DWORD Source(DWORD source, DWORD diffuse, DWORD specular) const {
    constexpr DWORD DefaultMaterial = 0;
    if (!colorVertex_) return DefaultMaterial;
    if (source == D3DMCS_COLOR1 && layout_.hasDiffuse) return diffuse;
    if (source == D3DMCS_COLOR2 && layout_.hasSpecular) return specular;
    return DefaultMaterial;
  }

  VertexLayout layout_;
  bool lighting_;
  bool colorVertex_;
  DWORD ambientLight_;
  DWORD diffuseSource_;
  DWORD ambientSource_;
  DWORD emissiveSource_;
};

// Clipping only ever interpolates between two of the vertices as they were fetched, whose colours are
// whole channel levels: their channels come from their packed colours.
ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, double t) {
  const std::array<double, 4> from = Channels(a.packed);
  const std::array<double, 4> to = Channels(b.packed);
  std::array<double, 4> color{};
  for (std::size_t channel = 0; channel < 4; ++channel) color[channel] = from[channel] + t * (to[channel] - from[channel]);
  return ClipVertex{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w),
                    Pack(color)};
}

bool IsFinite(const ClipVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// A point of the line a + t·(b − a), with 1 − t worked out on its own: interpolating from the nearer
// end keeps the point exact when the other end is enormous.
struct LinePoint {
  double t;
  double rest;  // 1 − t
};

ClipVertex At(const ClipVertex& a, const ClipVertex& b, const LinePoint& point) {
  return point.t <= 0.5 ? Lerp(a, b, point.t) : Lerp(b, a, point.rest);
}

// The clip volume's right and bottom bounds, x ≤ right·w and y ≥ bottom·w: 1 and −1, but for a viewport
// that reaches further than GuardBand pixels, whose lines are cut there. The target lies well inside it,
// and the rasteriser's coordinates stay in their range (line_raster.h: 2^21 pixels).
struct ClipBounds {
  double right;
  double bottom;
};

constexpr double GuardBand = 1 << 20;

ClipBounds BoundsFor(const D3DVIEWPORT9& viewport) {
  const double halfWidth = viewport.Width / 2.0;
  const double halfHeight = viewport.Height / 2.0;
  ClipBounds bounds{1.0, -1.0};
  // Pixel x = X + (1 + x/w)·Width/2 reaches the guard band at x/w = (GuardBand − X)/(Width/2) − 1.
  if (static_cast<double>(viewport.X) + viewport.Width > GuardBand) bounds.right = (GuardBand - viewport.X) / halfWidth - 1.0;
  if (static_cast<double>(viewport.Y) + viewport.Height > GuardBand) bounds.bottom = 1.0 - (GuardBand - viewport.Y) / halfHeight;
  return bounds;
}

// Clips the line to −w ≤ x ≤ right·w, bottom·w ≤ y ≤ w, 0 ≤ z ≤ w in floating point; false when nothing
// is left or a coordinate is not a finite number. endClipped tells whether the end was cut off.
bool ClipToVolume(const ClipBounds& bounds, ClipVertex* start, ClipVertex* end, bool* endClipped) {
  const ClipVertex& a = *start;
  const ClipVertex& b = *end;
  if (!IsFinite(a) || !IsFinite(b)) return false;
  const std::array<double, 6> atStart = {a.w + a.x, bounds.right * a.w - a.x, a.y - bounds.bottom * a.w,
                                         a.w - a.y, a.z, a.w - a.z};
  const std::array<double, 6> atEnd = {b.w + b.x, bounds.right * b.w - b.x, b.y - bounds.bottom * b.w,
                                       b.w - b.y, b.z, b.w - b.z};
  LinePoint enter{0.0, 1.0};
  LinePoint leave{1.0, 0.0};
  for (std::size_t plane = 0; plane < atStart.size(); ++plane) {
    const double from = atStart[plane];
    const double to = atEnd[plane];
    if (from < 0.0 && to < 0.0) return false;
    if (from < 0.0) {
      const LinePoint crossing{-from / (to - from), to / (to - from)};
      if (crossing.t > enter.t) enter = crossing;
    } else if (to < 0.0) {
      const LinePoint crossing{from / (from - to), -to / (from - to)};
      if (crossing.t < leave.t) leave = crossing;
    }
  }
  if (enter.t > leave.t) return false;
  const ClipVertex clippedStart = enter.t > 0.0 ? At(a, b, enter) : a;
  const ClipVertex clippedEnd = leave.t < 1.0 ? At(a, b, leave) : b;
  *start = clippedStart;
  *end = clippedEnd;
  *endClipped = leave.t < 1.0;
  // Only the point where x, y, z and w all vanish has w = 0 inside the volume; it has no place on screen.
  return start->w > 0.0 && end->w > 0.0;
}

class LineDrawer {
 public:
  LineDrawer(const PixelTarget& target, const D3DVIEWPORT9& viewport, bool lastPixel, bool flat)
      : target_(target),
        left_(viewport.X),
        top_(viewport.Y),
        halfWidth_(viewport.Width / 2.0),
        halfHeight_(viewport.Height / 2.0),
        bounds_(BoundsFor(viewport)),
        lastPixel_(lastPixel),
        flat_(flat) {}

  // The line from a to b; mayDrawLast is false for the inner lines of a strip, whose end pixel the
  // next line draws as its first.
  void Draw(const ClipVertex& from, const ClipVertex& to, bool mayDrawLast) const {
    ClipVertex a = from;
    ClipVertex b = to;
    if (flat_) b.packed = a.packed;
    bool endClipped = false;
    if (!ClipToVolume(bounds_, &a, &b, &endClipped)) return;
    // An end made by clipping is not the line's end: the line goes on beyond the viewport.
    const bool drawLast = endClipped || (lastPixel_ && mayDrawLast);
    RasterizeLine(target_, ToPixels(a), ToPixels(b), drawLast, LineColors{a.packed, b.packed, !flat_});
  }

 private:
  // Pixel centres sit at integer coordinates: x = X + (1 + x/w)·Width/2, y = Y + (1 − y/w)·Height/2.
  SubpixelPoint ToPixels(const ClipVertex& v) const {
    // Clipping leaves x/w and y/w within the bounds but for rounding, which the clamp takes back.
    const double x = std::clamp(v.x / v.w, -1.0, bounds_.right);
    const double y = std::clamp(v.y / v.w, bounds_.bottom, 1.0);
    const double pixelX = left_ + (1.0 + x) * halfWidth_;
    const double pixelY = top_ + (1.0 - y) * halfHeight_;
    const auto scale = static_cast<double>(SubpixelScale);
    return SubpixelPoint{std::llround(pixelX * scale), std::llround(pixelY * scale)};
  }

  PixelTarget target_;
  double left_;
  double top_;
  double halfWidth_;
  double halfHeight_;
  ClipBounds bounds_;
  bool lastPixel_;
  bool flat_;
};

}  // namespace

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
  if (!inScene_) return D3DERR_INVALIDCALL;
  if (PrimitiveType != D3DPT_LINELIST && PrimitiveType != D3DPT_LINESTRIP) return D3DERR_INVALIDCALL;
  if (PrimitiveCount == 0 || PrimitiveCount > MaxPrimitiveCount) return D3DERR_INVALIDCALL;
  const VertexLayout layout = DescribeVertexFormat(fvf_);
  if (!layout.valid || layout.position != D3DFVF_XYZ) return D3DERR_INVALIDCALL;
  const Stream& stream = streams_[0];
  if (stream.buffer == nullptr || stream.buffer->Locked() || stream.stride < layout.size) return D3DERR_INVALIDCALL;
  if (backBuffer_->Locked()) return D3DERR_INVALIDCALL;
  NoteBackBufferWrites();

  // Every vertex read must lie wholly inside the buffer.
  const bool list = PrimitiveType == D3DPT_LINELIST;
  const std::uint64_t vertexCount = list ? std::uint64_t{PrimitiveCount} * 2 : std::uint64_t{PrimitiveCount} + 1;
  const std::uint64_t lastVertex = std::uint64_t{StartVertex} + vertexCount - 1;
  const std::uint64_t length = stream.buffer->Length();
  if (stream.offset > length || length - stream.offset < layout.size) return D3DERR_INVALIDCALL;
  if (lastVertex > (length - stream.offset - layout.size) / stream.stride) return D3DERR_INVALIDCALL;

  const Matrix toClip =
      Multiply(Multiply(Widen(Transform(D3DTS_WORLD)), Widen(Transform(D3DTS_VIEW))), Widen(Transform(D3DTS_PROJECTION)));
  const VertexShading shading(states_, layout);
  const std::byte* first = stream.buffer->Bytes() + stream.offset;
  const auto fetch = [&](std::uint64_t index) {
    const std::byte* vertex = first + (std::uint64_t{StartVertex} + index) * stream.stride;
    float position[3];
    std::memcpy(position, vertex, sizeof position);
    const std::array<double, 3> p = {static_cast<double>(position[0]), static_cast<double>(position[1]),
                                     static_cast<double>(position[2])};
    // The position's w is 1: the matrix's last row is added as it is. Written column by column, the
    // columns are worked out in pairs.
    const auto column = [&](std::size_t c) {
      return p[0] * toClip[0][c] + p[1] * toClip[1][c] + p[2] * toClip[2][c] + toClip[3][c];
    };
    return ClipVertex{column(0), column(1), column(2), column(3), shading.Color(vertex)};
  };

  Surface& target = *backBuffer_;
  // What may be written: the part of the viewport on the target, however far the viewport reaches past it.
  const RECT view = ViewportOnTarget();
  // A viewport wholly off the target draws nothing, and its clip bounds need not be worked out.
  if (view.left >= view.right || view.top >= view.bottom) return D3D_OK;
  PixelTarget pixels{target.Pixels(),
                     target.Width(),
                     static_cast<int>(view.left),
                     static_cast<int>(view.top),
                     static_cast<int>(view.right),
                     static_cast<int>(view.bottom),
                     target.SetBits(),
                     nullptr,
                     clearLog_.Log()};
  if (states_.value[D3DRS_SCISSORTESTENABLE] != FALSE) {
    // Within the viewport's part of the target, so the scissor rectangle needs no other bound.
    pixels.left = static_cast<int>(std::clamp<LONG>(scissor_.left, pixels.left, pixels.right));
    pixels.right = static_cast<int>(std::clamp<LONG>(scissor_.right, pixels.left, pixels.right));
    pixels.top = static_cast<int>(std::clamp<LONG>(scissor_.top, pixels.top, pixels.bottom));
    pixels.bottom = static_cast<int>(std::clamp<LONG>(scissor_.bottom, pixels.top, pixels.bottom));
  }
  const PixelMerge merge = DescribePixelMerge(states_, target.SetBits());
  if (!WritesAsItIs(merge)) {
    // The merge needs the line's own alpha, and puts the set bits in itself.
    pixels.setBits = 0;
    pixels.merge = &merge;
  }
  const LineDrawer drawer(pixels, viewport_, states_.value[D3DRS_LASTPIXEL] != FALSE,
                          states_.value[D3DRS_SHADEMODE] == D3DSHADE_FLAT);
  if (list) {
    for (std::uint64_t line = 0; line < PrimitiveCount; ++line) drawer.Draw(fetch(2 * line), fetch(2 * line + 1), true);
  } else {
    ClipVertex from = fetch(0);
    for (std::uint64_t line = 0; line < PrimitiveCount; ++line) {
      const ClipVertex to = fetch(line + 1);
      drawer.Draw(from, to, line + 1 == PrimitiveCount);
      from = to;
    }
  }
  return D3D_OK;
}

}  // namespace d3d9_layer
