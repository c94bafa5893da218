#pragma once

#include "picture/dxf_walker.h"

class QPainter;

// Painting a DXF model with QPainter in device pixels.
namespace ecat::picture::dxf {

// Draws the model with `device` taking drawing units to the painter's device pixels, leaving out
// what lies outside `bounds` (device pixels). The painter's world transform is the identity.
void paintModel(const DxfModel &model, QPainter &painter, const Affine &device, const QRectF &bounds);

} // namespace ecat::picture::dxf
