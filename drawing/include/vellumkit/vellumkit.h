// Vellumkit: a drawing surface bound to a window, with an off-screen back buffer, drawing
// primitives and a 3D space of triangle strips projected onto it as wireframes:
//
//     vellumkit::OffscreenWindow window(457, 455);            // or a widget's ViewTarget
//     auto surface = vellumkit::CConstructors::NewCDraw(window);
//     surface->Clear(0);                                      // black, 0x00BBGGRR
//     surface->SetPen(surface->AddPen(vellumkit::PS_SOLID, 1, 0xFFFFFF));
//     surface->Drawing()->Locate(10, 10);
//     surface->Drawing()->DrawLine(100, 50);                  // a white line
//     surface->Flip();                                        // the buffer to the window
//
// This header includes all of Vellumkit's public headers.
#pragma once

#include "vellumkit/CBackBuffer.h"
#include "vellumkit/CBitMap.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CDrawingObjects.h"
#include "vellumkit/CEnums.h"
#include "vellumkit/CGradient.h"
#include "vellumkit/CObjectsGDI.h"
#include "vellumkit/CSpace.h"
#include "vellumkit/LabelText.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/PictureEncoders.h"
#include "vellumkit/RaisedError.h"
#include "vellumkit/Types.h"
#include "vellumkit/ViewTarget.h"
#include "vellumkit/gdi.h"
#include "vellumkit/modTransform.h"
