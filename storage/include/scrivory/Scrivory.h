// Scrivory: files with a read and a write stream at byte pointers, and a tree of keyed text
// values with its XML form:
//
//     scrivory::CFile file;
//     if (file.OpenFile("notes.txt", scrivory::OF_OPENEXISTING) != 0) {   // 0: not opened
//         const std::string first = file.InputStream()->ReadLine();
//         file.CloseFile();
//     }
//     scrivory::CTree tree;
//     tree.Add("Plot");                                  // a parent before its children
//     tree.Add("Plot\\LineColour", "16777215");
//     tree.ExportXML("settings.conf");
//
// This header includes everything the library publishes.
#pragma once

#include "scrivory/CFile.h"
#include "scrivory/CReadStream.h"
#include "scrivory/CTree.h"
#include "scrivory/CTreeNode.h"
#include "scrivory/CWriteStream.h"
#include "scrivory/FileModes.h"
#include "scrivory/RaisedError.h"
