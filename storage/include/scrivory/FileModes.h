#pragma once

#include <cstdint>

namespace scrivory {

// How CFile::OpenFile treats an existing or a missing file.
// Any other value behaves as OF_OPENCREATE.
enum OpenFlags : int32_t {
    OF_CREATENEW = 0,       // existing file replaced by an empty one; missing file created
    OF_OPENCREATE = 1,      // existing file opened with its content; missing file created
    OF_OPENEXISTING = 2,    // existing file opened with its content; missing file: result 0
    OF_CREATEANDCLOSE = 3,  // as OF_CREATENEW, then closed at once (result always 0)
};

// Where a write of CWriteStream places its bytes. Any other value makes the write do nothing.
enum OverrideMode : int32_t {
    OM_OVERRIDE = 0,  // at the pointer, replacing and extending; pointer advances
    OM_APPEND = 1,    // at the end of the file; pointer unchanged
    OM_INSERT = 2,    // at the pointer, the tail moves up; pointer advances
};

}  // namespace scrivory
