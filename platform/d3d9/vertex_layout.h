// Where the parts of a vertex sit, as a flexible vertex format code describes them.
#pragma once

#include "platform/d3d9/d3d9_types.h"

namespace d3d9_layer {

struct VertexLayout {
  bool valid = false;     // false for reserved bits, an unknown position kind or more than 8 texture sets
  DWORD position = 0;     // the D3DFVF_POSITION_MASK part of the code
  UINT size = 0;          // bytes from one vertex to the next when packed
  bool hasDiffuse = false;
  UINT diffuseOffset = 0;
  bool hasSpecular = false;
  UINT specularOffset = 0;
};

VertexLayout DescribeVertexFormat(DWORD fvf);

}  // namespace d3d9_layer
