// All of Vellumkit's public headers.
#pragma once

#include "vellumkit/CBackBuffer.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CDrawingObjects.h"
#include "vellumkit/CEnums.h"
#include "vellumkit/CObjectsGDI.h"
#include "vellumkit/CSpace.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/RaisedError.h"
#include "vellumkit/Types.h"
#include "vellumkit/ViewTarget.h"
#include "vellumkit/gdi.h"
#include "vellumkit/modTransform.h"
