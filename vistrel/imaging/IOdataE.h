// The filter chain object the view owns for its whole life: luminance, deinterlacing, clipping and
// resizing in one object, each step as its own base class. Adds nothing of its own.
#pragma once

#include "ImgInterlaced.h"
#include "ImgLumi.h"
#include "ImgResize.h"

class CIOdataE : public CImgInterlaced, public CImgLumi, public CImgResize
{
  public:
    CIOdataE();
    ~CIOdataE() override;
};
