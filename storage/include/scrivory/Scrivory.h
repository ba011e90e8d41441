#pragma once

// Everything the library publishes.
#include "scrivory/CFile.h"
#include "scrivory/CReadStream.h"
#include "scrivory/CTree.h"
#include "scrivory/CTreeNode.h"
#include "scrivory/CWriteStream.h"
#include "scrivory/FileModes.h"
#include "scrivory/RaisedError.h"
